#include "engine/zip/zip_entry_count.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The record layouts, offsets in bytes from each record's signature.
constexpr uint32_t endSignature = 0x06054b50;          // "PK\5\6"
constexpr uint32_t zip64LocatorSignature = 0x07064b50; // "PK\6\7"
constexpr uint32_t zip64EndSignature = 0x06064b50;     // "PK\6\6"
constexpr std::size_t endSize = 22;                    // without its comment
constexpr std::size_t longestComment = 0xFFFF;         // a 16-bit length
constexpr std::size_t zip64LocatorSize = 20;
constexpr std::size_t zip64EndSize = 56; // without extensible data

uint64_t littleEndian(const unsigned char* bytes, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The whole range or nothing: a short read (the file shrank) fails with error 0.
bool readAt(int fd, unsigned char* buffer, std::size_t size, off_t at, int& error) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, buffer, size, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            return false;
        }
        buffer += got;
        size -= static_cast<std::size_t>(got);
        at += got;
    }
    return true;
}

// The total entry count of the ZIP64 record at `at`, if one is there.
std::optional<uint64_t> zip64EntriesAt(int fd, uint64_t at, uint64_t fileSize, int& error) {
    if (at > fileSize || fileSize - at < zip64EndSize)
        return std::nullopt;
    unsigned char record[zip64EndSize];
    if (!readAt(fd, record, sizeof record, static_cast<off_t>(at), error))
        return std::nullopt;
    if (littleEndian(record, 4) != zip64EndSignature)
        return std::nullopt;
    return littleEndian(record + 32, 8);
}

} // namespace

std::optional<uint64_t> zipEntryCount(int fd, int* error) {
    int failure = 0;
    auto fail = [&]() -> std::optional<uint64_t> {
        if (error != nullptr)
            *error = failure;
        return std::nullopt;
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        failure = errno;
        return fail();
    }
    const auto fileSize = static_cast<uint64_t>(status.st_size);
    if (!S_ISREG(status.st_mode) || fileSize < endSize)
        return fail();

    // The end record lies within its own size and the longest comment from the end.
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<uint64_t>(fileSize, endSize + longestComment));
    const uint64_t tailAt = fileSize - tailSize;
    std::vector<unsigned char> tail(tailSize);
    if (!readAt(fd, tail.data(), tailSize, static_cast<off_t>(tailAt), failure))
        return fail();
    std::size_t at = tailSize - endSize + 1;
    const unsigned char* end = nullptr;
    while (at-- > 0) {
        const unsigned char* candidate = tail.data() + at;
        if (littleEndian(candidate, 4) == endSignature &&
            at + endSize + littleEndian(candidate + 20, 2) <= tailSize) {
            end = candidate;
            break;
        }
    }
    if (end == nullptr)
        return fail();

    const uint64_t entries = littleEndian(end + 10, 2);
    const bool saturated =
        littleEndian(end + 4, 2) == 0xFFFF || littleEndian(end + 6, 2) == 0xFFFF ||
        littleEndian(end + 8, 2) == 0xFFFF || entries == 0xFFFF ||
        littleEndian(end + 12, 4) == 0xFFFFFFFF || littleEndian(end + 16, 4) == 0xFFFFFFFF;
    const uint64_t endAt = tailAt + at;
    if (!saturated)
        return entries;
    // Without a locator the record's own fields are all there is: a count
    // of 65,535 is then taken as it stands, and a listing of more does not
    // agree with it.
    if (endAt < zip64LocatorSize)
        return entries;
    unsigned char locator[zip64LocatorSize];
    const uint64_t locatorAt = endAt - zip64LocatorSize;
    if (!readAt(fd, locator, sizeof locator, static_cast<off_t>(locatorAt), failure))
        return fail();
    if (littleEndian(locator, 4) != zip64LocatorSignature)
        return entries;
    if (auto count = zip64EntriesAt(fd, littleEndian(locator + 8, 8), fileSize, failure))
        return count;
    if (failure == 0 && locatorAt >= zip64EndSize)
        if (auto count = zip64EntriesAt(fd, locatorAt - zip64EndSize, fileSize, failure))
            return count;
    return fail();
}
