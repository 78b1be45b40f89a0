#pragma once
#include "platform/file_facts.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement; the CRC of ZIP archives). `crc` is a finished
// CRC of the bytes before (0 at the start), as zlib's crc32() takes it.
uint32_t crc32Update(uint32_t crc, const void* data, size_t length);
// The same for `count` zero bytes, without touching them: the CRC of a
// file's holes is computed, not read.
uint32_t crc32Zeros(uint32_t crc, int64_t count);
// The CRC of two runs one after the other, from the CRC of each and the
// length of the second.
uint32_t crc32Joined(uint32_t first, uint32_t second, int64_t secondLength);

// What reading a file for its CRC gave.
struct FileCrc {
    bool ok = false;       // opened, every read succeeded, and unchanged
    bool complete = false; // the end of the file was reached
    uint32_t crc = 0;      // of the bytes read
    int64_t bytesRead = 0; // from the offset on
    FileFacts facts;       // what the open file said of itself before the read (see LookAfterRead)
    bool stopped = false;  // the stop test said so between two blocks (ok is false)
    bool changed = false;  // at the end the file was no longer as before (ok is false)
    bool fromDisk = false; // the first bytes were not in the cache
};

// Asked between the blocks of one file's read: true ends the read at once, so
// a stop request takes effect whatever the file's size.
using ReadStopTest = std::function<bool()>;

// Reads a host path from its start, at most `limit` bytes (negative: all) and
// gives the CRC of what it read. Only a regular file is read: a FIFO or device
// put in a file's place would block or never end.
FileCrc readFileCrc(const std::string& hostPath, int64_t limit);
// The same from `offset` on, continuing `crc` (the CRC of the bytes before it).
FileCrc readFileCrc(const std::string& hostPath, int64_t offset, uint32_t crc, int64_t limit);
// The same from a descriptor open for reading (left open), which must be a
// regular file; `stop`, when given, is asked between blocks. `opened`, when
// given, is what the file said of itself when the caller opened it and
// checked it regular, so that it is not asked again. A read that reaches the
// end takes its result only when the file's size and times are then still
// those: a file written meanwhile, even in place behind the read, is
// `changed` (its crc and bytesRead are what was read).
//
// With LookAfterRead::give the descriptor was opened without a look, and
// `opened` says only what the caller expects of its size (and holes): the
// read ends, however far it went, with one look at the file, whose facts are
// the result's; the result is ok only when that look finds a regular file,
// and the caller holds its facts against what it expects.
enum class LookAfterRead : uint8_t { compare, give };
FileCrc readFileCrc(int fd, int64_t offset, uint32_t crc, int64_t limit,
                    const ReadStopTest* stop = nullptr, const FileFacts* opened = nullptr,
                    LookAfterRead after = LookAfterRead::compare);

// For tests: called on the reading thread between two blocks of a read
// (where a writer could change the file behind it), with the descriptor.
// nullptr: none.
using BetweenBlocksHook = void (*)(int fd);
void setBetweenBlocksHook(BetweenBlocksHook hook);

// Where the reads of the calling thread add the bytes they take in (read, or
// passed over as holes) from now on, so that another thread can watch a long
// read go; nullptr: nowhere. The calling thread is the counter's only writer.
void countReadBytesIn(std::atomic<int64_t>* counter);

// The size of the buffer that the reads of the calling thread use from now
// on (256 KiB unless set): a thread that mostly waits for a disk needs less
// than one that reads large files from the cache.
void setReadBufferSize(size_t bytes);

// CRC-32 and byte count of a whole file (a drive path or a host path). On
// failure the result is false, crc is 0 and size is not touched.
[[nodiscard]] bool crcFile(const std::string& path, uint32_t& crc, int64_t* size);
