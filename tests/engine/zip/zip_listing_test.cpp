/*
 * Checks the listing side. PipeLineReader cuts a lister's output into lines as chunks arrive,
 * parseUnzipLine and parseUnzipListing turn "unzip -v" style lines into UnzipMember records, and
 * unzipNameColumnFor with setUnzipColumn chooses the name column, 58 for unzip or 61 for PKUNZIP.
 * A line counts as a member only when it has seven fields: length, method, size, ratio, date, time
 * and CRC. Names keep their bytes exactly, blanks and non-ASCII included. The last test swaps the
 * global settings holder, because setUnzipColumn reads zipView from it and stores the column
 * there.
 */
#include "engine/profile/settings_holder.h"
#include "engine/zip/zip_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> splitLines(const std::vector<std::string>& chunks, std::size_t length) {
    std::vector<std::string> lines;
    // Each line handed over holds at most length - 1 bytes. With length 4, "abcdefgh\n" gives
    // "abc", "def" and "gh\n".
    PipeLineReader reader(length, [&](const std::string& line) { lines.push_back(line); });
    for (const std::string& chunk : chunks)
        reader.feed(chunk);
    // endOfData hands over a last line with no newline. When nothing is stored, such as after only
    // CRs, it gives no line.
    reader.endOfData();
    return lines;
}

// The default of 58 is the name column used for unzip.
std::vector<UnzipMember> members(const std::string& listing, int column = 58) {
    std::vector<UnzipMember> found;
    parseUnzipListing(listing, column, [&](const UnzipMember& m) { found.push_back(m); });
    return found;
}

// What Debian's unzip 6.0 writes for "unzip -v".
const std::string debianListing =
    "Archive:  /tmp/t.zip\n"
    " Length   Method    Size  Cmpr    Date    Time   CRC-32   Name\n"
    "--------  ------  ------- ---- ---------- ----- --------  ----\n"
    "       6  Stored        6   0% 2026-12-16 06:13 363a3020  a.txt\n"
    "       0  Stored        0   0% 2026-12-16 06:13 00000000  empty.txt\n"
    "       7  Stored        7   0% 2026-12-16 06:13 16e490b3  dir/sub/readme.txt\n"
    "       3  Stored        3   0% 2026-12-16 06:13 661c9ff3  with blank.txt\n"
    "  100000  Defl:N   100020   0% 2026-12-16 06:13 6e6ce5e2  rand.bin\n"
    "150000000  Defl:N   145578 100% 1998-01-23 23:59 0061e3aa  bigfile\n"
    "--------          -------  ---                            -------\n"
    "150100016           245614   0%                            6 files\n";

} // namespace

TEST(PipeLineReader, CutsLinesAsTheListerReadsThem) {
    // clang-format off
    const struct { std::vector<std::string> chunks; std::size_t length; std::vector<std::string> lines; } cases[] = {
        {{"one\ntwo\n"},            512, {"one\n", "two\n"}},
        {{"cr\r\nlf\n"},            512, {"cr\n", "lf\n"}},              // CR dropped, LF kept
        {{"o", "ne\nt", "wo\n"},    512, {"one\n", "two\n"}},            // chunks split anywhere
        {{"no end"},                512, {"no end"}},                    // end of data ends the line
        {{"\n\n"},                  512, {"\n", "\n"}},                  // a blank line is not the end
        {{"abcdefgh\n"},              4, {"abc", "def", "gh\n"}},        // length - 1 per line
        {{"abc\n"},                   4, {"abc", "\n"}},
        {{"\r\r"},                  512, {}},                            // nothing stored: no line
        {{""},                      512, {}},
        {{std::string("a\0b\n", 4)}, 512, {std::string("a\0b\n", 4)}},  // bytes kept
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.chunks, c.length), c.lines) << c.chunks[0];
}

TEST(ParseUnzipLine, ReadsTheMembersOfTheRealListing) {
    std::vector<UnzipMember> found = members(debianListing);
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0].name, "a.txt");
    EXPECT_EQ(found[0].length, 6);
    EXPECT_EQ(found[0].dateText, "2026-12-16");
    EXPECT_EQ(found[0].timeText, "06:13");
    EXPECT_EQ(found[0].crc, 0x363a3020u);
    EXPECT_EQ(found[1].name, "empty.txt");
    EXPECT_EQ(found[1].length, 0);
    EXPECT_EQ(found[2].name, "dir/sub/readme.txt");
    EXPECT_EQ(found[3].name, "with blank.txt");
    EXPECT_EQ(found[4].length, 100000);
    EXPECT_EQ(found[4].crc, 0x6e6ce5e2u);
    // A length wider than its column pushes the line right; the name stays whole.
    EXPECT_EQ(found[5].name, "bigfile");
    EXPECT_EQ(found[5].length, 150000000);
    EXPECT_EQ(found[5].timeText, "23:59");
}

TEST(ParseUnzipLine, NamesKeepTheirBytes) {
    // The prefix is exactly 58 characters, so each name begins at column 58, and its leading or
    // trailing blanks show whether bytes are kept.
    const std::string prefix = "       1  Stored        1   0% 2026-12-16 06:13 8cdc1683  ";
    // clang-format off
    const std::string names[] = {
        " lead.txt", "trail ", "a->b.txt", "q\"uote's.txt", "caf\xc3\xa9.txt", "raw\xe9\xff",
        "*.txt", "-d", "two  blanks", "back\\slash", "1 2 3 4 5 6 7 8",
    };
    // clang-format on
    for (const std::string& name : names) {
        auto member = parseUnzipLine(prefix + name + "\n", 58);
        ASSERT_TRUE(member) << name;
        EXPECT_EQ(member->name, name);
    }
}

TEST(ParseUnzipLine, OnlyLinesWithAllSevenFieldsAreMembers) {
    // clang-format off
    const struct { const char* line; bool member; const char* name; } cases[] = {
        {"Archive:  /tmp/t.zip\n",                                                    false, ""},
        {" Length   Method    Size  Cmpr    Date    Time   CRC-32   Name\n",          false, ""},
        {"--------  ------  ------- ---- ---------- ----- --------  ----\n",          false, ""},
        {"  100016           100036   0%                            5 files\n",       false, ""},
        {"       6  Stored        6   0% 2026-12-16 06:13\n",                         false, ""},
        {"",                                                                          false, ""},
        {"\n",                                                                        false, ""},
        {"x 1 2 3 4 5 6 7\n",                                                         false, ""},
        {"1 Stored x 0% 01-01-80 00:00 0\n",                                          false, ""},
        // seven fields and nothing after them: a member without a name
        {"       6  Stored        6   0% 2026-12-16 06:13 363a3020\n",                true,  ""},
        {"       6  Stored        6   0% 2026-12-16 06:13 363a3020 \n",               true,  ""},
        {"1 a 2 b 3 c d  name\n",                                                     true,  "name"},
        // a number may stop inside a word, as "%ld" does; the rest is the next field
        {"1x 2 b c d e  name\n",                                                      true,  "name"},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto member = parseUnzipLine(c.line, 58);
        EXPECT_EQ(member.has_value(), c.member) << c.line;
        if (member && c.member) {
            EXPECT_EQ(member->name, c.name) << c.line;
        }
    }
}

// These cases read hex digits up to the first other character and allow a 0x prefix. "12zz" gives
// 0x12, and "zz" gives 0 while still counting as a member.
TEST(ParseUnzipLine, CrcIsHexadecimalOrZero) {
    // clang-format off
    const struct { const char* crc; uint32_t value; } cases[] = {
        {"cbf43926", 0xCBF43926u}, {"CBF43926", 0xCBF43926u}, {"0", 0}, {"zz", 0},
        {"12zz", 0x12}, {"0x1F", 0x1F}, {"ffffffff", 0xFFFFFFFFu},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto member = parseUnzipLine(std::string("1 m 1 0% 01-01-80 00:00 ") + c.crc + "  n", 58);
        ASSERT_TRUE(member) << c.crc;
        EXPECT_EQ(member->crc, c.value) << c.crc;
    }
}

TEST(ParseUnzipLine, PkunzipNamesStartAtTheirFixedColumn) {
    // PKUNZIP writes an attribute field after the CRC.
    std::string line = "    1234  DeflatN     567  54%  01-23-98  12:34  1a2b3c4d  --w-";
    // Padding to 61 puts the name exactly at PKUNZIP's column, past the attribute field, which
    // must not become part of the name.
    line.resize(61, ' ');
    line += "README.TXT\n";
    ASSERT_EQ(line.find("README"), 61u);
    auto member = parseUnzipLine(line, pkunzipNameColumn);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->name, "README.TXT");
    EXPECT_EQ(member->dateText, "01-23-98");
    // All seven fields are here plus one more, but the line ends before column 61.
    auto shortLine = parseUnzipLine("1 a 2 b 3 c d e\n", pkunzipNameColumn);
    ASSERT_TRUE(shortLine);
    EXPECT_EQ(shortLine->name, ""); // shorter than the column
}

TEST(ParseUnzipListing, ALongNameIsNotCut) {
    std::string name(3000, 'n');
    auto found =
        members("       1  Stored        1   0% 2026-12-16 06:13 8cdc1683  " + name + "\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, name);
}

TEST(ParseUnzipListing, GarbageGivesNoMembers) {
    std::string garbage;
    for (int i = 0; i < 2000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    garbage += "\n\r\n-----\n%ld %s\n";
    // Noise followed by lines that look like rules and format text still yields no member.
    EXPECT_TRUE(members(garbage).empty());
}

TEST(UnzipNameColumn, PkunzipInAnyCaseGivesColumn61) {
    // clang-format off
    const struct { const char* program; int column; } cases[] = {
        {"unzip.exe",                 58},
        {"",                          58},
        {"C:\\TOOLS\\PKUNZIP.EXE",    61},
        {"c:\\tools\\pkunzip.exe",    61},
        {"PkUnZip.Exe -x",            61},
        {"pkunzip",                   58},
        {"/usr/bin/unzip",            58},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(unzipNameColumnFor(c.program), c.column) << c.program;

    SettingsHolder settings;
    SettingsHolder* saved = settingsHolder;
    // setUnzipColumn works on the global holder, so a local one is put in its place for these
    // checks.
    settingsHolder = &settings;
    settings.zipView = "d:\\pkunzip.exe";
    setUnzipColumn();
    EXPECT_EQ(settings.unzipNameColumn, 61);
    settings.zipView = "unzip";
    setUnzipColumn();
    EXPECT_EQ(settings.unzipNameColumn, 58);
    // Restoring the pointer keeps later tests off this stack object, which is gone once the test
    // returns.
    settingsHolder = saved;
}
