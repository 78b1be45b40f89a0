// The floor of a directory walk: what any walk of a tree must ask the
// system, and no more. Reads every directory with getdents64 and takes the
// status of every file with statx (size, modification time, device and
// inode), on several threads that share one queue of directories. Prints the
// files, their bytes and the directories seen.
//
// With -r it is the floor of reading the candidates of a duplicate search
// too: then every file whose size another file has too (empty ones left
// out, as the finders compared leave them) is opened, read and closed on
// the same threads: its first BYTES (one read: the least a finder that
// tells files apart by their contents must ask of each), or with -r 0 to
// its end. Nothing is computed over what is read.
//
//   walk_floor [-t THREADS] [-r BYTES] DIR...
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

struct linux_dirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

struct file {
    char* path;
    int64_t size;
};

struct queue {
    pthread_mutex_t lock;
    pthread_cond_t more;
    char** dirs;
    size_t count, room;
    size_t busy; // threads reading a directory, which may add more
    uint64_t files, bytes, directories;
    struct file* found; // with -r: the files found, with their sizes
    size_t foundCount, foundRoom;
};

static struct queue q = {.lock = PTHREAD_MUTEX_INITIALIZER, .more = PTHREAD_COND_INITIALIZER};
static int reading; // -r given
static long firstBytes; // its BYTES: 0 reads each file to its end

static void push(char* dir) {
    if (q.count == q.room) {
        q.room = q.room ? 2 * q.room : 1024;
        q.dirs = realloc(q.dirs, q.room * sizeof *q.dirs);
        if (!q.dirs)
            abort();
    }
    q.dirs[q.count++] = dir;
}

static void keep(const char* dir, const char* name, int64_t size) {
    const size_t length = strlen(dir) + strlen(name) + 2;
    char* path = malloc(length);
    snprintf(path, length, "%s/%s", dir, name);
    pthread_mutex_lock(&q.lock);
    if (q.foundCount == q.foundRoom) {
        q.foundRoom = q.foundRoom ? 2 * q.foundRoom : 4096;
        q.found = realloc(q.found, q.foundRoom * sizeof *q.found);
        if (!q.found)
            abort();
    }
    q.found[q.foundCount].path = path;
    q.found[q.foundCount++].size = size;
    pthread_mutex_unlock(&q.lock);
}

static void walk_one(const char* dir, uint64_t* files, uint64_t* bytes, char*** found,
                     size_t* nfound, size_t* room) {
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // 32 KiB: what a directory read of the C library asks for at once.
    char buffer[32768];
    for (;;) {
        const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (long at = 0; at < got;) {
            const struct linux_dirent64* entry = (const void*)(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (entry->d_type == DT_DIR) {
                const size_t length = strlen(dir) + strlen(name) + 2;
                char* path = malloc(length);
                snprintf(path, length, "%s/%s", dir, name);
                if (*nfound == *room) {
                    *room = *room ? 2 * *room : 64;
                    *found = realloc(*found, *room * sizeof **found);
                }
                (*found)[(*nfound)++] = path;
                continue;
            }
            struct statx status;
            if (statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                      STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_INO, &status) == 0 &&
                S_ISREG(status.stx_mode)) {
                *files += 1;
                *bytes += status.stx_size;
                if (reading && status.stx_size > 0)
                    keep(dir, name, (int64_t)status.stx_size);
            }
        }
    }
    close(fd);
}

static void* worker(void* unused) {
    (void)unused;
    char** found = NULL;
    size_t room = 0;
    uint64_t files = 0, bytes = 0, directories = 0;
    pthread_mutex_lock(&q.lock);
    for (;;) {
        while (q.count == 0 && q.busy > 0)
            pthread_cond_wait(&q.more, &q.lock);
        if (q.count == 0)
            break;
        char* dir = q.dirs[--q.count];
        q.busy += 1;
        pthread_mutex_unlock(&q.lock);
        size_t nfound = 0;
        walk_one(dir, &files, &bytes, &found, &nfound, &room);
        directories += 1;
        free(dir);
        pthread_mutex_lock(&q.lock);
        for (size_t i = 0; i < nfound; ++i)
            push(found[i]);
        q.busy -= 1;
        pthread_cond_broadcast(&q.more);
    }
    q.files += files;
    q.bytes += bytes;
    q.directories += directories;
    pthread_mutex_unlock(&q.lock);
    free(found);
    return NULL;
}

static int bySize(const void* a, const void* b) {
    const int64_t x = ((const struct file*)a)->size, y = ((const struct file*)b)->size;
    return x < y ? -1 : x > y;
}

// The candidates, taken one after the other by the reading threads.
static struct file** candidates;
static size_t candidateCount, nextCandidate;
static uint64_t bytesRead;

static void* reader(void* unused) {
    (void)unused;
    // 128 KiB at a time, as our CRC pass reads.
    enum { bufferSize = 128 * 1024 };
    unsigned char* buffer = malloc(bufferSize);
    uint64_t bytes = 0;
    for (;;) {
        pthread_mutex_lock(&q.lock);
        const size_t at = nextCandidate++;
        pthread_mutex_unlock(&q.lock);
        if (at >= candidateCount)
            break;
        const int fd = open(candidates[at]->path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat status;
        if (fstat(fd, &status) == 0) {
            ssize_t got;
            if (firstBytes > 0) {
                if ((got = read(fd, buffer, (size_t)firstBytes)) > 0)
                    bytes += (uint64_t)got;
            } else {
                while ((got = read(fd, buffer, bufferSize)) > 0)
                    bytes += (uint64_t)got;
            }
        }
        close(fd);
    }
    pthread_mutex_lock(&q.lock);
    bytesRead += bytes;
    pthread_mutex_unlock(&q.lock);
    free(buffer);
    return NULL;
}

// Every file whose size another has too, read on `threads` threads.
static void readCandidates(int threads) {
    qsort(q.found, q.foundCount, sizeof *q.found, bySize);
    candidates = malloc((q.foundCount + 1) * sizeof *candidates);
    for (size_t i = 0; i < q.foundCount; ++i)
        if ((i > 0 && q.found[i - 1].size == q.found[i].size) ||
            (i + 1 < q.foundCount && q.found[i + 1].size == q.found[i].size))
            candidates[candidateCount++] = &q.found[i];
    pthread_t* ids = calloc((size_t)threads, sizeof *ids);
    for (int i = 0; i < threads; ++i)
        pthread_create(&ids[i], NULL, reader, NULL);
    for (int i = 0; i < threads; ++i)
        pthread_join(ids[i], NULL);
    free(ids);
    printf("%zu candidates, %llu bytes read\n", candidateCount, (unsigned long long)bytesRead);
}

int main(int argc, char** argv) {
    // Five threads by default: as many as our walk reads directories on
    // (its reading thread and four reading ahead).
    int threads = 5;
    int first = 1;
    for (; first + 1 < argc; first += 2) {
        if (strcmp(argv[first], "-t") == 0) {
            threads = atoi(argv[first + 1]);
        } else if (strcmp(argv[first], "-r") == 0) {
            reading = 1;
            firstBytes = atol(argv[first + 1]);
        } else {
            break;
        }
    }
    if (threads < 1 || firstBytes < 0 || firstBytes > 128 * 1024 || first >= argc) {
        fprintf(stderr, "usage: walk_floor [-t THREADS] [-r BYTES] DIR...\n");
        return 2;
    }
    for (int i = first; i < argc; ++i)
        push(strdup(argv[i]));
    pthread_t* ids = calloc((size_t)threads, sizeof *ids);
    for (int i = 0; i < threads; ++i)
        pthread_create(&ids[i], NULL, worker, NULL);
    for (int i = 0; i < threads; ++i)
        pthread_join(ids[i], NULL);
    printf("%llu files, %llu bytes, %llu directories\n", (unsigned long long)q.files,
           (unsigned long long)q.bytes, (unsigned long long)q.directories);
    if (reading)
        readCandidates(threads);
    free(ids);
    free(q.dirs);
    return 0;
}
