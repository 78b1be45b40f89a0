#include "engine/scan/members/crc32.h"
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
// one several times that. The functions take and give the CRC register (not
// complemented).
//
// A constant pair folds a 128-bit lane forward by D bits: its low half is
// x^(D+32) mod P, its high half x^(D-32) mod P, each bit-reflected and
// shifted left by one.
constexpr uint64_t fold128Low = 0x01751997d0, fold128High = 0x00ccaa009e;
constexpr uint64_t fold512Low = 0x0154442bd4, fold512High = 0x01c6e41596;
constexpr uint64_t fold2048Low = 0x011542778a, fold2048High = 0x01322d1430;

__m128i lanePair(uint64_t low, uint64_t high) {
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// The end of every fold: the lane `x1` that holds all before `buffer`, then
// `length` more bytes (a multiple of 16), 16 at a time, then the reduction
// to 32 bits.
__attribute__((target("pclmul,sse4.1"))) uint32_t foldRest(__m128i x1, const unsigned char* buffer,
                                                           size_t length) {
    alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};

    __m128i x0 = lanePair(fold128Low, fold128High);
    while (length >= 16) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(
            _mm_xor_si128(x1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer))), x5);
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

// Four 128-bit lanes, 64 bytes a round; length at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t foldCrc(const unsigned char* buffer,
                                                          size_t length, uint32_t crc) {
    auto load = [](const unsigned char* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };

    __m128i x1 = load(buffer + 0x00);
    __m128i x2 = load(buffer + 0x10);
    __m128i x3 = load(buffer + 0x20);
    __m128i x4 = load(buffer + 0x30);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x0 = lanePair(fold512Low, fold512High);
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
    x0 = lanePair(fold128Low, fold128High);
    for (const __m128i next : {x2, x3, x4}) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, next), x5);
    }
    return foldRest(x1, buffer, length);
}

// The same with sixteen lanes in four 512-bit registers, 256 bytes a round:
// where the processor multiplies four lanes at once (VPCLMULQDQ), about
// three times as fast as the loop above.
#define WIDE_FOLDING __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

WIDE_FOLDING inline __m512i wideLoad(const unsigned char* p) {
    return _mm512_loadu_si512(p);
}
WIDE_FOLDING inline __m512i widePair(uint64_t low, uint64_t high) {
    const auto l = static_cast<long long>(low), h = static_cast<long long>(high);
    return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}
// Each lane of `x` moved forward by the pair's distance, onto `next`.
WIDE_FOLDING inline __m512i wideFold(__m512i x, __m512i pair, __m512i next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, pair, 0x00),
                                     _mm512_clmulepi64_epi128(x, pair, 0x11), next, 0x96);
}

// Length at least 256 and a multiple of 16.
WIDE_FOLDING uint32_t foldCrcWide(const unsigned char* buffer, size_t length, uint32_t crc) {
    __m512i x0 = _mm512_xor_si512(wideLoad(buffer),
                                  _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))));
    __m512i x1 = wideLoad(buffer + 0x40);
    __m512i x2 = wideLoad(buffer + 0x80);
    __m512i x3 = wideLoad(buffer + 0xc0);
    buffer += 256;
    length -= 256;

    const __m512i by2048 = widePair(fold2048Low, fold2048High);
    while (length >= 256) {
        x0 = wideFold(x0, by2048, wideLoad(buffer + 0x00));
        x1 = wideFold(x1, by2048, wideLoad(buffer + 0x40));
        x2 = wideFold(x2, by2048, wideLoad(buffer + 0x80));
        x3 = wideFold(x3, by2048, wideLoad(buffer + 0xc0));
        buffer += 256;
        length -= 256;
    }

    // The four registers into one, then 64 bytes a round.
    const __m512i by512 = widePair(fold512Low, fold512High);
    x1 = wideFold(x0, by512, x1);
    x2 = wideFold(x1, by512, x2);
    x3 = wideFold(x2, by512, x3);
    while (length >= 64) {
        x3 = wideFold(x3, by512, wideLoad(buffer));
        buffer += 64;
        length -= 64;
    }

    // Its four lanes into one.
    const __m128i by128 = lanePair(fold128Low, fold128High);
    alignas(64) __m128i lanes[4];
    _mm512_store_si512(lanes, x3);
    __m128i lane = lanes[0];
    for (const __m128i next : {lanes[1], lanes[2], lanes[3]})
        lane = _mm_ternarylogic_epi64(_mm_clmulepi64_si128(lane, by128, 0x00),
                                      _mm_clmulepi64_si128(lane, by128, 0x11), next, 0x96);
    return foldRest(lane, buffer, length);
}
#undef WIDE_FOLDING

const bool haveFolding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
const bool haveWideFolding = haveFolding && __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512vl") &&
                             __builtin_cpu_supports("vpclmulqdq");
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

// 128 KiB: large enough that the system calls vanish against the copying,
// small enough to stay in the core's own cache while the CRC runs over it
// (with 256 KiB cached large files were read at less than half the speed).
constexpr size_t readBufferSize = 128 * 1024;

// The buffer of the reads of this thread, and the size it has or will have.
thread_local std::unique_ptr<unsigned char[]> threadBuffer;
thread_local size_t threadBufferSize = readBufferSize;

// Whether the system reads without waiting for the disk on request (false
// once it has said it does not).
std::atomic<bool> readsWithoutWaiting{true};

// The hook between two blocks of a read, for tests.
std::atomic<BetweenBlocksHook> betweenBlocksHook{nullptr};

// Where the reads of this thread count their bytes, or nullptr. A store per
// block, with this thread the only writer: no locked instruction, no line
// that another core writes.
thread_local std::atomic<int64_t>* readBytesCounter = nullptr;

void countReadBytes(int64_t bytes) {
    if (std::atomic<int64_t>* counter = readBytesCounter)
        counter->store(counter->load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
}

// The read buffer of the calling thread, made on its first read.
unsigned char* threadReadBuffer() {
    if (!threadBuffer)
        threadBuffer.reset(
            new unsigned char[threadBufferSize]); // std::bad_alloc reaches the caller
    return threadBuffer.get();
}

// One read of an open file for its CRC: from an offset, up to a limit or the
// end, block by block; the runs of a file's holes are added as zeros without
// being read. What it gives is the file's only when the file is as it was
// when opened once the end is reached.
class CrcRead {
public:
    CrcRead(int fd, int64_t offset, uint32_t crc, int64_t limit, const ReadStopTest* stop,
            LookAfterRead after)
        : fd_(fd), offset_(offset), limit_(limit), stop_(stop), after_(after), crc_(crc) {}

    FileCrc run(const FileFacts* opened) {
        if (opened != nullptr)
            result_.facts = *opened;
        else if (!regularFileFacts(fd_, result_.facts))
            return result_;
        // Only a file with fewer blocks than its size can have holes: the
        // others need no look for them.
        holesPossible_ = result_.facts.mayHaveHoles();
        if (!readBlocks() || !confirmEnd())
            return result_;
        result_.complete = atEnd_;
        result_.crc = crc_;
        result_.bytesRead = total_;
        if (after_ == LookAfterRead::give)
            result_.ok = regularFileFacts(fd_, result_.facts);
        else
            result_.ok = !atEnd_ || unchangedSinceOpened();
        return result_;
    }

private:
    int64_t position() const { return offset_ + total_; }
    bool limitReached() const { return limit_ >= 0 && total_ >= limit_; }

    // False when a read failed or a stop ended it.
    bool readBlocks() {
        unsigned char* buffer = threadReadBuffer();
        // The first read asks only for what the cache holds, so that the
        // caller learns whether the file came from the disk.
        bool askCacheFirst = readsWithoutWaiting.load(std::memory_order_relaxed);
        while (!limitReached()) {
            if (total_ > 0 && !betweenBlocks())
                return false;
            if (holesPossible_ && !passHole())
                return false;
            if (limitReached())
                break;
            const size_t want = nextBlockSize();
            ssize_t got;
            if (askCacheFirst) {
                askCacheFirst = false;
                got = readFromCache(buffer, want);
                if (got == notAnswered)
                    continue;
            } else {
                got = ::pread(fd_, buffer, want, position());
            }
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (got == 0) {
                atEnd_ = true;
                break;
            }
            crc_ = crc32Update(crc_, buffer, static_cast<size_t>(got));
            total_ += got;
            countReadBytes(got);
            // A regular file reads short only at its end: where that is the
            // size it reported, no further read is needed to see the end.
            if (static_cast<size_t>(got) < want && position() == result_.facts.size) {
                atEnd_ = true;
                break;
            }
        }
        return true;
    }

    // Between blocks only, and not once the bytes the file had when opened
    // are in: a file of one block is always read whole.
    bool betweenBlocks() {
        if (const BetweenBlocksHook hook = betweenBlocksHook.load(std::memory_order_relaxed))
            hook(fd_);
        if (stop_ != nullptr && position() < result_.facts.size && (*stop_)()) {
            result_.stopped = true;
            return false;
        }
        return true;
    }

    size_t nextBlockSize() const {
        int64_t want = static_cast<int64_t>(threadBufferSize);
        if (limit_ >= 0)
            want = std::min(want, limit_ - total_);
        if (holesPossible_)
            want = std::min(want, std::max<int64_t>(dataEnd_ - position(), 1));
        return static_cast<size_t>(want);
    }

    // A read that does not wait for the disk; notAnswered when it would
    // have, or when the system cannot read so. Either way the file is
    // advised as read from the disk.
    static constexpr ssize_t notAnswered = -2;
    ssize_t readFromCache(unsigned char* buffer, size_t want) {
        iovec block{buffer, want};
        const ssize_t got = ::preadv2(fd_, &block, 1, position(), RWF_NOWAIT);
        if (got >= 0 ||
            (errno != EAGAIN && errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS))
            return got;
        if (errno == EAGAIN)
            result_.fromDisk = true;
        else
            readsWithoutWaiting.store(false, std::memory_order_relaxed);
        adviseTheDisk();
        return notAnswered;
    }

    // Only a read that goes to the disk is advised: a cached file is read
    // without the call.
    void adviseTheDisk() const {
        if (limit_ < 0 || limit_ > 256 * 1024)
            ::posix_fadvise(fd_, offset_, 0, POSIX_FADV_SEQUENTIAL);
        else if (offset_ + limit_ < result_.facts.size)
            // The first bytes of a longer file, which often settle it: only they
            // come from the disk, not what the read-ahead would bring with them.
            ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
    }

    // At the end of the data found so far: the zeros up to the next data
    // are added without reading them. A hole up to the size ends the looks:
    // the next read then sees the end (or what the file has grown by).
    bool passHole() {
        const int64_t at = position();
        if (at < dataEnd_)
            return true;
        const off_t data = ::lseek(fd_, at, SEEK_DATA);
        if (data < 0 && errno != ENXIO) {
            holesPossible_ = false; // the file system cannot tell: read it all
            return true;
        }
        const int64_t next = data >= 0 ? data : std::max<int64_t>(at, result_.facts.size);
        int64_t zeros = next - at;
        if (limit_ >= 0)
            zeros = std::min(zeros, limit_ - total_);
        if (zeros > 0) {
            crc_ = crc32Zeros(crc_, zeros);
            total_ += zeros;
            countReadBytes(zeros);
        }
        if (data < 0) {
            holesPossible_ = false;
            return true;
        }
        const off_t hole = ::lseek(fd_, data, SEEK_HOLE);
        if (hole < 0)
            holesPossible_ = false;
        else
            dataEnd_ = hole;
        return true;
    }

    // Stopped at the limit where the file claims to end: it is complete only
    // when nothing follows.
    bool confirmEnd() {
        if (atEnd_ || limit_ < 0 || total_ != limit_ || result_.facts.size > position())
            return true;
        unsigned char probe;
        for (;;) {
            const ssize_t got = ::pread(fd_, &probe, 1, position());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return false;
            atEnd_ = got == 0;
            return true;
        }
    }

    // A file written while it was read (in place, behind the read) keeps
    // its size; its times tell.
    bool unchangedSinceOpened() {
        FileFacts now;
        if (regularFileFacts(fd_, now) && now.sameAs(result_.facts))
            return true;
        result_.changed = true;
        return false;
    }

    const int fd_;
    const int64_t offset_;
    const int64_t limit_;
    const ReadStopTest* const stop_;
    const LookAfterRead after_;
    uint32_t crc_;
    int64_t total_ = 0;
    bool atEnd_ = false;
    bool holesPossible_ = false;
    int64_t dataEnd_ = 0; // where the data found last ends
    FileCrc result_;
};

} // namespace

uint32_t crc32Zeros(uint32_t crc, int64_t count) {
    // Over zeros the CRC register only shifts, and crc32_combine shifts a
    // register by any length in a few steps (z_off_t is 64 bits here). The
    // register is the complement of the finished CRC.
    return count <= 0
               ? crc
               : ~static_cast<uint32_t>(::crc32_combine(~crc, 0, static_cast<z_off_t>(count)));
}

uint32_t crc32Joined(uint32_t first, uint32_t second, int64_t secondLength) {
    return static_cast<uint32_t>(
        ::crc32_combine(first, second, static_cast<z_off_t>(secondLength)));
}

uint32_t crc32Update(uint32_t crc, const void* data, size_t length) {
    auto bytes = static_cast<const unsigned char*>(data);
#if defined(__x86_64__)
    if (haveFolding && length >= 64) {
        const size_t folded = length & ~size_t(15);
        crc = haveWideFolding && folded >= 256 ? ~foldCrcWide(bytes, folded, ~crc)
                                               : ~foldCrc(bytes, folded, ~crc);
        bytes += folded;
        length -= folded;
    }
#endif
    return zlibCrc(crc, bytes, length);
}

void countReadBytesIn(std::atomic<int64_t>* counter) {
    readBytesCounter = counter;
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
                    const ReadStopTest* stop, const FileFacts* opened, LookAfterRead after) {
    return CrcRead(fd, offset, initialCrc, limit, stop, after).run(opened);
}

void setBetweenBlocksHook(BetweenBlocksHook hook) {
    betweenBlocksHook.store(hook, std::memory_order_relaxed);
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
