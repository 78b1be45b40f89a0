// The floor of a directory walk: what any walk of a tree must ask the
// system, and no more. Reads every directory with getdents64 and takes the
// status of every file with statx (size, modification time, device and
// inode), on several threads that share one queue of directories. Prints the
// files, their bytes and the directories seen.
//
//   walk_floor [-t THREADS] DIR...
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

struct queue {
    pthread_mutex_t lock;
    pthread_cond_t more;
    char** dirs;
    size_t count, room;
    size_t busy; // threads reading a directory, which may add more
    uint64_t files, bytes, directories;
};

static struct queue q = {.lock = PTHREAD_MUTEX_INITIALIZER, .more = PTHREAD_COND_INITIALIZER};

static void push(char* dir) {
    if (q.count == q.room) {
        q.room = q.room ? 2 * q.room : 1024;
        q.dirs = realloc(q.dirs, q.room * sizeof *q.dirs);
        if (!q.dirs)
            abort();
    }
    q.dirs[q.count++] = dir;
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

int main(int argc, char** argv) {
    // Five threads by default: as many as our walk reads directories on
    // (its reading thread and four reading ahead).
    int threads = 5;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-t") == 0) {
        threads = atoi(argv[2]);
        first = 3;
    }
    if (threads < 1 || first >= argc) {
        fprintf(stderr, "usage: walk_floor [-t THREADS] DIR...\n");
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
    free(ids);
    free(q.dirs);
    return 0;
}
