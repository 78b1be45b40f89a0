#include "engine/scan/crc32.h"
#include "engine/files/host_path.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// Folding with carry-less multiplication (Intel's "Fast CRC Computation for
// Generic Polynomials Using PCLMULQDQ"), the constants of the reflected
// CRC-32 polynomial. zlib's byte-braided loop gives about 1.3 GB/s here, this
// one several times that. Takes and gives the CRC register (not complemented);
// length at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t foldCrc(const unsigned char* buffer,
                                                          size_t length, uint32_t crc) {
    alignas(16) static const uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};

    auto load = [](const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };

    __m128i x1 = load(buffer + 0x00);
    __m128i x2 = load(buffer + 0x10);
    __m128i x3 = load(buffer + 0x20);
    __m128i x4 = load(buffer + 0x30);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    buffer += 64;
    length -= 64;

    while (length >= 64) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
        x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
        x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), load(buffer + 0x00));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), load(buffer + 0x10));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), load(buffer + 0x20));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), load(buffer + 0x30));
        buffer += 64;
        length -= 64;
    }

    // Fold the four lanes into one.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    for (const __m128i next : {x2, x3, x4}) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, next), x5);
    }
    while (length >= 16) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, load(buffer)), x5);
        buffer += 16;
        length -= 16;
    }

    // 128 bits to 64, then Barrett reduction to 32.
    __m128i x2r = _mm_clmulepi64_si128(x1, x0, 0x10);
    const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2r = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2r = _mm_and_si128(x1, mask32);
    x2r = _mm_clmulepi64_si128(x2r, x0, 0x10);
    x2r = _mm_and_si128(x2r, mask32);
    x2r = _mm_clmulepi64_si128(x2r, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

const bool haveFolding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#endif

uint32_t zlibCrc(uint32_t crc, const unsigned char* data, size_t length) {
    // zlib takes at most 4 GiB per call.
    while (length > 0) {
        const size_t chunk = length > (1u << 30) ? (1u << 30) : length;
        crc = static_cast<uint32_t>(::crc32(crc, data, static_cast<uInt>(chunk)));
        data += chunk;
        length -= chunk;
    }
    return crc;
}

// 256 KiB: large enough that the system calls vanish against the copying,
// small enough to stay in the cache while the CRC runs over it.
constexpr size_t readBufferSize = 256 * 1024;

// The buffer of the reads of this thread, and the size it has or will have.
thread_local std::unique_ptr<unsigned char[]> threadBuffer;
thread_local size_t threadBufferSize = readBufferSize;

// Whether the system reads without waiting for the disk on request (false
// once it has said it does not).
std::atomic<bool> readsWithoutWaiting{true};

} // namespace

uint32_t crc32Update(uint32_t crc, const void* data, size_t length) {
    auto bytes = static_cast<const unsigned char*>(data);
#if defined(__x86_64__)
    if (haveFolding && length >= 64) {
        const size_t folded = length & ~size_t(15);
        crc = ~foldCrc(bytes, folded, ~crc);
        bytes += folded;
        length -= folded;
    }
#endif
    return zlibCrc(crc, bytes, length);
}

void setReadBufferSize(size_t bytes) {
    if (bytes != threadBufferSize)
        threadBuffer.reset();
    threadBufferSize = std::max<size_t>(bytes, 4096);
}

FileCrc readFileCrc(const std::string& hostPath, int64_t limit) {
    return readFileCrc(hostPath, 0, 0, limit);
}

FileCrc readFileCrc(const std::string& hostPath, int64_t offset, uint32_t initialCrc,
                    int64_t limit) {
    if (hostPath.empty())
        return FileCrc();
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return FileCrc();
    const FileCrc result = readFileCrc(fd, offset, initialCrc, limit);
    ::close(fd);
    return result;
}

FileCrc readFileCrc(int fd, int64_t offset, uint32_t initialCrc, int64_t limit,
                    const ReadStopTest* stop, int64_t openSize) {
    FileCrc result;
    if (openSize >= 0) {
        result.statSize = openSize;
    } else {
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            return result;
        result.statSize = status.st_size;
    }
    if (limit < 0 || limit > 256 * 1024)
        ::posix_fadvise(fd, offset, 0, POSIX_FADV_SEQUENTIAL);
    else if (offset + limit < result.statSize)
        // The first bytes of a longer file, which often settle it: only they
        // come from the disk, not what the read-ahead would bring with them.
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);

    // One buffer per thread: the scan thread and any helper reading for it.
    std::unique_ptr<unsigned char[]>& buffer = threadBuffer;
    if (!buffer)
        buffer.reset(new unsigned char[threadBufferSize]); // std::bad_alloc reaches the caller
    uint32_t crc = initialCrc;
    int64_t total = 0;
    bool failed = false;
    bool atEnd = false;
    // The first read asks only for what the cache holds, so that the caller
    // learns whether the file came from the disk.
    bool firstRead = readsWithoutWaiting.load(std::memory_order_relaxed);
    while (limit < 0 || total < limit) {
        // Between blocks only, and not once the bytes the file had when
        // opened are in: a file of one block is always read whole.
        if (stop != nullptr && total > 0 && offset + total < result.statSize && (*stop)()) {
            result.stopped = true;
            return result;
        }
        size_t want = threadBufferSize;
        if (limit >= 0 && static_cast<int64_t>(want) > limit - total)
            want = static_cast<size_t>(limit - total);
        ssize_t got;
        if (firstRead) {
            firstRead = false;
            iovec block{buffer.get(), want};
            got = ::preadv2(fd, &block, 1, offset + total, RWF_NOWAIT);
            if (got < 0 && errno == EAGAIN) {
                result.fromDisk = true;
                continue;
            }
            if (got < 0 && (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS)) {
                readsWithoutWaiting.store(false, std::memory_order_relaxed);
                continue;
            }
        } else {
            got = ::pread(fd, buffer.get(), want, offset + total);
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        if (got == 0) {
            atEnd = true;
            break;
        }
        crc = crc32Update(crc, buffer.get(), static_cast<size_t>(got));
        total += got;
        // A regular file reads short only at its end: where that is the size
        // it reported, no further read is needed to see the end.
        if (static_cast<size_t>(got) < want && offset + total == result.statSize) {
            atEnd = true;
            break;
        }
    }
    if (!failed && !atEnd && limit >= 0 && total == limit && result.statSize <= offset + total) {
        // Stopped at the limit where the file claims to end: it is complete
        // only when nothing follows.
        unsigned char probe;
        for (;;) {
            const ssize_t got = ::pread(fd, &probe, 1, offset + total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                failed = true;
            else
                atEnd = got == 0;
            break;
        }
    }
    if (failed)
        return result;
    result.ok = true;
    result.complete = atEnd;
    result.crc = crc;
    result.bytesRead = total;
    return result;
}

bool crcFile(const std::string& path, uint32_t& crc, int64_t* size) {
    crc = 0;
    const FileCrc read = readFileCrc(hostPathFor(path), -1);
    if (!read.ok)
        return false;
    crc = read.crc;
    if (size != nullptr)
        *size = read.bytesRead;
    return true;
}
