#include "platform/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// The file a path finally names: symbolic links are followed so that the
// rename replaces their target and leaves the link in place. A link that leads
// nowhere yet names the file to create.
std::string resolvedTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return target;
        }
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n <= 0) {
            return target;
        }
        link.resize(std::size_t(n));
        if (link.front() != '/') {
            const auto slash = target.find_last_of('/');
            if (slash != std::string::npos) {
                link = target.substr(0, slash + 1) + link;
            }
        }
        target = link;
    }
    return target; // a loop: the rename below fails on it as the system says
}

std::string folderOf(const std::string& file) {
    const auto slash = file.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : file.substr(0, slash);
}

} // namespace

bool AtomicFileWriter::open(const std::string& path, mode_t mode) {
    abandon();
    target_ = resolvedTarget(path);
    struct stat st {};
    if (stat(target_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    // mkostemp creates the name exclusively (O_CREAT | O_EXCL), so an existing
    // file or link under that name is never opened.
    temp_ = target_ + ".XXXXXX";
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    if (fchmod(fd_, mode) != 0) {
        const int saved = errno;
        abandon();
        errno = saved;
        return false;
    }
    return true;
}

bool AtomicFileWriter::write(std::string_view text) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if (!writeAll(fd_, text)) {
        const int saved = errno;
        abandon();
        errno = saved;
        return false;
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = fsync(fd_) == 0;
    int saved = errno;
    if (close(fd_) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    fd_ = -1;
    if (ok && rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temp_.c_str());
        temp_.clear();
        errno = saved;
        return false;
    }
    temp_.clear();
    // The rename itself is only durable once the folder is on disk.
    const int dfd = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

void AtomicFileWriter::abandon() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
}

bool writeFileAtomically(const std::string& path, std::string_view contents, mode_t mode) {
    AtomicFileWriter writer;
    return writer.open(path, mode) && writer.write(contents) && writer.commit();
}
