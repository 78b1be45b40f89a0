#include "platform/dir_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The fields of the kernel's struct linux_dirent64 that the listing reads,
// at their places in a record.
constexpr size_t recordLengthAt = 16;
constexpr size_t typeAt = 18;
constexpr size_t nameAt = 19;

// What is read before it is kept: one buffer per thread for the usual
// size, so that a listing costs one allocation of its own size, not of the
// largest allowed; a larger one only while it is read. It is left
// unfilled: only the pages the system writes take memory.
char* scratch(size_t bytes, std::unique_ptr<char[]>& larger) {
    thread_local std::unique_ptr<char[]> buffer;
    if (bytes > DirListing::defaultMostBytes) {
        larger.reset(new char[bytes]);
        return larger.get();
    }
    if (buffer == nullptr)
        buffer.reset(new char[DirListing::defaultMostBytes]);
    return buffer.get();
}

} // namespace

bool DirListing::read(const DirHandle& directory, size_t mostBytes) {
    records_.clear();
    entries_ = 0;
    linkCount_ = 0;
    fd_ = -1;
    error_ = 0;
    if (!directory.valid()) {
        error_ = EBADF;
        return false;
    }
    // The first reading of a handle just opened reads through it: a
    // description of its own would cost an open and a close per directory.
    const bool ownDescription = !directory.takeStart();
    const int fd = ownDescription ? openat(directory.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                  : directory.fd();
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    auto release = [&] {
        if (ownDescription)
            ::close(fd);
    };
    struct statx self {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_MNT_ID, &self) != 0) {
        error_ = errno;
        release();
        return false;
    }
    linkCount_ = self.stx_nlink;
    std::unique_ptr<char[]> larger;
    char* const buffer = scratch(mostBytes, larger);
    size_t used = 0;
    bool whole = false;
    for (;;) {
        const ssize_t got = getdents64(fd, buffer + used, mostBytes - used);
        if (got == 0) {
            whole = true;
            break;
        }
        if (got < 0) {
            // EINVAL: the next record no longer fits, so the directory is
            // larger than a listing may be.
            error_ = errno == EINVAL && used > 0 ? 0 : errno;
            break;
        }
        used += static_cast<size_t>(got);
    }
    release();
    if (!whole)
        return false;
    records_.assign(buffer, buffer + used);
    Entry entry;
    for (size_t at = 0; entryAt(at, entry);)
        ++entries_;
    fd_ = directory.fd();
    mountId_ = (self.stx_mask & STATX_MNT_ID) != 0 ? self.stx_mnt_id : 0;
    deviceMajor_ = self.stx_dev_major;
    deviceMinor_ = self.stx_dev_minor;
    identity_ = {makedev(self.stx_dev_major, self.stx_dev_minor), self.stx_ino};
    user_ = geteuid();
    return true;
}

bool DirListing::entryAt(size_t& at, Entry& entry) const {
    if (at + nameAt >= records_.size())
        return false;
    const char* record = records_.data() + at;
    unsigned short length = 0;
    std::memcpy(&length, record + recordLengthAt, sizeof length);
    if (length == 0)
        return false; // never from a kernel; no endless loop on it either
    entry.type = static_cast<unsigned char>(record[typeAt]);
    entry.name = record + nameAt;
    at += length;
    return true;
}

std::vector<size_t> DirListing::cuts(size_t parts) const {
    const size_t entries = entries_;
    Entry entry;
    parts = std::max<size_t>(1, std::min(parts, entries));
    std::vector<size_t> places{0};
    size_t seen = 0;
    for (size_t at = 0; entryAt(at, entry);) {
        ++seen;
        if (places.size() < parts && seen * parts >= entries * places.size())
            places.push_back(at);
    }
    places.push_back(records_.size());
    return places;
}
