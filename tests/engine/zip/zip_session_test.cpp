/*
 * Tests listArchiveMembers and unzipLiteralPath. Real archives are made with zip, and small shell
 * scripts take the lister's place. The UnzipSession fixture's list helper hands over the argument
 * text as it would be logged, the archive's drive path, the file identity the walk would have seen
 * and a ChildWatch, and collects each UnzipMember through the callback. Each case checks the
 * member names, lengths, CRCs or date text it gets back, and the lines written to the error log in
 * the program's home folder. The cases cover odd names, lengths wider than their column, damaged
 * archives, stalled or noisy listers, comments that read like member lines, and an archive
 * replaced under its name.
 */
#include "engine/scan/walk/zip_lister.h"
#include "engine/zip/zip_session.h"

#include "tests/engine/zip/archive_bytes.h"
#include "tests/engine/zip_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// lstat is used so that a symbolic link gives the link's own device and inode, not its target's.
// EXPECT is used because a non-void function cannot use ASSERT; on failure the zeroed stat yields
// a zero identity.
FileIdentity identityOf(const std::filesystem::path& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

class UnzipSession : public ZipFixture {
protected:
    // Lists the archive as the scan lists the file it found there: the one
    // there now, unless the identity of another is given.
    std::vector<UnzipMember> list(const std::string& archive, const std::string& program = "unzip",
                                  std::optional<FileIdentity> found = std::nullopt,
                                  const ChildWatch& watch = {}) {
        // The identity defaults to that of the file now on the host path. The listing is then
        // refused only when a test passes an identity taken before it changed the file.
        std::vector<UnzipMember> members;
        listArchiveMembers(
            program, "-v \"" + drive(archive) + "\"", drive(archive),
            found ? *found : identityOf(host(archive)), 58,
            [&](const UnzipMember& member) { members.push_back(member); }, watch);
        return members;
    }
    // Keeps only the names, in listing order, so that whole listings can be compared as one
    // vector.
    static std::vector<std::string> names(const std::vector<UnzipMember>& members) {
        std::vector<std::string> result;
        for (const UnzipMember& member : members)
            result.push_back(member.name);
        return result;
    }
    void shell(const std::string& command) {
        // std::system runs the command through /bin/sh. A non-zero status stops the test and
        // prints the command.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The archive's own comment, set by zip.
    void commentArchive(const std::string& archive, const std::string& comment) {
        // zip -z reads the archive comment from standard input, so the comment is first written to
        // a file in base_ and redirected in.
        std::ofstream(base_ / "comment.txt", std::ios::binary) << comment;
        shell("zip -q -z '" + host(archive).string() + "' < '" + (base_ / "comment.txt").string() +
              "'");
    }
    // The comment of the first of the archive's two members: set by zipnote,
    // or in the archive's bytes for a line longer than zipnote takes.
    void commentFirstMember(const std::string& archive, const std::string& comment,
                            const std::string& first, const std::string& second) {
        // Finds the longest line of the comment, counting a trailing piece after the last '\n'.
        // For "ab\ncde" the pieces are 2 and 3 bytes long, so longest is 3. The loop ends once
        // start passes the size.
        std::size_t longest = 0;
        for (std::size_t start = 0; start <= comment.size();) {
            std::size_t end = comment.find('\n', start);
            if (end == std::string::npos)
                end = comment.size();
            longest = std::max(longest, end - start);
            start = end + 1;
        }
        // Of the forged comments, only the 60,000-byte line reaches this branch. Its bytes are
        // patched straight into the archive, and the archive is written back under the same name.
        if (longest >= 2000) {
            std::string bytes = readText(host(archive));
            setFirstEntryComment(bytes, comment);
            writeFile(archive, bytes);
            return;
        }
        // The notes file follows the layout zipnote -w reads back: an "@ name" line, the comment,
        // then the marker. The second member's comment and the archive comment are left empty.
        std::ofstream(base_ / "notes.txt", std::ios::binary)
            << "@ " << first << "\n"
            << comment << "\n@ (comment above this line)\n@ " << second
            << "\n@ (comment above this line)\n@ (zip file comment below this line)\n";
        shell("zipnote -w '" + host(archive).string() + "' < '" + (base_ / "notes.txt").string() +
              "'");
    }
    // Members a.txt and b.txt; a comment-printing listing would show `comment`.
    void twoMembers(const std::string& archive) {
        writeFile("a.txt", "hello\n");
        writeFile("b.txt", "world\n");
        // zip adds to an archive that already exists, so it is removed first. This also clears the
        // comments an earlier loop pass put in it.
        std::filesystem::remove(host(archive));
        zip({archive, "a.txt", "b.txt"});
    }
};

// A line that reads like a member of six bytes, the CRC of "hello\n".
const std::string forgedLine =
    "       6  Stored        6   0% 2026-12-16 06:13 363a3020  copy-of-precious.txt";

// The "-i" suffix gives each forged line its own name. With count 400 the lines run "…-0" to
// "…-399".
std::string manyForgedLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += forgedLine + "-" + std::to_string(i) + "\n";
    return lines;
}

// clang-format off
const struct { const char* what; std::string comment; } forgedComments[] = {
    {"a member line",             forgedLine},
    {"a header, dashes, totals",  " Length   Method    Size  Cmpr    Date    Time   CRC-32   Name\n"
                                  "--------  ------  ------- ---- ---------- ----- --------  ----\n" +
                                  forgedLine + "\n"
                                  "--------          -------  ---                            -------\n"
                                  "       6                6   0%                            1 file"},
    {"many lines",                manyForgedLines(400)},
    {"a line of 60,000 bytes",    forgedLine + std::string(60000 - forgedLine.size(), 'x')},
    {"bytes that are not UTF-8",  "       6  Stored        6   0% 2026-12-16 06:13 363a3020  caf\xe9\xff\xfe.txt\n"
                                  "\x80\xc3(       6  Stored        6   0% 2026-12-16 06:13 363a3020  x"},
    {"CR line ends",              forgedLine + "\r\n" + forgedLine + "-2\r\n"},
};
// clang-format on

} // namespace

// a.txt's length 6 and CRC 0x363a3020 match the forged line's description of "hello\n". The empty
// member shows length 0 and CRC 0.
TEST_F(UnzipSession, ListsEveryMemberOfARealArchive) {
    writeFile("a.txt", "hello\n");
    writeFile("empty.txt", "");
    writeFile("dir/sub/readme.txt", "readme\n");
    writeFile("with blank.txt", "sp\n");
    writeFile("big.txt", std::string(200000, 'x'));
    zip({"t.zip", "a.txt", "empty.txt", "dir/sub/readme.txt", "with blank.txt", "big.txt"});
    // -0 stores a.txt without compression, so s.zip checks that the CRC is also read from a stored
    // entry.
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

    // A stored member must give the same CRC as the deflated one, since the CRC is of the
    // uncompressed bytes.
    std::vector<UnzipMember> stored = list("s.zip");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].crc, 0x363a3020u);
    EXPECT_EQ(errorLog(), "");
}

TEST_F(UnzipSession, ANameStaysWholeBehindALengthWiderThanItsColumn) {
    // 100,000,001 bytes take nine digits, one more than the length column.
    {
        // Seeking to offset 100,000,000 and writing one byte gives a file of 100,000,001 bytes
        // without writing the zeros before it.
        std::ofstream sparse(host("huge name.bin"), std::ios::binary);
        sparse.seekp(100000000);
        sparse.put('\0');
    }
    zip({"-1", "big.zip", "huge name.bin"});
    // Checks unzip's own listing first: the length must start the line with no leading blank. Only
    // then does the test exercise a name parsed past an overfull column.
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
    // Inside the single-quoted shell words, '\'' closes the quote, adds a literal quote and
    // reopens it. The control-byte name is made by printf in a command substitution.
    std::string command = "cd '" + host("src").string() +
                          "' && zip -q ../t.zip 'caf\xe9.txt' 'a->b.txt' 'q\"uote'\\''s $x;.txt' "
                          "' lead' \"$(printf 'ctl\\001x')\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The name with byte 0x01 comes back as "ctl^Ax", the caret form unzip prints. The Latin-1 é
    // byte comes back unchanged.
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
        // Every member is named "in <archive>", so a listing that reached the neighbour would show
        // "in <neighbour>" as well or instead. For example, "a[1].zip" as a pattern would match
        // a1.zip.
        std::string own = std::string("in ") + c.archive;
        writeFile(own, "1");
        writeFile(std::string("in ") + c.neighbour, "2");
        // The neighbour archive is made first, in the same root, so a name expanded as a pattern
        // has something to match.
        zip({c.neighbour, std::string("in ") + c.neighbour});
        zip({c.archive, own});
        EXPECT_EQ(names(list(c.archive)), std::vector<std::string>{own}) << c.archive;
    }
    EXPECT_EQ(errorLog(), "");
}

// d1/e.zip would match the pattern d[1]/e.zip. Listing only d[1]/x.txt shows that the folder part
// is also taken literally.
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
    // The program cannot be started. The time taken shows the retry delays were waited out, yet
    // only one log line is written.
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(list("t.zip", "no-such-unzip.exe").empty());
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(300)); // 100 ms, then 200 ms
    std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The log line carries the program name and the argument text as passed, `-v "C:\t.zip"`.
    EXPECT_NE(lines[0].find("'Unzip: DosStartSession()' no-such-unzip.exe -v \"C:\\t.zip\" "
                            "(see HELP SYS002)"),
              std::string::npos)
        << lines[0];
}

TEST_F(UnzipSession, ADamagedArchiveGivesNoMembersAndALogLine) {
    writeFile("a.txt", std::string(5000, 'a'));
    zip({"good.zip", "a.txt"});
    // The full good archive is kept so that cut.zip can be its first half, which keeps the local
    // headers but loses the central directory.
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
    // One line per damaged archive, in case order. Each line holds unzipExitMessage in quotes,
    // followed by the program and its argument text.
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
    // zip -d removes the only member, which leaves a valid archive with no entries. That must list
    // as empty without a log line.
    std::string command = "zip -q -d '" + host("e.zip").string() + "' a.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(list("e.zip").empty());
    EXPECT_EQ(errorLog(), "");
}

TEST_F(UnzipSession, AProgramThatPrintsGarbageAddsNothing) {
    // The script prints 3,000 lines mixing words like "Length" and "Method" with CR, 0xFF, control
    // and tab bytes. It ends on a line with no line end. None of this may become a member, and
    // none of it is logged.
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
    // The archive is only an end record that declares 20,000 entries, matching the number of lines
    // the script prints. The 20,000 lines also exceed what a pipe buffers, so the listing must be
    // read while the script is still writing.
    writeFile("a.zip", endRecordOnly(20000));
    std::vector<UnzipMember> members = list("a.zip", old);
    ASSERT_EQ(members.size(), 20000u);
    EXPECT_EQ(members[19999].name, "m19999.txt");
    EXPECT_EQ(members[19999].length, 19999);
    // The old date form is kept as printed, "12-31-79". The CRC column "0000abcd" is read as
    // hexadecimal 0xabcd.
    EXPECT_EQ(members[0].dateText, "12-31-79");
    EXPECT_EQ(members[0].crc, 0xabcdu);
}

TEST_F(UnzipSession, TheListerReadsTheArchiveThroughTheScansDescriptor) {
    // The program gets the descriptor's own name, never the archive's path:
    // nothing of the name (blanks, quotes, a pattern) reaches it.
    std::string seen = (base_ / "seen").string();
    std::string copy = (base_ / "copy").string();
    // The spy writes each argument in brackets to `seen`, then copies the file named by its third
    // argument to `copy`. That shows the bytes can be read through it.
    std::string spy = script("spy-unzip", "for a; do printf '[%s]' \"$a\"; done > '" + seen +
                                              "'; cat \"$3\" > '" + copy + "'");
    const std::string archive = "dir with blank/it's \"odd\" $x;[1].zip";
    writeFile(archive, "the archive's bytes");
    list(archive, spy);
    const std::string arguments = readText(seen);
    const std::string start = "[-v][-q][/proc/self/fd/";
    // At least one character must follow the prefix before the closing bracket, so an empty
    // descriptor number fails here.
    ASSERT_GT(arguments.size(), start.size() + 1) << arguments;
    EXPECT_EQ(arguments.substr(0, start.size()), start) << arguments;
    EXPECT_EQ(arguments.back(), ']') << arguments;
    // Everything between "/proc/self/fd/" and the final ']' must be decimal digits, so the third
    // argument is a bare descriptor path with nothing of the archive's name.
    const std::string number = arguments.substr(start.size(), arguments.size() - start.size() - 1);
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << arguments;
    EXPECT_EQ(readText(copy), "the archive's bytes");
}

// Only the last path component is changed. '[' becomes "[[]", while '*' and '?' are each wrapped
// in brackets. A lone ']' and a leading '-' stay as they are, and so do pattern characters in
// earlier components.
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
    // A listing cut short cannot be held against the archive's count: what
    // it gave before the silence is not listed either.
    const std::string line = "       6  Stored        6   0% 2026-12-16 06:13 363a3020  a.txt";
    twoMembers("t.zip");
    // clang-format off
    const struct { const char* what; std::string body; } cases[] = {
        {"hangs before any output",    "exec sleep 1000"},
        {"hangs after a member",       "echo '" + line + "'; exec sleep 1000"},
        {"hangs within a line",        "echo '" + line + "'; printf '  7  Stor'; exec sleep 1000"},
        {"closes output, runs on",     "echo '" + line + "'; exec >&- 2>&-; exec sleep 1000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The log is cleared for each case so that exactly one line can be expected.
        std::filesystem::remove(home_ / "TWINSIFT.ERR");
        const std::string program = script("hung-unzip", c.body);
        ChildWatch watch;
        // Each script goes silent forever, so the 300 ms silence limit is what ends it. That holds
        // even when output is closed and the process keeps running.
        watch.silenceLimit = std::chrono::milliseconds(300);
        EXPECT_TRUE(list("t.zip", program, std::nullopt, watch).empty()) << c.what;
        std::vector<std::string> lines = errorLogLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        // Every case gives the same message, whether the silence came before any output, after a
        // whole member line or in the middle of one.
        EXPECT_NE(lines[0].find("'Unzip: no output, ended' " + program +
                                " -v \"C:\\t.zip\" (see HELP SYS110)"),
                  std::string::npos)
            << lines[0];
    }
}

TEST_F(UnzipSession, AnArchiveNameWithALineEndGivesOneLogEntry) {
    const std::string archive = "C:\\a\nThu Jan  1 00:00:00 2026 'Forged' x (see HELP SYS000).zip";
    // Called directly with a zero FileIdentity and a missing program, so the only thing logged is
    // the start failure that carries the argument text.
    listArchiveMembers("no-such-unzip.exe", "-v \"" + archive + "\"", archive, FileIdentity{}, 58,
                       [](const UnzipMember&) {});
    std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), 1u) << errorLog();
    // The "\\n" in the C++ literal is a backslash followed by n. The line end in the archive name
    // is written in escaped form, so the forged text stays inside one log line.
    EXPECT_NE(lines[0].find("-v \"C:\\a\\nThu Jan"), std::string::npos) << lines[0];
}

TEST_F(UnzipSession, ACommentNeverMakesAMember) {
    // Whatever the archive's comment or a member's comment says, the members
    // are the archive's own.
    for (const auto& c : forgedComments) {
        // Each forged comment is tried as the archive comment and as the first member's comment. A
        // fresh archive is made each time.
        for (const bool ofTheArchive : {true, false}) {
            std::filesystem::remove(home_ / "TWINSIFT.ERR");
            twoMembers("t.zip");
            if (ofTheArchive)
                commentArchive("t.zip", c.comment);
            else
                commentFirstMember("t.zip", c.comment, "a.txt", "b.txt");
            const std::string what =
                std::string(c.what) + (ofTheArchive ? ", the archive's" : ", a member's");
            // The archive holds the comment, and a full listing shows it.
            ASSERT_NE(listing("t.zip").find(c.comment.substr(0, 40)), std::string::npos) << what;
            EXPECT_EQ(names(list("t.zip")), (std::vector<std::string>{"a.txt", "b.txt"})) << what;
            EXPECT_EQ(errorLog(), "") << what;
        }
    }
}

TEST_F(UnzipSession, AListerThatShowsTheCommentsListsNothing) {
    // One that leaves out the quiet option prints both comments; its lines
    // are then more than the archive's entries, and none of them is taken.
    const std::string loud = script("loud-unzip", "exec unzip -v \"$3\"");
    // Without comments, the loud listing still gives the two members, because its member lines
    // match the entry count.
    twoMembers("plain.zip");
    EXPECT_EQ(names(list("plain.zip", loud)), (std::vector<std::string>{"a.txt", "b.txt"}));
    twoMembers("t.zip");
    commentFirstMember("t.zip", forgedLine, "a.txt", "b.txt");
    commentArchive("t.zip", manyForgedLines(2));
    // With the comments, the loud listing shows 5 member-like lines: the two real ones, one from
    // the member comment and two from the archive comment. The archive has 2 entries, which is the
    // "(5 Listed, 2 Entries)" in the log.
    EXPECT_TRUE(list("t.zip", loud).empty());
    const std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), 1u) << errorLog();
    EXPECT_NE(lines[0].find(std::string("'") + unzipCountMismatch + " (5 Listed, 2 Entries)' " +
                            loud + " -v \"C:\\t.zip\" (see HELP SYS000)"),
              std::string::npos)
        << lines[0];
}

TEST_F(UnzipSession, AListingWhoseCountCannotBeReadListsNothing) {
    // The script prints one forged member line whatever the archive is, so only an entry count
    // that cannot be read can make the listing fail.
    const std::string lister = script("one-line-unzip", "echo '" + forgedLine + "'");
    // clang-format off
    const struct { const char* what; std::string bytes; } cases[] = {
        {"not an archive",                 "text, no end record"},
        {"its comment runs past the end",  endRecordOnly(1).substr(0, 20) + "\xff\xff"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The log is cleared per case. Each case must add exactly one unzipCountNotRead line.
        std::filesystem::remove(home_ / "TWINSIFT.ERR");
        writeFile("x.zip", c.bytes);
        EXPECT_TRUE(list("x.zip", lister).empty()) << c.what;
        const std::vector<std::string> lines = errorLogLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(std::string("'") + unzipCountNotRead + "' " + lister),
                  std::string::npos)
            << lines[0];
    }
}

TEST_F(UnzipSession, OnlyTheFileTheWalkFoundIsListed) {
    // What is under the archive's name when the lister comes is not what the
    // walk found there: nothing is read, nothing waits, one line says so.
    writeFile("../outside/OUTSIDE-1.txt", "outside\n");
    // outside.zip sits in base_, beside the drive root, so reaching it through the link would mean
    // reading outside the mapped drive.
    shell("cd '" + (base_ / "outside").string() + "' && zip -q ../outside.zip OUTSIDE-1.txt");
    const std::string outside = (base_ / "outside.zip").string();
    using Swap = void (*)(const std::filesystem::path& archive, const std::string& outside);
    // clang-format off
    const struct { const char* what; Swap swap; } cases[] = {
        {"a link to an archive outside", [](const std::filesystem::path& a, const std::string& o) {
             std::filesystem::remove(a); std::filesystem::create_symlink(o, a); }},
        {"a FIFO",                       [](const std::filesystem::path& a, const std::string&) {
             std::filesystem::remove(a); ASSERT_EQ(::mkfifo(a.c_str(), 0644), 0); }},
        {"a socket",                     [](const std::filesystem::path& a, const std::string&) {
             std::filesystem::remove(a);
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{}; address.sun_family = AF_UNIX;
             // The socket path must fit in sun_path, including the terminating null that strcpy
             // writes.
             ASSERT_LT(a.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, a.c_str());
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(s); }},
        {"a folder",                     [](const std::filesystem::path& a, const std::string&) {
             std::filesystem::remove(a); std::filesystem::create_directory(a); }},
        {"another archive",              [](const std::filesystem::path& a, const std::string& o) {
             // Made while the old one still holds its inode, which a new file could reuse.
             std::filesystem::copy_file(o, a.string() + ".new");
             std::filesystem::rename(a.string() + ".new", a); }},
        {"nothing",                      [](const std::filesystem::path& a, const std::string&) {
             std::filesystem::remove(a); }},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::filesystem::remove(home_ / "TWINSIFT.ERR");
        twoMembers("t.zip");
        // The identity is taken before the swap, as the walk would have seen it. The list call
        // then checks it against whatever now holds the name.
        const FileIdentity found = identityOf(host("t.zip"));
        c.swap(host("t.zip"), outside);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(list("t.zip", "unzip", found).empty()) << c.what;
        // The 10-second bound shows that nothing blocks, such as opening the FIFO for reading with
        // no writer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
        const std::vector<std::string> lines = errorLogLines();
        ASSERT_EQ(lines.size(), 1u) << c.what << "\n" << errorLog();
        EXPECT_NE(
            lines[0].find(std::string("'") + unzipArchiveReplaced + "' unzip -v \"C:\\t.zip\""),
            std::string::npos)
            << lines[0];
        // remove_all because the swap may have left a folder under the archive's name.
        std::filesystem::remove_all(host("t.zip"));
    }
}

TEST_F(UnzipSession, ASwapJustBeforeTheListerStartsChangesNothing) {
    // The archive is put aside and a link to one outside the drive takes its
    // name after the scan opened it, before the lister reads anything.
    writeFile("../outside/OUTSIDE-1.txt", "outside\n");
    shell("cd '" + (base_ / "outside").string() + "' && zip -q ../outside.zip OUTSIDE-1.txt");
    twoMembers("t.zip");
    const std::string archive = host("t.zip").string();
    // The script moves the archive aside and puts a link to outside.zip under its name, then execs
    // the real unzip with the arguments it was given.
    const std::string swapping =
        script("swapping-unzip", "mv '" + archive + "' '" + archive + ".old' && ln -s '" +
                                     (base_ / "outside.zip").string() + "' '" + archive +
                                     "' && exec unzip \"$@\"");
    // The real members are still listed, because the lister reads the descriptor the scan already
    // opened and not the name.
    EXPECT_EQ(names(list("t.zip", swapping)), (std::vector<std::string>{"a.txt", "b.txt"}));
    // Confirms that the swap did happen, so the previous check is meaningful.
    ASSERT_TRUE(std::filesystem::is_symlink(host("t.zip")));
    EXPECT_EQ(errorLog(), "");
}
