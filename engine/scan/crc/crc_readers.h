#pragma once
#include "engine/scan/crc/crc_pieces.h"
#include "engine/scan/members/crc32.h"
#include "engine/scan/members/member_file.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

struct FileEntry;
struct GroupNode;
struct MemberTexts;

// Reading the members of the CRC pass's groups: a file only as the walk saw
// it, and of a group only what can make a difference (see crc_pass.cpp).

// The first bytes compared before a file is read whole; a file no longer than
// this is read whole at once. Large enough to split most files that differ,
// small against the cost of opening a file.
inline constexpr int64_t evidenceBytes = 16 * 1024;

// FileEntry::evidence during the pass.
namespace note {
inline constexpr uint8_t read = 1;     // crc and size are the whole file's
inline constexpr uint8_t unread = 2;   // alone by its first bytes: not read whole
inline constexpr uint8_t alone = 4;    // no other member of the group has its CRC
inline constexpr uint8_t failed = 8;   // not read as the walk saw it: in no CRC group
inline constexpr uint8_t head = 16;    // crc is of the first bytes only, read ahead of its group
inline constexpr uint8_t stopped = 32; // a stop cut its read short: in no CRC group, not counted
} // namespace note

// Files kept open from their first bytes to the rest (an open beneath the
// drive's root costs more than a read from the cache), by one group's read
// and by all readers together: far below the process's limit on open files,
// however many readers there are.
inline constexpr int filesKeptOpenPerGroup = 32;

// What the reads of one pass share: the drive roots, and the test between
// blocks that ends a read at once on Abort, on closing, after a memory failure
// or when the pass throws away what the helpers read.
struct CrcReader {
    MemberFiles files;
    ReadStopTest stop;
    // The reads, and of them those whose first bytes came from the disk.
    mutable std::atomic<uint32_t> reads{0};
    mutable std::atomic<uint32_t> fromDisk{0};
    mutable std::atomic<int> openFilesLeft;
    // The large files' pieces, which every thread of the pass helps read.
    mutable CrcPieces pieces;

    explicit CrcReader(const MemberTexts& texts, const FolderHandles* folders = nullptr);
    FileCrc noted(const FileCrc& result) const;
    // The CRC of `limit` bytes (negative: to the end) from `offset`, continuing `crc`.
    FileCrc read(const FileEntry& entry, int64_t offset, uint32_t crc, int64_t limit) const;
};

// A descriptor closed with its holder.
class OpenFile {
public:
    OpenFile() = default;
    // Opened and looked at: only the file the walk saw.
    OpenFile(const CrcReader& reader, const FileEntry& entry);
    // Opened for its first bytes (firstBytes). A member the walk stamped is
    // not looked at before them: the one look after the read tells whether
    // they are the file's as the walk saw it, which saves a system call per
    // member. Any other member is looked at before, as for every other read.
    static OpenFile forFirstBytes(const CrcReader& reader, const FileEntry& entry);
    OpenFile(OpenFile&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), facts_(other.facts_), looked_(other.looked_) {}
    OpenFile& operator=(OpenFile&& other) noexcept {
        std::swap(fd_, other.fd_);
        std::swap(facts_, other.facts_);
        std::swap(looked_, other.looked_);
        return *this;
    }
    ~OpenFile();
    int fd() const { return fd_; }
    // The CRC of `limit` bytes (negative: to the end) from `offset`, continuing `crc`.
    FileCrc read(const CrcReader& reader, int64_t offset, uint32_t crc, int64_t limit) const;
    // The CRC of the first `limit` bytes of `entry`, the file this one opened.
    // Unlooked, they count only when the look after the read finds the
    // regular file the walk saw (else the result fails); that look's facts,
    // which noteFirstBytes holds against the walk's stamp, are then this
    // file's for the reads that follow.
    FileCrc firstBytes(const CrcReader& reader, const FileEntry& entry, int64_t limit);

private:
    int fd_ = -1;
    FileFacts facts_;    // when it was looked at
    bool looked_ = true; // false: opened without a look, none yet
};

// The share of one group's read, given back when it ends.
class KeptOpen {
public:
    explicit KeptOpen(std::atomic<int>& left) : left_(left) {}
    ~KeptOpen() { left_.fetch_add(taken_, std::memory_order_relaxed); }
    KeptOpen(const KeptOpen&) = delete;
    KeptOpen& operator=(const KeptOpen&) = delete;
    bool take();

private:
    std::atomic<int>& left_;
    int taken_ = 0;
};

void markFailed(FileEntry& entry);
// A read that gave no result: cut short by a stop, or failed.
void markNotRead(FileEntry& entry, const FileCrc& result);
// Reads a member whole: its crc and note.
void readWhole(const CrcReader& reader, FileEntry& entry);
// Notes what a file's first bytes gave: only a file read as the walk saw it
// takes part at all. A file no longer than the first bytes is read whole by
// that; of a longer one, crc is of its first bytes and the result is true.
bool noteFirstBytes(FileEntry& entry, const FileCrc& head);

// Reads what one group needs (on a helper thread). Writes each file member's
// crc and note; archive members keep the listed values. Sizes stay the walk's.
// With evidence, a file is read whole only when another member shares its
// size and first bytes; a group with archive members is read whole, as their
// listed CRCs are of whole files. A failed allocation leaves every file
// member out (what was half read is not to be trusted) and makes the scan's
// memory failure.
void readGroup(const CrcReader& reader, GroupNode& node, bool useEvidence,
               const std::atomic<bool>& cancel);
