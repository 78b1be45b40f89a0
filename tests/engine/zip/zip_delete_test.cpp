/*
 * Checks deleting an archive member by running a zip program through zipDeleteCommand and runZip,
 * and reads the result back through unzip's listing. The fixture's remove builds the command from
 * the archive's drive-style name and its host paths. It runs the program so that it writes a new
 * archive beside the old one, then renames the new archive over the input. members then reads the
 * names from the listing. Further tests cover names that look like patterns or options, output cut
 * at a length, a missing program, a silent program, and the logged argument form against the one
 * passed.
 */
#include "engine/zip/zip_delete.h"

#include "tests/engine/zip_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ZipDelete : public ZipFixture {
protected:
    // The member names that unzip lists, in order.
    std::vector<std::string> members(const std::string& archive) {
        // Only lines between the first dashed rule and the next count. The name starts at column
        // 58, so a line of 58 characters or fewer adds nothing, and the totals line after the
        // second rule is skipped.
        std::vector<std::string> names;
        std::string text = listing(archive);
        std::size_t start = 0;
        bool inside = false;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            // With no newline left, find gives npos, substr takes the rest, and start jumps to the
            // end, so that last line is the final one read.
            start = end == std::string::npos ? text.size() : end + 1;
            if (line.rfind("--------", 0) == 0) {
                inside = !inside;
                continue;
            }
            if (inside && line.size() > 58)
                names.push_back(line.substr(58));
        }
        return names;
    }

    // The zip program writes the archive without the member beside the old
    // one, which then takes its place.
    std::string remove(const std::string& archive, const std::string& member,
                       const std::string& program = "zip.exe", std::size_t length = 1023) {
        const std::string input = host(archive).string();
        const std::string output = input + ".new.zip";
        // drive(archive) is the name written to the log (C:\t.zip in the missing-program test),
        // while input and output are the host paths the program actually opens.
        ZipCommand command = zipDeleteCommand(drive(archive), member, input, output);
        std::string said = runZip(program, command.arguments, command.argumentText, length);
        std::error_code ignored;
        // The rename's error is dropped. When no new archive was written, as with a missing
        // program, the old archive stays, and the later member checks rely on that.
        std::filesystem::rename(output, input, ignored);
        return said;
    }
};

} // namespace

TEST_F(ZipDelete, DeletesOneMemberAndReturnsTheOutput) {
    writeFile("a.txt", "a");
    writeFile("b.txt", "b");
    zip({"t.zip", "a.txt", "b.txt"});
    std::string output = remove("t.zip", "a.txt");
    EXPECT_NE(output.find("deleting: a.txt"), std::string::npos) << output;
    EXPECT_EQ(members("t.zip"), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(errorLog(), "");
}

TEST_F(ZipDelete, AMissingMemberGivesAWarning) {
    writeFile("a.txt", "a");
    zip({"t.zip", "a.txt"});
    std::string output = remove("t.zip", "nonexistent.txt");
    EXPECT_TRUE(output.find("warning") != std::string::npos ||
                output.find("error") != std::string::npos)
        << output;
    EXPECT_EQ(members("t.zip"), std::vector<std::string>{"a.txt"});
}

TEST_F(ZipDelete, AMemberNameIsNeverAPatternOrAnOption) {
    // Every name is a member of its own; deleting it must leave all the others.
    const std::vector<std::string> odd = {"*.txt",      "a?.txt", "[ab].txt",  "a]b",
                                          "-d",         "-r",     " lead.txt", "trail ",
                                          "x\\*y",      "back\\", "@list",     "q\"uote's $x;.txt",
                                          "caf\xe9.txt"};
    // These plain names are ones a pattern or escape reading of the odd names would also hit:
    // "*.txt" would take a.txt, "a?.txt" would take a1.txt, "[ab].txt" would take a.txt and b.txt.
    std::vector<std::string> all = {"a1.txt", "a.txt", "b.txt", "ab", "x\\ay", "xay"};
    all.insert(all.end(), odd.begin(), odd.end());
    for (const std::string& name : all)
        writeFile("src/" + name, name);
    // zip reads the names from its input with -@, as they are
    std::string list;
    for (const std::string& name : all)
        list += name + "\n";
    writeFile("names.txt", list);
    // Changing into src keeps directories out of the stored names, and -nw stops zip from
    // expanding wildcards in the names it reads.
    std::string command =
        "cd '" + host("src").string() + "' && zip -q -nw ../t.zip -@ < ../names.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Every name must be its own member before any delete, or the checks below would prove
    // nothing.
    ASSERT_EQ(members("t.zip").size(), all.size());

    std::vector<std::string> left = all;
    for (const std::string& name : odd) {
        std::string output = remove("t.zip", name);
        // Both lists are sorted before comparing, so only which members remain is checked, not
        // their order.
        left.erase(std::find(left.begin(), left.end(), name));
        std::vector<std::string> now = members("t.zip");
        std::sort(now.begin(), now.end());
        std::vector<std::string> expected = left;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(now, expected) << "after deleting [" << name << "]: " << output;
    }
}

TEST_F(ZipDelete, TheOutputIsCutAtTheGivenLengthAndTheRestDrained) {
    std::string chatty = script("chatty-zip", "head -c 3000000 /dev/zero | tr '\\0' w; echo end");
    // The script writes 3,000,000 bytes; only 100 come back, and the call must still return, so
    // the rest is read and dropped.
    std::string output = runZip(chatty, {"-d", "x", "y"}, "-d \"x\" \"y\"", 100);
    EXPECT_EQ(output, std::string(100, 'w'));
    EXPECT_EQ(runZip(chatty, {}, "", 0), "");
}

TEST_F(ZipDelete, AMissingProgramGivesNoOutputAndOneLogLine) {
    writeFile("a.txt", "a");
    zip({"t.zip", "a.txt"});
    // The program cannot start, so the output is empty. The one log line carries the program and
    // the argument text with the drive name.
    EXPECT_EQ(remove("t.zip", "a.txt", "no-such-zip.exe"), "");
    std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("'Zip: DosStartSession()' no-such-zip.exe -d \"C:\\t.zip\" \"a.txt\" "
                            "(see HELP SYS002)"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(members("t.zip"), std::vector<std::string>{"a.txt"});
}

// The real arguments hold host paths, --out, and -- before the member, so a name such as "-d"
// stays a name. The member is escaped through zipLiteralName, while argumentText keeps the drive
// name and the raw member in quotes.
TEST(ZipDeleteCommand, KeepsTheTextFormForTheLog) {
    const ZipCommand command = zipDeleteCommand(
        "C:\\D\\A.ZIP", "dir/*.txt", "/proc/self/fd/7/in.zip", "/proc/self/fd/7/out.zip");
    EXPECT_EQ(command.argumentText, "-d \"C:\\D\\A.ZIP\" \"dir/*.txt\"");
    EXPECT_EQ(command.arguments,
              (std::vector<std::string>{"-d", "/proc/self/fd/7/in.zip", "--out",
                                        "/proc/self/fd/7/out.zip", "--", "dir/\\*.txt"}));
}

// Only *, ?, [, ] and backslash get a backslash. Braces, tilde, @, a leading dash and non-ASCII
// bytes pass through unchanged.
TEST(ZipLiteralName, EscapesEveryPatternCharacter) {
    // clang-format off
    const struct { const char* name; const char* literal; } cases[] = {
        {"plain.txt",     "plain.txt"},
        {"*.txt",         "\\*.txt"},
        {"a?[b]",         "a\\?\\[b\\]"},
        {"back\\slash",   "back\\\\slash"},
        {"-d",            "-d"},
        {" {a,b} ~ @",    " {a,b} ~ @"},
        {"caf\xc3\xa9",   "caf\xc3\xa9"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(zipLiteralName(c.name), c.literal) << c.name;
}

TEST_F(ZipDelete, AZipThatFallsSilentIsEndedLoggedAndGivesNoOutput) {
    // The script prints one line and then never writes or exits, so only the watch can end it.
    std::string hung = script("hung-zip", "echo 'deleting: a.txt'; exec sleep 1000");
    ChildWatch watch;
    watch.silenceLimit = std::chrono::milliseconds(300);
    // Although a line was printed, a run ended for silence returns nothing and logs SYS110 with
    // the text form.
    EXPECT_EQ(runZip(hung, {"-d", "x", "y"}, "-d \"C:\\x\" \"y\"", 100, watch), "");
    std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(
        lines[0].find("'Zip: no output, ended' " + hung + " -d \"C:\\x\" \"y\" (see HELP SYS110)"),
        std::string::npos)
        << lines[0];

    // When a stop is requested, the run ends with no output and the log stays at its single line.
    watch.stopRequested = [] { return true; }; // stopped: nothing failed, nothing logged
    EXPECT_EQ(runZip(hung, {"-d", "x", "y"}, "", 100, watch), "");
    EXPECT_EQ(errorLogLines().size(), 1u);
}
