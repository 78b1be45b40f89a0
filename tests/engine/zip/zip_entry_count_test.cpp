/*
 * Checks zipEntryCount, which reads an archive's member count from an open descriptor. countOf
 * writes the bytes to a file and moves the descriptor to a nonzero offset before the call, then
 * checks the offset is unchanged afterward. Archives made by zip, including ZIP64 ones, and
 * crafted ones from archive_bytes.h must give their exact count. Damaged or non-archive bytes, and
 * descriptors that are not regular files, give none with error set to 0. A bad descriptor gives
 * EBADF.
 */
#include "engine/zip/zip_entry_count.h"

#include "tests/engine/zip/archive_bytes.h"
#include "tests/engine/zip_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ZipEntryCount : public ZipFixture {
protected:
    std::optional<uint64_t> countOf(const std::string& bytes, int* error = nullptr) {
        writeFile("probe.zip", bytes);
        const int fd = ::open(host("probe.zip").c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        // The offset is moved away from 0 first, so a call that seeks and does not restore the
        // position is caught.
        const off_t before = ::lseek(fd, 7, SEEK_SET);
        std::optional<uint64_t> count = zipEntryCount(fd, error);
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), before) << "the descriptor's offset moved";
        ::close(fd);
        return count;
    }
    void SetUp() override {
        ZipFixture::SetUp();
        writeFile("a.txt", "alpha\n");
        writeFile("b.txt", "beta\n");
        writeFile("c.txt", "gamma\n");
    }
};

std::string withBytes(std::string bytes, std::size_t at, const std::string& patch) {
    bytes.replace(at, patch.size(), patch);
    return bytes;
}

} // namespace

TEST_F(ZipEntryCount, ReadsTheCountOfRealArchives) {
    zip({"one.zip", "a.txt"});
    zip({"three.zip", "a.txt", "b.txt", "c.txt"});
    zip({"-fz", "z64.zip", "a.txt", "b.txt"});
    zip({"empty.zip", "a.txt"});
    // Zipping one file and deleting it leaves a valid archive that claims zero members.
    ASSERT_EQ(std::system(("zip -q -d '" + host("empty.zip").string() + "' a.txt").c_str()), 0);
    // A comment that holds the end record's signature, its length running past the end.
    const std::string signatureInComment = std::string("see PK\5\6") + std::string(18, '\xff');
    writeFile("comment.txt", signatureInComment);
    ASSERT_EQ(
        std::system(("cd '" + root_.string() + "' && zip -q -z three.zip < comment.txt").c_str()),
        0);
    const std::string one = readText(host("one.zip"));
    const std::string three = readText(host("three.zip"));
    const std::string z64 = readText(host("z64.zip"));
    ASSERT_NE(three.find(signatureInComment), std::string::npos);
    const std::size_t z64End = endRecordAt(z64);
    // clang-format off
    const struct { const char* what; std::string bytes; uint64_t count; } cases[] = {
        {"one member",                         one,                                   1},
        {"three, a signature in the comment",  three,                                 3},
        {"no member left",                     readText(host("empty.zip")),           0},
        {"bytes after the end record",         one + "trailing bytes",                1},
        {"a stub in front",                    "#!/bin/sh\nexit 0\n" + one,           1},
        {"ZIP64",                              z64,                                   2},
        {"ZIP64, 16-bit counts saturated",     withBytes(z64, z64End + 8, "\xff\xff\xff\xff"), 2},
        {"ZIP64 behind a stub",                std::string(170, '#') + z64,           2},
        {"an end record alone",                endRecordOnly(20000),                  20000},
        {"an end record with its comment",     endRecordOnly(3, "a comment"),         3},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::optional<uint64_t> count = countOf(c.bytes);
        ASSERT_TRUE(count.has_value()) << c.what;
        EXPECT_EQ(*count, c.count) << c.what;
    }
}

TEST_F(ZipEntryCount, AnArchiveWithoutAReadableCountGivesNone) {
    zip({"one.zip", "a.txt"});
    zip({"-fz", "z64.zip", "a.txt", "b.txt"});
    const std::string one = readText(host("one.zip"));
    const std::string z64 = readText(host("z64.zip"));
    // This is the last ZIP64 end record. Overwriting its first two bytes with "XX" leaves the
    // 64-bit count unreadable, and the count must then be absent.
    const std::size_t z64Record = z64.rfind(std::string("PK\6\6", 4));
    ASSERT_NE(z64Record, std::string::npos);
    std::string commentRunsPastTheEnd = one;
    // The comment length is set to 1 with no comment byte after the record, so the claimed comment
    // runs one byte past the end of the file.
    setArchiveField(commentRunsPastTheEnd, endRecordAt(one) + 20, 2, 1);
    // clang-format off
    const struct { const char* what; std::string bytes; } cases[] = {
        {"empty",                        ""},
        {"not an archive",               "this is not an archive, only text\n"},
        {"shorter than an end record",   std::string("PK\5\6", 4) + std::string(17, '\0')},
        {"cut in half",                  one.substr(0, one.size() / 2)},
        {"its comment past the end",     commentRunsPastTheEnd},
        {"the ZIP64 record gone",        withBytes(z64, z64Record, "XX")},
    };
    // clang-format on
    for (const auto& c : cases) {
        // error starts at -1, so the test shows the call writes 0 when the bytes are merely not a
        // countable archive.
        int error = -1;
        EXPECT_FALSE(countOf(c.bytes, &error).has_value()) << c.what;
        EXPECT_EQ(error, 0) << c.what;
    }
}

TEST_F(ZipEntryCount, OnlyARegularFileHasACount) {
    ASSERT_EQ(::mkfifo(host("fifo.zip").c_str(), 0600), 0);
    std::filesystem::create_directories(host("folder.zip"));
    for (const char* name : {"fifo.zip", "folder.zip"}) {
        // O_NONBLOCK lets the FIFO open without waiting for a writer. Neither a FIFO nor a
        // directory is a regular file, so neither has a count.
        const int fd = ::open(host(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0) << name;
        int error = -1;
        EXPECT_FALSE(zipEntryCount(fd, &error).has_value()) << name;
        EXPECT_EQ(error, 0) << name;
        ::close(fd);
    }
    // error starts at 0, so EBADF shows the call reported the bad descriptor itself.
    int error = 0;
    EXPECT_FALSE(zipEntryCount(-1, &error).has_value());
    EXPECT_EQ(error, EBADF);
}
