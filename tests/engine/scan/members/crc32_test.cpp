#include "engine/scan/members/crc32.h"

#include "tests/engine/temp_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Crc32Files = TempFiles;

TEST(Crc32, StandardCheckValue) {
    EXPECT_EQ(crc32Update(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32Update(0, "", 0), 0u);
}

TEST(Crc32, SameAsZlibForEveryLengthAndAlignment) {
    std::mt19937 random(1);
    std::vector<unsigned char> data(300000);
    for (auto& byte : data)
        byte = static_cast<unsigned char>(random());
    for (size_t length = 0; length < 1100; ++length)
        for (size_t offset : {0, 1, 7, 15}) {
            const uint32_t expected =
                static_cast<uint32_t>(::crc32(0, data.data() + offset, static_cast<uInt>(length)));
            ASSERT_EQ(crc32Update(0, data.data() + offset, length), expected)
                << length << " at " << offset;
        }
    for (size_t length : {size_t(4096), size_t(65536 + 13), data.size() - 3}) {
        const uint32_t expected =
            static_cast<uint32_t>(::crc32(0, data.data() + 3, static_cast<uInt>(length)));
        EXPECT_EQ(crc32Update(0, data.data() + 3, length), expected);
    }
    // Continued in pieces as in a read loop.
    uint32_t pieces = 0;
    for (size_t at = 0; at < data.size(); at += 1000)
        pieces = crc32Update(pieces, data.data() + at, std::min<size_t>(1000, data.size() - at));
    EXPECT_EQ(pieces,
              static_cast<uint32_t>(::crc32(0, data.data(), static_cast<uInt>(data.size()))));
}

TEST_F(Crc32Files, WholeFile) {
    uint32_t crc = 1;
    int64_t size = -1;
    EXPECT_TRUE(crcFile(file("check", "123456789"), crc, &size));
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_EQ(size, 9);
    EXPECT_TRUE(crcFile(file("empty", ""), crc, &size));
    EXPECT_EQ(crc, 0u);
    EXPECT_EQ(size, 0);
}

TEST_F(Crc32Files, FailureGivesZeroAndLeavesTheSize) {
    uint32_t crc = 1;
    int64_t size = 77;
    EXPECT_FALSE(crcFile((dir_ / "missing").string(), crc, &size));
    EXPECT_EQ(crc, 0u);
    EXPECT_EQ(size, 77);
    EXPECT_FALSE(crcFile(dir_.string(), crc, &size));
    // A FIFO in a file's place neither blocks nor counts as a file.
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(crcFile(fifo, crc, &size));
    EXPECT_EQ(size, 77);
}

TEST_F(Crc32Files, FirstBytesThenTheRest) {
    std::string content(100000, '\0');
    std::mt19937 random(3);
    for (char& c : content)
        c = static_cast<char>(random());
    const std::string path = file("data", content);
    const FileCrc whole = readFileCrc(path, -1);
    ASSERT_TRUE(whole.ok);
    EXPECT_TRUE(whole.complete);
    EXPECT_EQ(whole.bytesRead, 100000);

    const FileCrc head = readFileCrc(path, 16384);
    ASSERT_TRUE(head.ok);
    EXPECT_FALSE(head.complete);
    EXPECT_EQ(head.facts.size, 100000);
    const FileCrc rest = readFileCrc(path, 16384, head.crc, -1);
    ASSERT_TRUE(rest.ok);
    EXPECT_EQ(rest.crc, whole.crc);
    EXPECT_EQ(16384 + rest.bytesRead, 100000);

    // A file exactly as long as the limit is complete.
    const FileCrc exact = readFileCrc(file("exact", content.substr(0, 16384)), 16384);
    EXPECT_TRUE(exact.ok);
    EXPECT_TRUE(exact.complete);
    EXPECT_EQ(exact.crc, static_cast<uint32_t>(
                             ::crc32(0, reinterpret_cast<const Bytef*>(content.data()), 16384)));
}

// The read takes a short read as the end only where the size the caller
// found says so: a file that grew or shrank after that is read to its true
// end, the count of bytes tells the caller, and the result is not taken.
TEST_F(Crc32Files, TheEndIsWhereTheFileEndsWhateverSizeItWasSaidToHave) {
    const std::string content(5000, 'x');
    const int fd = ::open(file("data", content).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileFacts facts;
    ASSERT_TRUE(regularFileFacts(fd, facts));
    const uint32_t expected =
        static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(content.data()), 5000));
    for (const int64_t said : {int64_t(5000), int64_t(4990), int64_t(5010)}) {
        for (const int64_t limit : {int64_t(-1), int64_t(16384)}) {
            FileFacts opened = facts;
            opened.size = said;
            const FileCrc read = readFileCrc(fd, 0, 0, limit, nullptr, &opened);
            EXPECT_EQ(read.ok, said == 5000) << said << " " << limit;
            EXPECT_EQ(read.changed, said != 5000) << said << " " << limit;
            EXPECT_TRUE(read.complete) << said << " " << limit;
            EXPECT_EQ(read.bytesRead, 5000) << said << " " << limit;
            EXPECT_EQ(read.crc, expected) << said << " " << limit;
            EXPECT_EQ(read.facts.size, said);
        }
    }
    ::close(fd);
}

TEST(Crc32, ZerosAndJoinedRunsAsIfRead) {
    std::vector<unsigned char> zeros(300000, 0);
    for (const uint32_t before : {0u, 0xCBF43926u, 0x12345678u})
        for (const int64_t count :
             {int64_t(0), int64_t(1), int64_t(63), int64_t(4096), int64_t(300000)})
            EXPECT_EQ(crc32Zeros(before, count),
                      crc32Update(before, zeros.data(), static_cast<size_t>(count)))
                << before << " " << count;
    const uint32_t first = crc32Update(0, "12345", 5);
    const uint32_t second = crc32Update(0, "6789", 4);
    EXPECT_EQ(crc32Joined(first, second, 4), 0xCBF43926u);
}

// A file with holes: their zeros are computed, and the CRC is that of the
// bytes a read gives, wherever the data lies (at the start, between holes,
// at the end, none at all) and from any offset.
TEST_F(Crc32Files, HolesGiveTheCrcOfTheirZeros) {
    struct Case {
        const char* name;
        int64_t size;
        std::vector<int64_t> dataAt; // 5000 bytes of data at each
    };
    const int64_t mib = 1 << 20;
    const std::vector<Case> cases{
        {"no data", 8 * mib, {}},
        {"data first", 8 * mib, {0}},
        {"data between holes", 9 * mib, {2 * mib, 5 * mib + 7}},
        {"data at the end", 4 * mib, {4 * mib - 5000}},
    };
    for (const Case& c : cases) {
        const std::string path = file(c.name, "");
        {
            std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
            for (const int64_t at : c.dataAt) {
                out.seekp(at);
                out << std::string(5000, static_cast<char>('a' + (at % 23)));
            }
        }
        std::filesystem::resize_file(path, static_cast<uintmax_t>(c.size));
        std::string content(static_cast<size_t>(c.size), '\0');
        std::ifstream(path, std::ios::binary).read(content.data(), c.size);
        for (const int64_t offset : {int64_t(0), int64_t(16384), 3 * mib + 1}) {
            const FileCrc read = readFileCrc(path, offset, 0, -1);
            ASSERT_TRUE(read.ok) << c.name << " " << offset;
            EXPECT_TRUE(read.complete) << c.name;
            EXPECT_EQ(read.bytesRead, c.size - offset) << c.name << " " << offset;
            EXPECT_EQ(read.crc,
                      crc32Update(0, content.data() + offset, static_cast<size_t>(c.size - offset)))
                << c.name << " " << offset;
        }
        const FileCrc head = readFileCrc(path, 16384);
        EXPECT_EQ(head.crc, crc32Update(0, content.data(), 16384)) << c.name;
        EXPECT_FALSE(head.complete) << c.name;
    }
}

// Where the file is written while it is read, behind the read: its size
// stays, its times move, and the read is not taken.
TEST_F(Crc32Files, AFileWrittenBehindTheReadIsChanged) {
    const std::string path = file("data", std::string(1 << 20, 'q'));
    static std::string written;
    written = path;
    setBetweenBlocksHook([](int) {
        setBetweenBlocksHook(nullptr);
        overwriteStart(written, "changed");
    });
    const FileCrc read = readFileCrc(path, -1);
    setBetweenBlocksHook(nullptr);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.changed);
    EXPECT_EQ(read.bytesRead, 1 << 20);
    const FileCrc again = readFileCrc(path, -1);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
}

// Whether the first bytes came from the disk, where the file system lets its
// cache be emptied (not on a memory file system).
TEST_F(Crc32Files, AReadFromTheDiskIsToldApartFromOneFromTheCache) {
    const std::string path = file("data", std::string(200000, 'y'));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fdatasync(fd);
    // A read that may not wait still starts the system's read-ahead, and a
    // fast disk (a virtual one, its host's cache behind it) may finish it
    // before the read looks again: the read then takes the pages without
    // waiting. So the pages are dropped and read a few times; one of the
    // reads, at least, must say it came from the disk.
    bool toldFromDisk = false;
    for (int attempt = 0; attempt < 5 && !toldFromDisk; ++attempt) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        void* map = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
        ASSERT_NE(map, MAP_FAILED);
        unsigned char page = 1;
        ASSERT_EQ(::mincore(map, 4096, &page), 0);
        ::munmap(map, 4096);
        if ((page & 1) != 0) {
            ::close(fd);
            GTEST_SKIP() << "the cache keeps this file system's pages";
        }
        toldFromDisk = readFileCrc(fd, 0, 0, 16384).fromDisk;
    }
    EXPECT_TRUE(toldFromDisk);
    const FileCrc again = readFileCrc(fd, 0, 0, 16384);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.fromDisk);
    ::close(fd);
}

} // namespace
