#include "platform/dir_handle.h"

#include <atomic>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Set once a call shows that the kernel (or a filter in front of it) does not
// offer openat2; the walk then opens every name by itself.
std::atomic<bool> noOpenat2{false};

int openBeneath(int dirFd, const char* path, int flags) {
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = static_cast<uint64_t>(flags);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
        for (;;) {
            const long fd = syscall(SYS_openat2, dirFd, path, &how, sizeof how);
            if (fd >= 0)
                return static_cast<int>(fd);
            if (errno == EINTR || errno == EAGAIN)
                continue; // EAGAIN: a rename raced the lookup; it is safe to ask again
            if (errno != ENOSYS && errno != EPERM)
                return -1;
            noOpenat2.store(true, std::memory_order_relaxed);
            break;
        }
    }
    return -2; // the caller opens by itself
}

// The mount a handle lies on, by statx's mount id; 0 where the kernel gives none.
uint64_t mountOf(int fd, bool& mountRoot) {
    struct statx sx {};
    mountRoot = false;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) != 0)
        return 0;
    mountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return (sx.stx_mask & STATX_MNT_ID) != 0 ? sx.stx_mnt_id : 0;
}

// Without openat2: the child is on the parent's mount and is not the root of
// a mount of its own (a bind mount of the same file system shares the
// device number, so the device test is only the last resort).
bool sameMount(int parent, int child) {
    bool parentRoot = false, childRoot = false;
    const uint64_t parentMount = mountOf(parent, parentRoot);
    const uint64_t childMount = mountOf(child, childRoot);
    if (childRoot)
        return false;
    if (parentMount != 0 && childMount != 0)
        return parentMount == childMount;
    struct stat a {
    }, b{};
    return fstat(parent, &a) == 0 && fstat(child, &b) == 0 && a.st_dev == b.st_dev;
}

// Names only: no empty, "." or ".." component, so that both ways of opening
// (the kernel's and ours) refuse the same paths.
bool isPlainPath(std::string_view path) {
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string_view name =
            path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (name.empty() || name == "." || name == ".." ||
            name.find('\0') != std::string_view::npos)
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

DirHandle::~DirHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

DirHandle& DirHandle::operator=(DirHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        startTaken_.store(other.startTaken_.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
        other.fd_ = -1;
    }
    return *this;
}

DirHandle DirHandle::open(const std::string& hostPath, bool mayBeLink) {
    if (hostPath.empty())
        return DirHandle();
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (mayBeLink ? 0 : O_NOFOLLOW);
    return DirHandle(::open(hostPath.c_str(), flags), AtStart{});
}

DirHandle DirHandle::openChild(const DirHandle& parent, const std::string& name) {
    if (!parent.valid() || !isPlainName(name))
        return DirHandle();
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = openBeneath(parent.fd(), name.c_str(), flags);
    if (fd != -2)
        return DirHandle(fd, AtStart{});
    DirHandle child(::openat(parent.fd(), name.c_str(), flags), AtStart{});
    if (child.valid() && !sameMount(parent.fd(), child.fd())) {
        errno = EXDEV; // as the kernel's resolution answers a mount crossing
        return DirHandle();
    }
    return child;
}

DirHandle DirHandle::duplicate() const {
    return valid() ? DirHandle(::fcntl(fd_, F_DUPFD_CLOEXEC, 3)) : DirHandle();
}

namespace {

// Opens `relative` beneath `root`, its last name with `flags`: by the
// kernel's resolution, or one name at a time where it has none. A directory
// (`flags` with O_DIRECTORY) is held to its parent's mount as every name
// before it is; a file's identity test settles that for it.
int openPathBeneath(const DirHandle& root, std::string_view relative, int flags) {
    if (!root.valid() || !isPlainPath(relative))
        return -1;
    int fd = -2;
    if (relative.size() < PATH_MAX) {
        thread_local std::string path; // no allocation per file
        path.assign(relative);
        fd = openBeneath(root.fd(), path.c_str(), flags);
    }
    if (fd != -2)
        return fd < 0 ? -1 : fd;
    // One name at a time: a path longer than the system's limit, or a
    // kernel without openat2. Each directory is opened without following
    // a link; the identity test of the caller settles the rest.
    constexpr int dirFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const bool lastIsDirectory = (flags & O_DIRECTORY) != 0;
    int dir = root.fd();
    int held = -1;
    size_t start = 0;
    fd = -1;
    for (;;) {
        const size_t slash = relative.find('/', start);
        const std::string name(relative.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (name.empty() || name == "." || name == "..")
            break;
        const bool last = slash == std::string_view::npos;
        if (last && !lastIsDirectory) {
            fd = ::openat(dir, name.c_str(), flags);
            break;
        }
        const int next = ::openat(dir, name.c_str(), last ? flags : dirFlags);
        // Not into another mount, as the kernel's resolution would refuse.
        if (next >= 0 && !sameMount(dir, next)) {
            ::close(next);
            break;
        }
        if (last) {
            fd = next;
            break;
        }
        if (held >= 0)
            ::close(held);
        held = next;
        if (next < 0)
            break;
        dir = next;
        start = slash + 1;
    }
    if (held >= 0)
        ::close(held);
    return fd < 0 ? -1 : fd;
}

bool sameFile(int a, int b) {
    struct stat first {
    }, second{};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace

int openBeneathUnlooked(const DirHandle& root, std::string_view relative) {
    return openPathBeneath(root, relative,
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

bool pathLeadsTo(const DirHandle& root, std::string_view relative, const DirHandle& folder) {
    if (!root.valid() || !folder.valid())
        return false;
    if (relative.empty())
        return sameFile(root.fd(), folder.fd());
    // Only looked up: O_PATH opens nothing, and O_DIRECTORY refuses a FIFO
    // or a device in the folder's place before anything of it is opened.
    const int found =
        openPathBeneath(root, relative, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (found < 0)
        return false;
    const bool same = sameFile(found, folder.fd());
    ::close(found);
    return same;
}

int openFileBeneath(const DirHandle& root, std::string_view relative, const FileIdentity& expected,
                    FileFacts* facts) {
    const int fd = openBeneathUnlooked(root, relative);
    if (fd < 0)
        return -1;
    FileFacts looked;
    if (!regularFileFacts(fd, looked) || !isFile(looked, expected)) {
        ::close(fd);
        return -1;
    }
    if (facts != nullptr)
        *facts = looked;
    return fd;
}

void useKernelResolution(bool use) {
    noOpenat2.store(!use, std::memory_order_relaxed);
}
