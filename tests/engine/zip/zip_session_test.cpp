#include "engine/zip/zip_lister.h"
#include "engine/zip/zip_session.h"

#include "tests/engine/zip_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

class UnzipSession : public ZipFixture {
protected:
    std::vector<UnzipMember> list(const std::string& archive,
                                  const std::string& program = "unzip") {
        std::vector<UnzipMember> found;
        listArchiveMembers(program, "-v \"" + drive(archive) + "\"", drive(archive), 58,
                           [&](const UnzipMember& member) { found.push_back(member); });
        return found;
    }
    static std::vector<std::string> names(const std::vector<UnzipMember>& members) {
        std::vector<std::string> result;
        for (const UnzipMember& member : members)
            result.push_back(member.name);
        return result;
    }
};

} // namespace

TEST_F(UnzipSession, ListsEveryMemberOfARealArchive) {
    writeFile("a.txt", "hello\n");
    writeFile("empty.txt", "");
    writeFile("dir/sub/readme.txt", "readme\n");
    writeFile("with blank.txt", "sp\n");
    writeFile("big.txt", std::string(200000, 'x'));
    zip({"t.zip", "a.txt", "empty.txt", "dir/sub/readme.txt", "with blank.txt", "big.txt"});
    zip({"-0", "s.zip", "a.txt"});

    std::vector<UnzipMember> members = list("t.zip");
    EXPECT_EQ(names(members), (std::vector<std::string>{"a.txt", "empty.txt", "dir/sub/readme.txt",
                                                        "with blank.txt", "big.txt"}));
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(members[0].length, 6);
    EXPECT_EQ(members[0].crc, 0x363a3020u);
    EXPECT_EQ(members[1].length, 0);
    EXPECT_EQ(members[1].crc, 0u);
    EXPECT_EQ(members[4].length, 200000);

    std::vector<UnzipMember> stored = list("s.zip");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].crc, 0x363a3020u);
    EXPECT_EQ(errorLog(), "");
}

TEST_F(UnzipSession, ANameStaysWholeBehindALengthWiderThanItsColumn) {
    // 100,000,001 bytes take nine digits, one more than the length column.
    {
        std::ofstream sparse(host("huge name.bin"), std::ios::binary);
        sparse.seekp(100000000);
        sparse.put('\0');
    }
    zip({"-1", "big.zip", "huge name.bin"});
    ASSERT_NE(listing("big.zip").find("\n100000001 "), std::string::npos) << listing("big.zip");
    std::vector<UnzipMember> members = list("big.zip");
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, "huge name.bin");
    EXPECT_EQ(members[0].length, 100000001);
}

TEST_F(UnzipSession, NamesArriveAsTheListerShowsThem) {
    // Bytes that are not UTF-8 pass unchanged; control bytes are shown by
    // unzip in caret form, and the member is known by that name.
    for (const char* name : {"caf\xe9.txt", "a->b.txt", "q\"uote's $x;.txt", " lead", "ctl\x01x"})
        writeFile(std::string("src/") + name, "x");
    std::string command = "cd '" + host("src").string() +
                          "' && zip -q ../t.zip 'caf\xe9.txt' 'a->b.txt' 'q\"uote'\\''s $x;.txt' "
                          "' lead' \"$(printf 'ctl\\001x')\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(names(list("t.zip")),
              (std::vector<std::string>{"caf\xe9.txt", "a->b.txt", "q\"uote's $x;.txt", " lead",
                                        "ctl^Ax"}));
}

TEST_F(UnzipSession, AnArchiveNameIsNeverAPattern) {
    // Each archive holds one member named after it; a pattern in the name
    // would list its neighbours too, or instead.
    // clang-format off
    const struct { const char* archive; const char* neighbour; } cases[] = {
        {"a[1].zip", "a1.zip"},
        {"b*.zip",   "bx.zip"},
        {"c?.zip",   "cx.zip"},
        {"[d].zip",  "d.zip"},
        {"e[!x].zip", "ey.zip"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string own = std::string("in ") + c.archive;
        writeFile(own, "1");
        writeFile(std::string("in ") + c.neighbour, "2");
        zip({c.neighbour, std::string("in ") + c.neighbour});
        zip({c.archive, own});
        EXPECT_EQ(names(list(c.archive)), std::vector<std::string>{own}) << c.archive;
    }
    EXPECT_EQ(errorLog(), "");
}

TEST_F(UnzipSession, AFolderWithPatternCharactersIsOpenedAsItIs) {
    writeFile("d[1]/x.txt", "x");
    writeFile("d1/y.txt", "y");
    zip({"d[1]/e.zip", "d[1]/x.txt"});
    zip({"d1/e.zip", "d1/y.txt"});
    EXPECT_EQ(names(list("d[1]/e.zip")), std::vector<std::string>{"d[1]/x.txt"});
}

TEST_F(UnzipSession, AMissingProgramIsTriedTwiceAndLoggedOnce) {
    writeFile("a.txt", "a");
    zip({"t.zip", "a.txt"});
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(list("t.zip", "no-such-unzip.exe").empty());
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(300)); // 100 ms, then 200 ms
    std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'Unzip: DosStartSession()' no-such-unzip.exe -v \"C:\\t.zip\" "
                            "(see HELP SYS002)"),
              std::string::npos)
        << lines[0];
}

TEST_F(UnzipSession, ADamagedArchiveGivesNoMembersAndALogLine) {
    writeFile("a.txt", std::string(5000, 'a'));
    zip({"good.zip", "a.txt"});
    std::string whole = readText(host("good.zip"));
    // clang-format off
    const struct { const char* name; std::string content; } cases[] = {
        {"text.zip",  "this is not an archive\n"},
        {"empty.zip", ""},
        {"cut.zip",   whole.substr(0, whole.size() / 2)},
    };
    // clang-format on
    for (const auto& c : cases) {
        writeFile(c.name, c.content);
        EXPECT_TRUE(list(c.name).empty()) << c.name;
    }
    std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(std::string("'") + unzipExitMessage + "' unzip -v \"C:\\" +
                                cases[i].name + "\""),
                  std::string::npos)
            << lines[i];
}

TEST_F(UnzipSession, AnEmptyArchiveIsNoFailure) {
    writeFile("a.txt", "a");
    zip({"e.zip", "a.txt"});
    std::string command = "zip -q -d '" + host("e.zip").string() + "' a.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(list("e.zip").empty());
    EXPECT_EQ(errorLog(), "");
}

TEST_F(UnzipSession, AProgramThatPrintsGarbageAddsNothing) {
    std::string garbage = script(
        "garbage-unzip", "i=0; while [ $i -lt 3000 ]; do"
                         "  printf 'Length %%ld Method\\r\\n\\377\\001\\t-- 12 x\\n'; i=$((i+1));"
                         "done; printf 'no line end'");
    writeFile("a.zip", "x");
    EXPECT_TRUE(list("a.zip", garbage).empty());
    EXPECT_EQ(errorLog(), "");
}

TEST_F(UnzipSession, ReadsTheOldDateFormAndALongListing) {
    // An older lister: month-first two-digit years, and more output than a pipe holds.
    std::string old =
        script("old-unzip", "echo 'Archive:  x'; i=0; while [ $i -lt 20000 ]; do"
                            "  printf '%8d  Defl:N %8d  50%% 12-31-79 23:59 0000abcd  m%d.txt\\n'"
                            "    $i $i $i; i=$((i+1));"
                            "done");
    writeFile("a.zip", "x");
    std::vector<UnzipMember> members = list("a.zip", old);
    ASSERT_EQ(members.size(), 20000u);
    EXPECT_EQ(members[19999].name, "m19999.txt");
    EXPECT_EQ(members[19999].length, 19999);
    EXPECT_EQ(members[0].dateText, "12-31-79");
    EXPECT_EQ(members[0].crc, 0xabcdu);
}

TEST_F(UnzipSession, TheListerGetsTheHostPathAsOneArgument) {
    std::string seen = (base_ / "seen").string();
    std::string spy = script("spy-unzip", "for a; do printf '[%s]' \"$a\"; done > '" + seen + "'");
    writeFile("dir with blank/it's \"odd\" $x;.zip", "x");
    list("dir with blank/it's \"odd\" $x;.zip", spy);
    EXPECT_EQ(readText(seen), "[-v][" + host("dir with blank/it's \"odd\" $x;.zip").string() + "]");
}

TEST(UnzipLiteralPath, BracketsThePatternCharactersOfTheLastName) {
    // clang-format off
    const struct { const char* path; const char* literal; } cases[] = {
        {"/d/a.zip",          "/d/a.zip"},
        {"/d/a[1].zip",       "/d/a[[]1].zip"},
        {"/d/*?.zip",         "/d/[*][?].zip"},
        {"/d[1]/*/a].zip",    "/d[1]/*/a].zip"},
        {"/d/-x.zip",         "/d/-x.zip"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(unzipLiteralPath(c.path), c.literal) << c.path;
}

TEST_F(UnzipSession, AListerThatFallsSilentIsEndedAndLogged) {
    // What it listed before the silence stays listed; the cut line does not.
    const std::string line = "       6  Stored        6   0% 2026-12-16 06:13 363a3020  a.txt";
    // clang-format off
    const struct { const char* what; std::string body; size_t members; } cases[] = {
        {"hangs before any output",    "exec sleep 1000",                                          0},
        {"hangs after a member",       "echo '" + line + "'; exec sleep 1000",                      1},
        {"hangs within a line",        "echo '" + line + "'; printf '  7  Stor'; exec sleep 1000",  1},
        {"closes output, runs on",     "echo '" + line + "'; exec >&- 2>&-; exec sleep 1000",       1},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::filesystem::remove(home_ / "TWINSIFT.ERR");
        const std::string program = script("hung-unzip", c.body);
        ChildWatch watch;
        watch.silenceLimit = std::chrono::milliseconds(300);
        std::vector<UnzipMember> found;
        listArchiveMembers(
            program, "-v \"C:\\t.zip\"", "C:\\t.zip", 58,
            [&](const UnzipMember& member) { found.push_back(member); }, watch);
        EXPECT_EQ(found.size(), c.members) << c.what;
        std::vector<std::string> lines = errorLogLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("'Unzip: no output, ended' " + program +
                                " -v \"C:\\t.zip\" (see HELP SYS110)"),
                  std::string::npos)
            << lines[0];
    }
}

TEST_F(UnzipSession, AnArchiveNameWithALineEndGivesOneLogEntry) {
    const std::string archive = "C:\\a\nThu Jan  1 00:00:00 2026 'Forged' x (see HELP SYS000).zip";
    listArchiveMembers("no-such-unzip.exe", "-v \"" + archive + "\"", archive, 58,
                       [](const UnzipMember&) {});
    std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), 1u) << errorLog();
    EXPECT_NE(lines[0].find("-v \"C:\\a\\nThu Jan"), std::string::npos) << lines[0];
}
