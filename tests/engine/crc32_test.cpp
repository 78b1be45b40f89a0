#include "engine/crc32.h"

#include "temp_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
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
    for (size_t length = 0; length < 600; ++length)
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
    EXPECT_EQ(head.statSize, 100000);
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

} // namespace
