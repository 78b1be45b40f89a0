#pragma once
#include "platform/file_facts.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// Directories held by open handles, and files opened beneath them. A walk that
// holds each directory it is in this way is not misled when a directory is
// renamed, moved or swapped for a symbolic link while it runs: every name is
// looked up in the directory the walk saw, never again from the top.

// What names one file however many paths reach it.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class DirHandle {
public:
    DirHandle() = default;
    explicit DirHandle(int fd) : fd_(fd) {}
    ~DirHandle();
    DirHandle(DirHandle&& other) noexcept
        : fd_(other.fd_), startTaken_(other.startTaken_.load(std::memory_order_relaxed)) {
        other.fd_ = -1;
    }
    DirHandle& operator=(DirHandle&& other) noexcept;
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // True once, for the one reader that may read the directory through the
    // handle's own description, which no one has read or moved since the
    // open; every other reader opens a description of its own. A handle
    // made from a descriptor of unknown place never offers it.
    [[nodiscard]] bool takeStart() const {
        return !startTaken_.exchange(true, std::memory_order_relaxed);
    }

    // A walk's starting directory by its host path. Its last component may be
    // a symbolic link only when `mayBeLink` (a drive's root, which the map names).
    [[nodiscard]] static DirHandle open(const std::string& hostPath, bool mayBeLink);
    // A subdirectory of `parent` by its name: never through a symbolic link
    // and never into the mount point of another file system or a bind mount.
    // Invalid when the name is no such directory (any more) or cannot be read.
    [[nodiscard]] static DirHandle openChild(const DirHandle& parent, const std::string& name);
    // The same handle once more, for a caller that keeps it apart.
    [[nodiscard]] DirHandle duplicate() const;
    // Hands the descriptor over to the caller, who closes it; invalid after.
    [[nodiscard]] int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    struct AtStart {};
    DirHandle(int fd, AtStart) : fd_(fd), startTaken_(false) {}

    int fd_ = -1;
    mutable std::atomic<bool> startTaken_{true};
};

// Opens a regular file for reading at `relative` (names joined by '/')
// beneath `root`, following no symbolic link on the way, crossing no mount
// point and without waiting (a FIFO or device in its place is never read),
// and only when it is still the file `expected` names. Gives the open
// descriptor, which the caller closes, or -1; and, when asked, what the open
// file says of itself.
[[nodiscard]] int openFileBeneath(const DirHandle& root, std::string_view relative,
                                  const FileIdentity& expected, FileFacts* facts = nullptr);
// The same open without the look at what was opened: whatever `relative`
// names now, regular file or not. Before it trusts a byte read through the
// descriptor, the caller looks (regularFileFacts, then isFile). Only a
// positioned read (pread) may come before that look: a FIFO or a socket
// refuses one without giving up any data.
[[nodiscard]] int openBeneathUnlooked(const DirHandle& root, std::string_view relative);
// Whether `relative` (names joined by '/'; empty: `root` itself), looked up
// beneath `root` as openFileBeneath looks up a file (no symbolic link, no
// mount point on the way), still leads to the directory that `folder` holds:
// the same device and inode.
[[nodiscard]] bool pathLeadsTo(const DirHandle& root, std::string_view relative,
                               const DirHandle& folder);
// Whether facts a descriptor gave of itself are those of the file `expected` names.
inline bool isFile(const FileFacts& facts, const FileIdentity& expected) {
    return facts.device == expected.device && facts.inode == expected.inode;
}

// Opens name by name from now on, as on a kernel without openat2 (false), or
// asks the kernel again (true). Both ways must refuse the same.
void useKernelResolution(bool use);
