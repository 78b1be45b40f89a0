/*
 * Tests readEntryLine, which splits a list line into its mark, date, time, size, CRC column and
 * path, and for a path through an archive, the archive and member parts. The first test builds its
 * lines with entryLine, the writer, so the reader is checked against what the scan writes. The
 * second feeds lines that hold no complete entry.
 */
#include "engine/list/entry_line.h"

#include "engine/list/list_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EntryLine, ReadsEveryColumnOfTheLinesTheScanWrites) {
    struct Case {
        std::string line;
        char mark;
        const char* date;
        const char* time;
        int64_t size;
        const char* crc;
        const char* archive;
        const char* member;
    };
    const Case cases[] = {
        {entryLine(" 4-Mar-2021 05:06:08", 1234567, CrcColumn::none, 0, "C:\\DIR\\A.TXT"),
         entrymark::plain, "4-Mar-2021", "05:06:08", 1234567, "-", "C:\\DIR\\A.TXT", ""},
        {"*" + entryLine("15-Mar-2021 10:20:30", 3221225472, CrcColumn::known, 0xABCDEF01,
                         "D:\\BIG FILE.ISO")
                   .substr(1),
         entrymark::tagged, "15-Mar-2021", "10:20:30", 3221225472, "ABCDEF01", "D:\\BIG FILE.ISO",
         ""},
        {"D" +
             entryLine(" 5-Jan-1998 10:30:00", 12, CrcColumn::unknown, 0, "C:\\Z.ZIP->sub/a->b.txt")
                 .substr(1),
         entrymark::deleted, "5-Jan-1998", "10:30:00", 12, "??", "C:\\Z.ZIP", "sub/a->b.txt"},
        // A name with blanks and a drive-like part stays whole after the first ":\".
        {entryLine(" 4-Mar-2021 05:06:08", 1, CrcColumn::none, 0, "C:\\a b\\x:\\y"),
         entrymark::plain, "4-Mar-2021", "05:06:08", 1, "-", "C:\\a b\\x:\\y", ""},
    };
    for (const Case& c : cases) {
        const EntryLine entry = readEntryLine(c.line);
        EXPECT_EQ(entry.mark, c.mark) << c.line;
        EXPECT_EQ(entry.date, c.date) << c.line;
        EXPECT_EQ(entry.time, c.time) << c.line;
        EXPECT_EQ(entry.size, c.size) << c.line;
        EXPECT_EQ(entry.crc, c.crc) << c.line;
        EXPECT_TRUE(entry.hasFields()) << c.line;
        EXPECT_EQ(entry.archive, c.archive) << c.line;
        EXPECT_EQ(entry.member, c.member) << c.line;
        EXPECT_EQ(entry.isMember(), *c.member != 0) << c.line;
        // The archive is always a prefix of the path, whether or not there is a member.
        EXPECT_EQ(entry.path.substr(0, entry.archive.size()), entry.archive) << c.line;
    }
}

TEST(EntryLine, LinesWithoutAnEntryGiveWhatTheyHold) {
    // A comment line has words but never a path.
    const EntryLine group = readEntryLine("/* Group 1 (1 - 2) C:\\A */");
    EXPECT_EQ(group.mark, entrymark::comment);
    EXPECT_TRUE(group.path.empty());
    EXPECT_EQ(group.size, 1); // "(1": its digits, as every reader always took them

    const EntryLine empty = readEntryLine("");
    EXPECT_EQ(empty.mark, 0);
    EXPECT_FALSE(empty.hasFields());
    EXPECT_TRUE(empty.path.empty());

    // The fields are all present but no ":\\" follows them, so there is no path, and without a
    // path the line is not a member.
    const EntryLine noPath = readEntryLine(" 5-Jan-1998 12:00:02 12 - nowhere");
    EXPECT_TRUE(noPath.hasFields());
    EXPECT_EQ(noPath.size, 12);
    EXPECT_TRUE(noPath.path.empty());
    EXPECT_FALSE(noPath.isMember());

    const EntryLine short_ = readEntryLine(" 5-Jan-1998 12:00:02");
    EXPECT_FALSE(short_.hasFields());
    EXPECT_EQ(short_.size, 0);

    // The search for the path starts past the mark and the date: a ":\"
    // before column 19 is no path.
    EXPECT_TRUE(readEntryLine(" C:\\A 1 2 3 4 5 6 7 8 9").path.empty());
    // Past column 19, a ":\\" starts the path even after nine other words.
    EXPECT_EQ(readEntryLine(" 1 2 3 4 5 6 7 8 9 A C:\\B").path, "C:\\B");
}

} // namespace
