#pragma once
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// Drops a file's pages from the page cache (written out first), so that the
// next read of it must come from the disk. False where the file system keeps
// them (tmpfs), for an empty file, or when the file cannot be opened.
inline bool dropFromPageCache(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool dropped = false;
    if (::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0) {
        // Asked without reading it: mapping a page does not bring it in.
        const long page = ::sysconf(_SC_PAGESIZE);
        void* map = ::mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            unsigned char resident = 1;
            dropped =
                ::mincore(map, static_cast<size_t>(page), &resident) == 0 && (resident & 1) == 0;
            ::munmap(map, static_cast<size_t>(page));
        }
    }
    ::close(fd);
    return dropped;
}

// The same for every regular file below `root`; true when at least one of them
// is no longer cached.
inline bool dropTreeFromPageCache(const std::filesystem::path& root) {
    bool any = false;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error) && !it->is_symlink(error))
            any = dropFromPageCache(it->path()) || any;
    return any;
}
