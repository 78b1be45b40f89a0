// The floor of reading the candidates of a duplicate search: what any
// finder that reads every file sharing its size with another must ask the
// system, and no more. Walks the tree on several threads that share one
// queue of directories (getdents64, and statx for every file), takes the
// files whose size another file has too, and opens, reads and closes each of
// them on as many threads: to the end, or with -b only its first BYTES (one
// read: the least a finder that tells files apart by their contents must ask
// of each). It computes nothing over what it reads: no checksum, no
// comparison. Prints the files, the candidates and the bytes read.
//
//   read_floor [-t THREADS] [-b BYTES] DIR...
#define _GNU_SOURCE
#include <dirent.h>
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

// The directories still to read, and the files found, under one lock.
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t more = PTHREAD_COND_INITIALIZER;
static char** dirs;
static size_t dirCount, dirRoom;
static size_t busy; // threads reading a directory, which may add more
static struct file* files;
static size_t fileCount, fileRoom;

static void* grow(void* array, size_t* room, size_t size) {
    *room = *room ? 2 * *room : 4096;
    array = realloc(array, *room * size);
    if (!array)
        abort();
    return array;
}

// Reads one directory; its subdirectories and files go to the shared lists
// once it is read.
static void walkOne(const char* dir) {
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    char** found = NULL;
    struct file* seen = NULL;
    size_t foundCount = 0, foundRoom = 0, seenCount = 0, seenRoom = 0;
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
            const size_t length = strlen(dir) + strlen(name) + 2;
            char* path = malloc(length);
            snprintf(path, length, "%s/%s", dir, name);
            if (entry->d_type == DT_DIR) {
                if (foundCount == foundRoom)
                    found = grow(found, &foundRoom, sizeof *found);
                found[foundCount++] = path;
                continue;
            }
            struct statx status;
            // Empty files are left out, as the finders compared leave them.
            if (statx(fd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &status) == 0 &&
                S_ISREG(status.stx_mode) && status.stx_size > 0) {
                if (seenCount == seenRoom)
                    seen = grow(seen, &seenRoom, sizeof *seen);
                seen[seenCount].path = path;
                seen[seenCount++].size = (int64_t)status.stx_size;
            } else {
                free(path);
            }
        }
    }
    close(fd);
    pthread_mutex_lock(&lock);
    for (size_t i = 0; i < foundCount; ++i) {
        if (dirCount == dirRoom)
            dirs = grow(dirs, &dirRoom, sizeof *dirs);
        dirs[dirCount++] = found[i];
    }
    for (size_t i = 0; i < seenCount; ++i) {
        if (fileCount == fileRoom)
            files = grow(files, &fileRoom, sizeof *files);
        files[fileCount++] = seen[i];
    }
    pthread_mutex_unlock(&lock);
    free(found);
    free(seen);
}

static void* walker(void* unused) {
    (void)unused;
    pthread_mutex_lock(&lock);
    for (;;) {
        while (dirCount == 0 && busy > 0)
            pthread_cond_wait(&more, &lock);
        if (dirCount == 0)
            break;
        char* dir = dirs[--dirCount];
        busy += 1;
        pthread_mutex_unlock(&lock);
        walkOne(dir);
        free(dir);
        pthread_mutex_lock(&lock);
        busy -= 1;
        pthread_cond_broadcast(&more);
    }
    pthread_mutex_unlock(&lock);
    return NULL;
}

static int bySize(const void* a, const void* b) {
    const int64_t x = ((const struct file*)a)->size, y = ((const struct file*)b)->size;
    return x < y ? -1 : x > y;
}

static struct file** candidates;
static size_t candidateCount;
static size_t nextCandidate;
static uint64_t bytesRead;
static long firstBytes; // 0: each file to its end

static void* reader(void* unused) {
    (void)unused;
    // 128 KiB at a time, as our CRC pass reads.
    enum { bufferSize = 128 * 1024 };
    unsigned char* buffer = malloc(bufferSize);
    uint64_t bytes = 0;
    for (;;) {
        pthread_mutex_lock(&lock);
        const size_t at = nextCandidate++;
        pthread_mutex_unlock(&lock);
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
    pthread_mutex_lock(&lock);
    bytesRead += bytes;
    pthread_mutex_unlock(&lock);
    free(buffer);
    return NULL;
}

int main(int argc, char** argv) {
    int threads = 2;
    int first = 1;
    for (; first + 1 < argc; first += 2) {
        if (strcmp(argv[first], "-t") == 0)
            threads = atoi(argv[first + 1]);
        else if (strcmp(argv[first], "-b") == 0)
            firstBytes = atol(argv[first + 1]);
        else
            break;
    }
    if (threads < 1 || firstBytes < 0 || firstBytes > 128 * 1024 || first >= argc) {
        fprintf(stderr, "usage: read_floor [-t THREADS] [-b BYTES] DIR...\n");
        return 2;
    }
    for (int i = first; i < argc; ++i) {
        if (dirCount == dirRoom)
            dirs = grow(dirs, &dirRoom, sizeof *dirs);
        dirs[dirCount++] = strdup(argv[i]);
    }
    pthread_t* ids = calloc((size_t)threads, sizeof *ids);
    for (int i = 0; i < threads; ++i)
        pthread_create(&ids[i], NULL, walker, NULL);
    for (int i = 0; i < threads; ++i)
        pthread_join(ids[i], NULL);
    qsort(files, fileCount, sizeof *files, bySize);
    candidates = malloc((fileCount + 1) * sizeof *candidates);
    for (size_t i = 0; i < fileCount; ++i)
        if ((i > 0 && files[i - 1].size == files[i].size) ||
            (i + 1 < fileCount && files[i + 1].size == files[i].size))
            candidates[candidateCount++] = &files[i];
    for (int i = 0; i < threads; ++i)
        pthread_create(&ids[i], NULL, reader, NULL);
    for (int i = 0; i < threads; ++i)
        pthread_join(ids[i], NULL);
    printf("%zu files, %zu candidates, %llu bytes read\n", fileCount, candidateCount,
           (unsigned long long)bytesRead);
    return 0;
}
