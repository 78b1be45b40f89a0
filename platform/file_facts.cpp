#include "platform/file_facts.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

uint64_t mixed(uint64_t value) {
    // splitmix64's finalizer: every bit of the input moves half the output.
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ull;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// A time of stat or of statx.
template <class Time> int64_t nanoseconds(const Time& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

uint32_t FileFacts::digest() const {
    uint64_t value = mixed(static_cast<uint64_t>(size));
    value = mixed(value ^ static_cast<uint64_t>(modified));
    value = mixed(value ^ static_cast<uint64_t>(changed));
    return static_cast<uint32_t>(value ^ (value >> 32));
}

FileFacts factsOf(const struct stat& status) {
    FileFacts facts;
    facts.device = static_cast<uint64_t>(status.st_dev);
    facts.inode = static_cast<uint64_t>(status.st_ino);
    facts.size = static_cast<int64_t>(status.st_size);
    facts.allocated = static_cast<int64_t>(status.st_blocks) * 512;
    facts.modified = nanoseconds(status.st_mtim);
    facts.changed = nanoseconds(status.st_ctim);
    return facts;
}

FileFacts factsOf(const struct statx& status) {
    FileFacts facts;
    facts.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    facts.inode = status.stx_ino;
    facts.size = static_cast<int64_t>(status.stx_size);
    facts.allocated = static_cast<int64_t>(status.stx_blocks) * 512;
    facts.modified = nanoseconds(status.stx_mtime);
    facts.changed = nanoseconds(status.stx_ctime);
    return facts;
}

bool regularFileFacts(int fd, FileFacts& facts) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    facts = factsOf(status);
    return true;
}
