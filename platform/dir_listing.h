#pragma once
#include "platform/dir_handle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/types.h>

// A directory's entries read once, for several searches of it (its
// subdirectories, then its files mask after mask): each search would
// otherwise open, read and close the directory again, and on a walk of
// small folders that costs more than the entries themselves.
//
// Only a directory whose entries fit in `mostBytes` is kept; a larger one is
// left to searches that stream it, so that a folder of a million files never
// sits in memory whole. The handle must outlive the listing: the searches
// look each entry up through it.
class DirListing {
public:
    // Reads the directory `directory` holds, from its start: through the
    // handle itself when no one has read through it yet (DirHandle::takeStart),
    // through a description of its own otherwise. False when
    // it cannot be read or holds more than `mostBytes` of entries; error()
    // then tells which (0 for too large).
    [[nodiscard]] bool read(const DirHandle& directory, size_t mostBytes);

    // Set once read() has succeeded.
    int fd() const { return fd_; }
    int error() const { return error_; }
    // The directory's own mount (statx's mount id, 0 where the kernel gives
    // none) and device, by which an entry on another mount is told apart.
    uint64_t mountId() const { return mountId_; }
    unsigned deviceMajor() const { return deviceMajor_; }
    unsigned deviceMinor() const { return deviceMinor_; }
    // The device and inode of the directory itself.
    FileIdentity identity() const { return identity_; }
    // The user whose rights the searches read the permission bits for: the
    // process's when the listing was read.
    uid_t user() const { return user_; }

    // An entry as the file system gave it: its name and its type (DT_*).
    struct Entry {
        const char* name = nullptr;
        unsigned char type = 0;
    };
    // The entry at byte `at` of the listing, and the place of the next one;
    // false at the end.
    bool entryAt(size_t& at, Entry& entry) const;

    // The places (from 0 to the end) that cut the listing into `parts` runs
    // of about as many entries each; fewer where it holds fewer entries.
    std::vector<size_t> cuts(size_t parts) const;
    // The directory's count of links as the system gave it, also when its
    // entries did not fit: 2 on most file systems when it holds no
    // subdirectory (each names it as its ".."), 1 where it is not kept.
    uint64_t linkCount() const { return linkCount_; }
    // The end of the listing, as a place, and how many entries it holds.
    size_t end() const { return records_.size(); }
    size_t entries() const { return entries_; }

    // The bytes the entries of one directory are read in at most, by default:
    // about a thousand names, more than nearly every folder holds.
    static constexpr size_t defaultMostBytes = 64 << 10;

private:
    std::vector<char> records_; // the file system's records, as read
    size_t entries_ = 0;
    uint64_t linkCount_ = 0;
    int fd_ = -1;
    int error_ = 0;
    uint64_t mountId_ = 0;
    unsigned deviceMajor_ = 0, deviceMinor_ = 0;
    FileIdentity identity_;
    uid_t user_ = 0;
};
