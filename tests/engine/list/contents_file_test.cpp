// The saved list's format: what goes in comes back byte for byte, and any
// damage is refused rather than read back wrong.
#include "engine/list/contents_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using contents::Counters;

// For lines without a tagged or deleted entry: no tags, and deletions of
// lines the list no longer holds.
const Counters someCounters{12, 345, 6, 7, 2, 40, 9, 0, 0, 3, 5'000'000'077LL};

std::vector<std::string> awkwardLines() {
    std::vector<std::string> lines{
        "/* Twinsift V2.50 -- Scan Started 19-Jan-1996 */",
        "/* Group 1 (1 - 2) */",
        " 19-Jan-1996 12:00:00     1,024 - C:\\DIR\\**\\A  B.TXT",
        "* 9-Jun-1996 12:00:00 1,024 - D:\\96\\1919\\x/*y*/z   ",
        "D  1-Jan-2001 00:00:00 5 - A:\\FLOPPY B:\\DISK",
        "/**/*/**96**19  ",
        "",
        "   ",
        " tail blank ",
        "C:\\ at start, C: and :\\ apart, c:\\ lower, C:\\",
    };
    std::string drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        drives += letter;
        drives += ":\\";
    }
    lines.push_back(drives);
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    lines.push_back(everyByte);
    lines.push_back("UTF-8: \xc3\xa9t\xc3\xa9 \xe2\x95\x94\xe2\x95\x90 raw: \xff\xfe\x80\x86\xa0");
    lines.push_back(std::string("NUL \0 inside", 12));
    return lines;
}

// awkwardLines() holds one tagged entry of 1,024 bytes and one deleted of 5.
const Counters awkwardCounters{12, 345, 6, 7, 2, 40, 9, 1, 1'024, 3, 5'000'000'077LL};

TEST(ContentsFileTest, EveryLineAndCounterComesBackExactly) {
    const auto lines = awkwardLines();
    const std::string file = contents::write(lines, awkwardCounters);
    const contents::ReadResult back = contents::read(file);
    ASSERT_TRUE(back.intact);
    EXPECT_EQ(back.lines, lines);
    EXPECT_EQ(back.counters, awkwardCounters);
}

TEST(ContentsFileTest, PackedLinesHoldNoLineEndsAndUseTheCodes) {
    int32_t check = 0;
    const std::string packed = contents::packLine(awkwardLines()[11], check);
    EXPECT_EQ(packed.find('\n'), std::string::npos);
    EXPECT_EQ(packed.find('\r'), std::string::npos);
    EXPECT_EQ(packed.find('\x1a'), std::string::npos);

    // The constants are kept for every file: a line packs to these bytes.
    check = 0;
    const std::string group = contents::packLine("/* Group 19 */  C:\\", check);
    std::string expected;
    for (int unmasked : std::initializer_list<int>{0x80, ' ', 'G', 'r', 'o', 'u', 'p', ' ', 0x82,
                                                   ' ', 0x81, 0x83, 0x89})
        expected += static_cast<char>(unmasked ^ contents::mask);
    EXPECT_EQ(group, expected);
    EXPECT_EQ(check, 0x80 + 0x82 + 0x81 + 0x83 + 0x89 + ' ' * 3 + 'G' + 'r' + 'o' + 'u' + 'p');
}

// The byte positions of a small file: the first packed line, a counter line,
// the check line.
TEST(ContentsFileTest, AnyChangedByteIsRefused) {
    const std::vector<std::string> lines{"/* Banner */", "/* Group 1 (1 - 2) */",
                                         " 1-Jan-2001 00:00:00 5 - C:\\A"};
    const std::string file = contents::write(lines, someCounters);
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\n')
            continue;
        std::string changed = file;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(contents::read(changed).intact) << "byte " << i << " of\n" << file;
    }
}

TEST(ContentsFileTest, ATruncatedFileIsRefusedAtEveryLength) {
    const std::string file = contents::write(awkwardLines(), awkwardCounters);
    for (size_t length = 0; length < file.size(); ++length)
        EXPECT_FALSE(contents::read(file.substr(0, length)).intact) << length;
}

TEST(ContentsFileTest, DamageThatKeepsTheSumIsRefusedToo) {
    const std::vector<std::string> lines{"/* a */", "/* b */", "/* c */"};
    struct Case {
        const char* what;
        std::string file;
    };
    Counters tooBig = someCounters;
    tooBig[0] = 1LL << 31; // dirsScanned holds 32 bits
    Counters bigBytes = someCounters;
    bigBytes[10] = 1LL << 40; // deletedBytes holds 64
    std::string file = contents::write(lines, someCounters);
    const size_t firstLineEnd = file.find('\n');
    const std::string moreLines = "4" + file.substr(firstLineEnd);
    const std::string fewerLines = "2" + file.substr(firstLineEnd);
    const Case cases[] = {
        {"a counter too large for its counter", contents::write(lines, tooBig)},
        {"a line count the file does not hold", moreLines},
        {"a line count short of the lines", fewerLines},
        {"a line count that is no number", "x" + file.substr(firstLineEnd)},
        {"text after the check line", file + "extra\n"},
        {"an overlong line",
         contents::write({std::string(contents::lineLimit + 1, 'x'), "b", "c"}, someCounters)},
        {"a cut escape",
         [] {
             std::string f = contents::write({"\x01", "b", "c"}, someCounters);
             return f.erase(f.find('\n') + 2, 2); // the escape's two digits
         }()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(contents::read(c.file).intact) << c.what;
    EXPECT_TRUE(contents::read(contents::write(lines, bigBytes)).intact);
}

TEST(ContentsFileTest, CountersTheLinesContradictAreRefusedWhateverTheCheckSays) {
    // Two tagged entries of 5 and 12 bytes, one deleted of 7, a plain one.
    const std::vector<std::string> lines{
        "/* Group 1 (1 - 4) */",
        "* 1-Jan-2001 00:00:00         5 - C:\\A",
        "* 1-Jan-2001 00:00:00        12 - C:\\B",
        "D 1-Jan-2001 00:00:00         7 - C:\\C",
        "  1-Jan-2001 00:00:00        99 - C:\\D",
    };
    struct Case {
        int64_t tagged, taggedBytes, deleted, deletedBytes, dirs;
        bool intact;
    };
    // clang-format off
    const Case cases[] = {
        { 2, 17, 1,  7,  4, true},
        { 2, 17, 5, 70,  4, true},  // deletions whose lines are gone
        {-5, -1, 1,  7,  4, false}, // "-5 Files Tagged (-1 bytes)"
        { 1, 17, 1,  7,  4, false}, // fewer tags than tagged lines
        { 3, 17, 1,  7,  4, false}, // more
        { 2, 16, 1,  7,  4, false},
        { 2, 17, 0,  7,  4, false}, // fewer deletions than deleted lines
        { 2, 17, 1,  6,  4, false},
        { 2, 17, 1,  7, -1, false}, // no count is negative
    };
    // clang-format on
    for (const Case& c : cases) {
        Counters counters = someCounters;
        counters[0] = c.dirs;
        counters[7] = c.tagged;
        counters[8] = c.taggedBytes;
        counters[9] = c.deleted;
        counters[10] = c.deletedBytes;
        EXPECT_EQ(contents::read(contents::write(lines, counters)).intact, c.intact)
            << c.tagged << " " << c.taggedBytes << " " << c.deleted << " " << c.deletedBytes << " "
            << c.dirs;
    }
}

// Sizes near 2^63 whose sum wraps modulo 2^64 to a small number: a counter
// equal to the wrapped sum must not make the file pass.
TEST(ContentsFileTest, ByteSumsPastSixtyFourBitsAreDamage) {
    const std::string most = std::to_string(INT64_MAX);
    auto entry = [](char mark, const std::string& size) {
        return std::string(1, mark) + " 1-Jan-2001 00:00:00 " + size + " - C:\\F";
    };
    struct Case {
        const char* what;
        char mark;
        std::vector<std::string> sizes;
        int64_t counted; // the tagged or deleted bytes counter
        bool intact;
    };
    // clang-format off
    const Case cases[] = {
        {"tags adding up to 2^63 - 1",       '*', {most},            INT64_MAX, true},
        {"tags wrapping to 3",               '*', {most, most, "5"}, 3,         false},
        {"tags one past 2^63 - 1",           '*', {most, "1"},       INT64_MAX, false},
        {"deletions adding up to 2^63 - 1",  'D', {most},            INT64_MAX, true},
        {"deletions wrapping to 3",          'D', {most, most, "5"}, 3,         false},
        {"deletions wrapping, more counted", 'D', {most, most, "5"}, 1000,      false},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<std::string> lines{"/* Group 1 */"};
        for (const std::string& size : c.sizes)
            lines.push_back(entry(c.mark, size));
        Counters counters = someCounters;
        const bool tags = c.mark == '*';
        counters[tags ? 7 : 9] = static_cast<int64_t>(c.sizes.size());
        counters[tags ? 8 : 10] = c.counted;
        EXPECT_EQ(contents::read(contents::write(lines, counters)).intact, c.intact) << c.what;
    }
}

TEST(ContentsFileTest, AHighHalfChangeOfAByteCounterIsSeen) {
    const std::vector<std::string> lines{"/* a */", "/* b */", "/* c */"};
    Counters counters = someCounters;
    counters[10] = 7;
    std::string file = contents::write(lines, counters);
    const std::string low = "\n7\n###";
    const std::string high = "\n" + std::to_string(7 + (1LL << 32)) + "\n###";
    file.replace(file.find(low), low.size(), high);
    EXPECT_FALSE(contents::read(file).intact);
}

TEST(ContentsFileTest, LineEndsOfOtherSystemsReadTheSame) {
    const auto lines = awkwardLines();
    const std::string file = contents::write(lines, awkwardCounters);
    std::string crlf;
    for (char c : file) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const contents::ReadResult back = contents::read(crlf);
    ASSERT_TRUE(back.intact);
    EXPECT_EQ(back.lines, lines);
    // An editor's extra line end, or an end-of-file mark, loses nothing.
    EXPECT_TRUE(contents::read(file + "\n").intact);
    EXPECT_TRUE(contents::read(crlf + "\x1a").intact);
}

} // namespace
