#pragma once
#include <cstdint>

// What an open file tells of itself that a change to it moves: a write
// changes its modification and change times, a truncation its size.
struct FileFacts {
    // Which file: its device and inode.
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t allocated = 0; // bytes of the blocks it holds
    int64_t modified = 0;  // nanoseconds since the epoch
    int64_t changed = 0;   // nanoseconds since the epoch

    // Size and both times: whether the file is as it was at the other look.
    bool sameAs(const FileFacts& other) const {
        return size == other.size && modified == other.modified && changed == other.changed;
    }
    // The same in 32 bits, for a look kept for later: another digest for
    // every change but about one in 2^32.
    uint32_t digest() const;
    // Fewer blocks than its size needs: it may have holes, which read as
    // zeros without being stored.
    bool mayHaveHoles() const { return allocated < size; }
};

// The facts of an open descriptor; false when it is no regular file (or
// cannot be asked).
[[nodiscard]] bool regularFileFacts(int fd, FileFacts& facts);

struct stat;
struct statx;
// The facts of a status already asked for.
FileFacts factsOf(const struct stat& status);
FileFacts factsOf(const struct statx& status);
