#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement; the CRC of ZIP archives). `crc` is a finished
// CRC of the bytes before (0 at the start), as zlib's crc32() takes it.
uint32_t crc32Update(uint32_t crc, const void* data, size_t length);

// What reading a file for its CRC gave.
struct FileCrc {
    bool ok = false;       // opened, and every read succeeded
    bool complete = false; // the end of the file was reached
    uint32_t crc = 0;      // of the bytes read
    int64_t bytesRead = 0; // from the offset on
    int64_t statSize = 0;  // the size the open file reported
    bool stopped = false;  // the stop test said so between two blocks (ok is false)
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
// regular file; `stop`, when given, is asked between blocks. `openSize`, when
// not negative, is the size of the file as the caller found it open and
// checked it regular, so that it is not asked again.
FileCrc readFileCrc(int fd, int64_t offset, uint32_t crc, int64_t limit,
                    const ReadStopTest* stop = nullptr, int64_t openSize = -1);

// The size of the buffer that the reads of the calling thread use from now
// on (256 KiB unless set): a thread that mostly waits for a disk needs less
// than one that reads large files from the cache.
void setReadBufferSize(size_t bytes);

// CRC-32 and byte count of a whole file (a drive path or a host path). On
// failure the result is false, crc is 0 and size is not touched.
[[nodiscard]] bool crcFile(const std::string& path, uint32_t& crc, int64_t* size);
