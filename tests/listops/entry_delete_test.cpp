/*
 * Exercises the list's delete commands against real files on a temporary drive C:. The tests cover
 * single Del on a selected line, members of zip archives, batch deletes of tagged or untagged
 * lines, and paths that must not lead off the drive. Each test builds list lines from files it
 * creates, calls prepare, selects a line and runs deleteSelectedEntry or a batch list command on a
 * worker. It then checks the host files, the list text, the shared listCounters, DELETED.LOG and
 * TWINSIFT.ERR in the program home, and the recorded message boxes and tones. Archive deletes run
 * the real zip and unzip, or shell scripts put in settings.zipDelete and settings.zipView, so the
 * failure and hang paths can be driven. HeldQuestion blocks the worker at its first delete
 * question, so a test can change the selection or the settings before it answers.
 */
#include "delete_fixture.h"

#include "listops/entry_delete.h"

#include "engine/list/list_counters.h"
#include "engine/list/status_lines.h"
#include "tests/platform/ordinary_user.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace listtest;

namespace {

// Forty-eight copies of one byte make the frame's top and bottom rows; the text between the side
// bytes of each framed line is also 48 characters wide, so the rows line up.
const std::string rule48(48, '\xCD');
// The five framed lines and the empty line after them, in code page 437.
const std::string logHeader = "\xC9" + rule48 + "\xBB\n" +
                              "\xBA Twinsift V2.50 Deletion Log File               \xBA\n"
                              "\xBA Each Entry Contains The Date The File          \xBA\n"
                              "\xBA Was Deleted, Followed By The Size And File Path\xBA\n" +
                              "\xC8" + rule48 + "\xBC\n\n";

// size13 is the size right-aligned in 13 characters with thousands commas: 5 becomes twelve blanks
// then "5", and 1234567 becomes four blanks then "1,234,567". "<date>" stands where withoutDates
// replaced the asctime date.
std::string logEntry(const std::string& size13, const std::string& path) {
    return "<date> " + size13 + " Bytes Deleted \"" + path + "\"\n\n";
}

// Fixture for one Del at a time on a selected line, with the deletes and logs set up by
// DeleteFixture.
class SingleDelete : public DeleteFixture {
protected:
    // Del on the line: an archive member's delete runs on a list worker.
    void deleteLine(int line) {
        // deleteSelectedEntry acts on whichever line is selected, so selecting -1, a header or an
        // empty line drives the paths that refuse without touching a file.
        list.select(line);
        deleteSelectedEntry(work());
        // Waiting for the worker before anything is checked keeps the checks on files, lines and
        // counters from racing a delete still in progress.
        EXPECT_TRUE(workerEnded());
    }
};

} // namespace

// Mark mode (entryDelete 0) keeps the line and puts 'D' in its first column; the deleted line was
// tagged, so its tag leaves the tagged counters.
TEST_F(SingleDelete, MarkModeDeletesTheFileMarksTheLineAndLogsIt) {
    const Lines lines = {"/* banner */", "/* Group 1 (1 - 2) */", file("A/one.txt", "hello", '*'),
                         file("B/two.txt", "hello"), file("B/big.txt", std::string(1234567, 'x'))};
    prepare(lines);
    deleteLine(2);
    EXPECT_FALSE(fs::exists(host("A/one.txt")));
    EXPECT_TRUE(fs::exists(host("B/two.txt")));
    // Only the first character changes: the '*' tag becomes 'D' and the rest of the line, with
    // date, size and path, stays as the scan wrote it.
    EXPECT_EQ(list.itemText(2), "D" + lines[2].substr(1));
    EXPECT_EQ(listCounters.taggedCount(), 0);
    EXPECT_EQ(listCounters.taggedBytes(), 0);
    EXPECT_EQ(listCounters.deletedCount(), 1);
    EXPECT_EQ(listCounters.deletedBytes(), 5);
    // The status line is built from the same counters just checked: 0 tagged, and 1 deleted of 5
    // bytes, the length of "hello".
    EXPECT_EQ(status.text(), statusLineText("0 Files Tagged (0 bytes), 1 File Deleted (5 bytes)"));
    EXPECT_EQ(withoutDates(deletionLog()), logHeader + logEntry("            5", "C:\\A\\one.txt"));

    // The header only once; later deletes append their entries.
    deleteLine(4);
    EXPECT_EQ(withoutDates(deletionLog()), logHeader + logEntry("            5", "C:\\A\\one.txt") +
                                               logEntry("    1,234,567", "C:\\B\\big.txt"));
    // 5 bytes from one.txt plus 1,234,567 from big.txt give 1,234,572.
    EXPECT_EQ(listCounters.deletedBytes(), 1234572);
    EXPECT_FALSE(beeped());

    // An entry already deleted beeps and changes nothing.
    const std::string logBefore = deletionLog();
    deleteLine(2);
    EXPECT_TRUE(beeped());
    EXPECT_EQ(deletionLog(), logBefore);
    EXPECT_EQ(listCounters.deletedCount(), 2);
}

// The header is written when the log file does not exist, so removing the log between deletes
// makes the second entry start a new framed log holding only b's 1-byte entry.
TEST_F(SingleDelete, TheHeaderComesBackOnlyAfterTheLogWasRemoved) {
    prepare({"/", file("a", "1"), file("b", "2")});
    deleteLine(1);
    fs::remove(home_ / "DELETED.LOG");
    deleteLine(2);
    EXPECT_EQ(withoutDates(deletionLog()), logHeader + logEntry("            1", "C:\\b"));
}

// An existing log spelled in other case receives the entry with no header, and no upper-case
// DELETED.LOG is created beside it: the log is found whatever the case of its name.
TEST_F(SingleDelete, TheLogInAnotherSpellingIsTheSameLog) {
    std::ofstream(home_ / "Deleted.Log", std::ios::binary) << "old\n";
    prepare({"/", file("a", "1")});
    deleteLine(1);
    EXPECT_FALSE(fs::exists(home_ / "DELETED.LOG"));
    EXPECT_EQ(withoutDates(readText(home_ / "Deleted.Log")),
              "old\n" + logEntry("            1", "C:\\a"));
}

// Remove mode (entryDelete 1) drops the line from the list instead of marking it.
TEST_F(SingleDelete, RemoveModeRemovesTheLineAndSelectsTheNext) {
    settings.entryDelete = 1;
    const Lines lines = {"/", file("a", "1"), file("b", "2"), file("c", "3")};
    prepare(lines);
    deleteLine(1);
    EXPECT_EQ(list.lines(), (Lines{lines[0], lines[2], lines[3]}));
    EXPECT_EQ(list.selection(), 1);
    deleteLine(2); // the last line: the one before it is selected
    EXPECT_EQ(list.lines(), (Lines{lines[0], lines[2]}));
    EXPECT_EQ(list.selection(), 1);
    EXPECT_FALSE(fs::exists(host("a")));
    EXPECT_FALSE(fs::exists(host("c")));
    EXPECT_TRUE(fs::exists(host("b")));
    EXPECT_EQ(listCounters.deletedCount(), 2);
}

// With confirmDelete 1 a box titled "DELETE THIS FILE?" shows the drive path; "No" leaves file,
// lines and log untouched, and "Yes" then deletes.
TEST_F(SingleDelete, ConfirmDeleteAsksWithThePath) {
    settings.confirmDelete = 1;
    const Lines lines = {"/", file("A/a", "1")};
    prepare(lines);
    scriptMessageBoxAnswers({boxbutton::no});
    deleteLine(1);
    EXPECT_TRUE(fs::exists(host("A/a")));
    EXPECT_EQ(list.lines(), lines);
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].text, "C:\\A\\a");
    EXPECT_EQ(recordedMessageBoxes()[0].title, "DELETE THIS FILE?");
    EXPECT_FALSE(fs::exists(home_ / "DELETED.LOG"));
    scriptMessageBoxAnswers({boxbutton::yes});
    deleteLine(1);
    EXPECT_FALSE(fs::exists(host("A/a")));
}

TEST_F(SingleDelete, LinesWithoutAFileDoNothing) {
    const Lines lines = {file("zero", "0"), "/* Group 1 (1 - 1) */", "/* Drive C: */", "",
                         " no path on this line at all"};
    struct Case {
        int line;
        bool beeps;
    };
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{2, true},
                         Case{3, true}, Case{4, true}}) {
        // The list is prepared again for each case, so every case starts from the same lines and
        // counters.
        prepare(lines);
        clearRecordedTones();
        deleteLine(c.line);
        EXPECT_EQ(beeped(), c.beeps) << c.line;
        EXPECT_EQ(list.lines(), lines);
    }
    EXPECT_TRUE(fs::exists(host("zero")));
    EXPECT_EQ(listCounters.deletedCount(), 0);
}

// Each case changes x/f after the scan line was made; the delete must refuse, beep, keep the tag
// (tagged count 1) and log the reason, and left names the path that must still exist afterwards.
TEST_F(SingleDelete, AFileChangedSinceTheScanIsRefused) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& root)> change;
        const char* reason;
        const char* left; // what must still be at the path
    };
    const Case cases[] = {
        {"directory",
         [](const fs::path& root) {
             fs::remove((root / "x/f"));
             fs::create_directories((root / "x/f/inner"));
         },
         "Delete Refused: Not A Regular File", "x/f/inner"},
        {"link",
         [](const fs::path& root) {
             fs::remove((root / "x/f"));
             std::ofstream((root / "x/target"), std::ios::binary) << "12345";
             // The link points at a file with the same five bytes, so the size would still match;
             // the refusal comes from the link itself, which must survive.
             fs::create_symlink((root / "x/target"), (root / "x/f"));
         },
         "Delete Refused: Symbolic Link", "x/target"},
        {"size",
         [](const fs::path& root) { std::ofstream((root / "x/f"), std::ios::binary) << "123456"; },
         "Delete Refused: Size Changed Since The Scan", "x/f"},
        {"gone", [](const fs::path& root) { fs::remove((root / "x/f")); },
         "Delete Refused: File Not Found", nullptr},
        {"date", // the same size, written again since the scan
         [](const fs::path& root) { std::ofstream((root / "x/f"), std::ios::binary) << "54321"; },
         "Delete Refused: Date Changed Since The Scan", "x/f"},
        {"folder gone", [](const fs::path& root) { fs::remove_all((root / "x")); },
         "Delete Refused: File Not Found", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing x and the error log for each case makes the find below see only this case's
        // message.
        fs::remove_all(host("x"));
        fs::remove(home_ / "TWINSIFT.ERR");
        const Lines lines = {"/", file("x/f", "12345", '*')};
        prepare(lines);
        c.change(root_);
        clearRecordedTones();
        deleteLine(1);
        EXPECT_TRUE(beeped());
        EXPECT_EQ(list.lines(), lines);
        EXPECT_EQ(listCounters.taggedCount(), 1);
        EXPECT_EQ(listCounters.deletedCount(), 0);
        if (c.left != nullptr) {
            EXPECT_TRUE(fs::exists(host(c.left)));
        }
        if (std::string(c.name) == "link") {
            EXPECT_TRUE(fs::is_symlink(host("x/f")));
        }
        // The error log quotes the reason in single quotes, then the operation and the drive path,
        // as in 'Delete Refused: File Not Found' unlink "C:\x\f".
        EXPECT_NE(errorLog().find("'" + std::string(c.reason) + "' unlink \"C:\\x\\f\""),
                  std::string::npos)
            << errorLog();
        EXPECT_FALSE(fs::exists(home_ / "DELETED.LOG"));
    }
}

// The folder is made read-only so unlink fails; the attempt runs as an ordinary user because a
// privileged user could still remove the file.
TEST_F(SingleDelete, AFileThatCannotBeRemovedStaysWithItsLine) {
    const Lines lines = {"/", file("locked/f", "12345")};
    fs::permissions(host("locked"), fs::perms(0555));
    prepare(lines);
    list.select(1);
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        clearRecordedTones();
        deleteSelectedEntry(work());
        return fs::exists(host("locked/f")) && list.lines() == lines &&
               listCounters.deletedCount() == 0 && beeped() && !fs::exists(home_ / "DELETED.LOG");
    }));
    // Write permission is put back so the folder's contents can be removed when the drive is torn
    // down.
    fs::permissions(host("locked"), fs::perms(0755));
}

// A directory named DELETED.LOG cannot be opened as the log; the file is still deleted and
// counted, and the warning box uses the error icon here, whereas the batch test below expects the
// warning icon.
TEST_F(SingleDelete, ALogThatCannotBeWrittenLeavesTheDeleteStanding) {
    fs::create_directories(home_ / "DELETED.LOG"); // a directory: no file can be opened there
    prepare({"/", file("a", "123")});
    deleteLine(1);
    EXPECT_FALSE(fs::exists(host("a")));
    EXPECT_EQ(list.itemText(1)[0], 'D');
    EXPECT_EQ(listCounters.deletedCount(), 1);
    EXPECT_EQ(listCounters.deletedBytes(), 3);
    EXPECT_TRUE(beeped());
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].text, "Can Not Log Deletion Of File");
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Warning");
    EXPECT_EQ(recordedMessageBoxes()[0].icon, boxicon::error);
}

// Archive members go through the real zip program and are checked with the
// real unzip.
class MemberDelete : public SingleDelete {
protected:
    // a.txt (1 byte) and b.txt (2 bytes) are zipped into t.zip; the files themselves stay on the
    // drive beside the archive.
    void SetUp() override {
        SingleDelete::SetUp();
        file("a.txt", "a");
        file("b.txt", "bb");
        zip({"t.zip", "a.txt", "b.txt"});
    }
    // Builds the expected scan line from what unzip -v lists for the member in t.zip.
    std::string member(const std::string& name, char mark = ' ') {
        return memberEntry("t.zip", name, mark);
    }
    // The line stays, the counters stay, the beep sounds, the archive keeps
    // its bytes and the error log holds each of `logged`.
    void expectKept(const Lines& lines, const std::string& archive,
                    const std::vector<std::string>& logged) {
        // The archive is compared byte for byte with what was read before the delete, so any
        // rewrite, even one keeping the same members, fails the check.
        EXPECT_TRUE(beeped());
        EXPECT_EQ(list.lines(), lines);
        EXPECT_EQ(listCounters.deletedCount(), 0);
        EXPECT_EQ(readText(host("t.zip")), archive);
        for (const std::string& text : logged)
            EXPECT_NE(errorLog().find(text), std::string::npos) << text << "\n" << errorLog();
        EXPECT_FALSE(fs::exists(home_ / "DELETED.LOG"));
    }
};

// After the entry, the log holds a second dated line with the zip command as run and zip's own
// output, "deleting: a.txt".
TEST_F(MemberDelete, TheZipProgramRemovesTheMemberAndTheLogShowsItsOutput) {
    prepare({"/", member("a.txt", '*'), member("b.txt")});
    deleteLine(1);
    EXPECT_EQ(members("t.zip"), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(list.itemText(1)[0], 'D');
    EXPECT_EQ(listCounters.taggedCount(), 0);
    EXPECT_EQ(listCounters.deletedCount(), 1);
    EXPECT_EQ(withoutDates(deletionLog()),
              logHeader + logEntry("            1", "C:\\t.zip->a.txt") +
                  "<date> zip -d \"C:\\t.zip\" \"a.txt\" deleting: a.txt\n\n");
    EXPECT_EQ(errorLog(), "");
}

// Each case sets a zip or unzip that fails in a different way: a warning printed with no change, a
// program that cannot be started, output that claims a delete without one, a bad new archive, an
// extra member removed, and no listing program.
TEST_F(MemberDelete, AFailedZipOrListingKeepsTheLineAndTheArchive) {
    const std::string warningZip =
        script("warning-zip", "echo 'zip warning: first line'; echo 'second line'");
    // clang-format off
    const struct { const char* name; std::string zip; std::string unzip; std::vector<std::string> logged; } cases[] = {
        // The output's lines make one message (the log writes its line ends as escapes).
        {"warning",       warningZip, "unzip", {" '" + warningZip + " -d \"C:\\t.zip\" \"a.txt\"\\nzip warning: first line\\nsecond line\\n' ",
                                                "' " + warningZip + " -d \"C:\\t.zip\" \"a.txt\" (see HELP SYS000)\n"}},
        {"no zip",        "no-such-zip.exe", "unzip", {"'Zip: DosStartSession()' no-such-zip.exe"}},
        // Says what a delete says and writes nothing.
        {"quiet zip",     script("quiet-zip", "echo 'deleting: a.txt'"), "unzip", {"'Zip: Member Still In Archive'"}},
        {"no new zip",    script("garbage-zip", "printf 'no zip' > \"$4\""), "unzip",
                          {"'Zip: Delete Not Confirmed By The Listing' unzip -v \"C:\\t.zip\""}},
        // Takes a member along that nobody chose.
        {"greedy zip",    script("greedy-zip", "exec zip \"$@\" b.txt"), "unzip", {"'Zip: Other Members Changed, Nothing Put In Place'"}},
        {"no unzip",      "zip", "no-such-unzip.exe", {"'Delete Refused: Archive Not Listed' no-such-unzip.exe -v \"C:\\t.zip\""}},
    };
    // clang-format on
    file("c.txt", "c");
    // c.txt makes a third member, and the archive bytes are read once; every case must leave
    // exactly these bytes in t.zip.
    zip({"t.zip", "c.txt"});
    const std::string archive = readText(host("t.zip"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(home_ / "TWINSIFT.ERR");
        clearRecordedTones();
        settings.zipDelete = c.zip;
        settings.zipView = c.unzip;
        // member() lists the archive with unzip directly, not through settings.zipView, so the
        // line is right even when the case names a missing unzip.
        const Lines lines = {"/", member("a.txt")};
        prepare(lines);
        deleteLine(1);
        expectKept(lines, archive, c.logged);
    }
}

// The twin case uses zipnote to rename the c.txt entry to a.txt, giving two entries of that name;
// in the crc case "z" keeps a's 1-byte size and touch -r copies b's date, so only the CRC-32
// differs.
TEST_F(MemberDelete, AMemberThatIsNotAsTheScanListedItStays) {
    // A twin entry of the same name beside the member when it was listed;
    // or, after the line was made, the member at another size, at the same
    // size with another CRC-32 (and the same date), at another date, or gone.
    // clang-format off
    const struct { const char* name; bool twinBeforeScan; std::string change; const char* reason; } cases[] = {
        {"twin",  true,  "zip -q t.zip c.txt && zipnote t.zip > n.txt && sed 's/^@ c.txt$/@ c.txt\\n@=a.txt/' n.txt > n2.txt && zipnote -w t.zip < n2.txt",
                         "Delete Refused: Archive Holds The Member More Than Once"},
        {"size",  false, "printf aa > a.txt && touch -r b.txt a.txt && zip -q t.zip a.txt", "Delete Refused: Member Changed Since The Scan"},
        {"crc",   false, "printf z > a.txt && touch -r b.txt a.txt && zip -q t.zip a.txt",  "Delete Refused: Member Changed Since The Scan"},
        {"date",  false, "touch -d 2020-01-01 a.txt && zip -q t.zip a.txt",                 "Delete Refused: Member Changed Since The Scan"},
        {"gone",  false, "zip -q -d t.zip a.txt",                                           "Delete Refused: Member Not In The Archive"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(home_ / "TWINSIFT.ERR");
        fs::remove(host("t.zip"));
        clearRecordedTones();
        // a.txt and c.txt are written again because the change commands alter or remove a.txt;
        // b.txt from SetUp is never changed.
        file("a.txt", "a");
        file("c.txt", "c");
        zip({"t.zip", "a.txt", "b.txt"});
        const std::string change = "cd '" + root_.string() + "' && " + c.change;
        // Order matters: the twin must exist before memberEntry lists the archive, while the other
        // changes come after the line was made, so that the line still shows the original member.
        if (c.twinBeforeScan) {
            ASSERT_EQ(std::system(change.c_str()), 0);
        }
        const Lines lines = {"/", member("a.txt")};
        if (!c.twinBeforeScan) {
            ASSERT_EQ(std::system(change.c_str()), 0);
        }
        // The archive is read after the change, so expectKept checks that the refused delete left
        // the changed archive as it was.
        const std::string archive = readText(host("t.zip"));
        prepare(lines);
        deleteLine(1);
        expectKept(lines, archive, {"'" + std::string(c.reason) + "'"});
    }
}

namespace {

// entryDelete picks mark or remove mode, answers are fed to the question boxes in turn, shape is
// the expected list, end is the text of the "Delete Complete" box, and gone names the files that
// must be removed.
struct BatchCase {
    const char* name;
    uint8_t entryDelete;
    std::deque<uint32_t> answers;
    const char* shape;
    const char* end;
    std::vector<const char*> gone;
};

// clang-format off
const BatchCase batchCases[] = {
    {"MarkYesToAll",   0, {boxbutton::yesToAll},                              "/ G1 Dt1 Dt2 .p1 G2 Dt3 .p2", "3 (of 3) Files Deleted", {"t1", "t2", "t3"}},
    {"RemoveYesToAll", 1, {boxbutton::yesToAll},                              "/ G1 .p1 G2 .p2",             "3 (of 3) Files Deleted", {"t1", "t2", "t3"}},
    {"RemoveSome",     1, {boxbutton::no, boxbutton::yes, boxbutton::cancel}, "/ G1 *t1 .p1 G2 *t3 .p2",     "1 (of 3) Files Deleted", {"t2"}},
};
// clang-format on

class BatchDelete : public DeleteFixture, public ::testing::WithParamInterface<BatchCase> {};

} // namespace

TEST_P(BatchDelete, DeleteAllTaggedFiles) {
    const BatchCase& c = GetParam();
    settings.entryDelete = c.entryDelete;
    // The list holds three tagged files (t1, t2, t3) and two untagged ones (p1, p2), over two
    // groups.
    settings.confirmDelete = 1; // the batch asks its own way, whatever this says
    prepare({"/", "/* Group 1 (1 - 3) */", file("t1", "1", '*'), file("t2", "22", '*'),
             file("p1", "1"), "/* Group 2 (4 - 5) */", file("t3", "333", '*'), file("p2", "1")});
    // In RemoveSome, "No" keeps t1, "Yes" deletes t2 and "Cancel" stops before t3, so only t2
    // goes; with Yes To All a single question covers all three.
    ASSERT_TRUE(run(listcommand::deleteAllTagged, c.answers));
    EXPECT_EQ(shape(list.lines()), c.shape);
    const auto ends = boxesTitled("Delete Complete");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].text, c.end);
    for (const char* name : c.gone)
        EXPECT_FALSE(fs::exists(host(name))) << name;
    EXPECT_TRUE(fs::exists(host("p1")));
    EXPECT_TRUE(fs::exists(host("p2")));
    EXPECT_EQ(listCounters.deletedCount(), int32_t(c.gone.size()));
    // The expected tagged count is read from the lines' first characters, since it differs between
    // the cases.
    int32_t tagged = 0;
    for (const std::string& line : list.lines())
        tagged += line[0] == '*';
    EXPECT_EQ(listCounters.taggedCount(), tagged);
    // One question is asked per answer: once for Yes To All, and three times in RemoveSome.
    EXPECT_EQ(boxesTitled("DELETE THIS FILE?").size(), c.answers.size());
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Batches, BatchDelete, ::testing::ValuesIn(batchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// b is rewritten after the scan, so its size changes; the batch refuses it with a beep and goes
// on, and the end box counts only the 2 of 3 that went.
TEST_F(DeleteFixture, BatchDeleteCountsOnlyTheFilesThatWent) {
    prepare({"/", file("a", "1", '*'), file("b", "2", '*'), file("c", "3", '*')});
    std::ofstream(host("b"), std::ios::binary) << "changed";
    ASSERT_TRUE(run(listcommand::deleteAllTagged, {boxbutton::yesToAll}));
    EXPECT_EQ(shape(list.lines()), "/ Da *b Dc");
    EXPECT_EQ(boxesTitled("Delete Complete").at(0).text, "2 (of 3) Files Deleted");
    EXPECT_TRUE(beeped());
    EXPECT_TRUE(fs::exists(host("b")));
}

// Untagged lines are deleted; the tagged a and the line already marked 'D' are skipped and do not
// count in "(of 2)".
TEST_F(DeleteFixture, BatchDeleteOfNonTaggedFilesLeavesTaggedAndDeletedLines) {
    prepare({"/", file("a", "1", '*'), file("b", "2"), entry('D', 1, "C:\\gone"), file("c", "3")});
    ASSERT_TRUE(run(listcommand::deleteAllNonTagged, {boxbutton::yesToAll}));
    EXPECT_EQ(shape(list.lines()), "/ *a Db Dgone Dc");
    EXPECT_EQ(boxesTitled("Delete Complete").at(0).text, "2 (of 2) Files Deleted");
    EXPECT_TRUE(fs::exists(host("a")));
}

// A batch that cannot write the log still deletes; its warning box carries the warning icon,
// unlike the error icon of a single delete.
TEST_F(DeleteFixture, BatchLogFailureWarnsWithTheWarningIcon) {
    fs::create_directories(home_ / "DELETED.LOG");
    prepare({"/", file("a", "1", '*')});
    ASSERT_TRUE(run(listcommand::deleteAllTagged, {boxbutton::yes}));
    EXPECT_FALSE(fs::exists(host("a")));
    const auto warnings = boxesTitled("Warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].icon, boxicon::warning);
    EXPECT_EQ(boxesTitled("Delete Complete").at(0).text, "1 (of 1) Files Deleted");
}

namespace {

// Holds the first delete question until the test answers it.
class HeldQuestion : public MessageBoxPresenter {
public:
    // Other boxes get their default button. The delete question sets asked_, wakes waitForQuestion
    // and waits up to 20 s for an answer; with none it returns Cancel, so a test that never
    // answers cannot leave the worker blocked.
    uint32_t present(const MessageBoxRequest& request) override {
        if (request.title != "DELETE THIS FILE?")
            return request.defaultButton;
        std::unique_lock lock(mutex_);
        asked_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return answer_ != 0; });
        return answer_ != 0 ? answer_ : boxbutton::cancel;
    }
    // Returns false if no delete question came within 20 s.
    bool waitForQuestion() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return asked_; });
    }
    // Any non-zero button id releases the waiting present call.
    void answer(uint32_t id) {
        std::lock_guard lock(mutex_);
        answer_ = id;
        changed_.notify_all();
    }

private:
    // One mutex guards both flags, and one condition variable carries both signals: the question
    // asked and the answer given.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false;
    // Zero means no answer yet.
    uint32_t answer_ = 0;
};

} // namespace

// The worker is held at its question while another line is selected; the batch still deletes a,
// the line it found, and leaves b.
TEST_F(DeleteFixture, BatchDeleteWorksOnTheLineItFoundWhateverIsSelected) {
    const Lines lines = {"/", file("a", "1", '*'), file("b", "2")};
    prepare(lines);
    HeldQuestion held;
    setMessageBoxPresenter(&held);
    ASSERT_TRUE(startListCommand(listcommand::deleteAllTagged, work(), busyReport));
    ASSERT_TRUE(held.waitForQuestion());
    list.select(2); // the user clicks another line meanwhile
    held.answer(boxbutton::yes);
    ASSERT_TRUE(workerEnded());
    EXPECT_FALSE(fs::exists(host("a")));
    EXPECT_TRUE(fs::exists(host("b")));
    EXPECT_EQ(shape(list.lines()), "/ Da .b");
}

// Settings are replaced while the worker waits and again while it runs; the expected "Da Db" shows
// the lines were marked, as entryDelete 0 asks, not removed as the applied value 1 would.
TEST_F(DeleteFixture, BatchDeleteKeepsItsSettingsWhileTheNotebookIsApplied) {
    settings.entryDelete = 0; // mark the lines 'D'
    settings.zipDelete = "zip";
    prepare({"/", file("a", "1", '*'), file("b", "2", '*')});
    HeldQuestion held;
    setMessageBoxPresenter(&held);
    ASSERT_TRUE(startListCommand(listcommand::deleteAllTagged, work(), busyReport));
    ASSERT_TRUE(held.waitForQuestion());
    // What Apply writes, every field at once, while the worker waits for
    // the answer and then deletes.
    SettingsHolder applied = settings;
    applied.entryDelete = 1; // remove the lines
    applied.confirmDelete = 0;
    applied.zipDelete = "another zip that is not there";
    applied.zipView = "another unzip";
    applied.whichDate = 0;
    applied.enableErrorBeep = 0;
    applied.keys[0] = "new";
    settings = applied;
    held.answer(boxbutton::yesToAll);
    for (int i = 0; i < 50; ++i)
        settings = applied; // and again, while the worker runs
    ASSERT_TRUE(workerEnded());
    EXPECT_FALSE(fs::exists(host("a")));
    EXPECT_FALSE(fs::exists(host("b")));
    EXPECT_EQ(shape(list.lines()), "/ Da Db");
}

TEST_F(MemberDelete, AbortDuringABatchEndsTheRunningZipOrUnzipAndKeepsItsMember) {
    // Three tagged members, Yes To All. The first goes; for the second the
    // zip program, or the unzip that checks its work, hangs (for 30 s at
    // most) and writes its process id, and Abort comes then.
    file("c.txt", "ccc");
    zip({"t.zip", "c.txt"});
    const std::string pids = (base_ / "pids").string();
    const std::string armed = (base_ / "armed").string();
    const std::string hang = "echo $$ >> '" + pids + "'; exec sleep 30";
    // clang-format off
    const struct { const char* name; std::string zip; std::string unzip; } cases[] = {
        {"zip hangs",   "[ \"$6\" = b.txt ] && { " + hang + "; }\nexec zip \"$@\"",
                        "exec unzip \"$@\""},
        {"unzip hangs", "[ \"$6\" = b.txt ] && touch '" + armed + "'\nexec zip \"$@\"",
                        "[ -e '" + armed + "' ] && { " + hang + "; }\nexec unzip \"$@\""},
    };
    // clang-format on
    const std::string archive = readText(host("t.zip"));
    const Lines lines = {"/", member("a.txt", '*'), member("b.txt", '*'), member("c.txt", '*')};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The archive bytes and the pid, armed and log files are reset so each case starts as the
        // first did.
        std::ofstream(host("t.zip"), std::ios::binary) << archive;
        for (const fs::path& old :
             {fs::path(pids), fs::path(armed), home_ / "TWINSIFT.ERR", home_ / "DELETED.LOG"})
            fs::remove(old);
        clearRecordedMessageBoxes();
        // Counters are cleared so the deleted count below belongs to this case alone.
        listCounters.clear();
        settings.zipDelete = script("hanging-zip", c.zip);
        settings.zipView = script("hanging-unzip", c.unzip);
        prepare(lines);
        scriptMessageBoxAnswers({boxbutton::yesToAll});
        ASSERT_TRUE(startListCommand(listcommand::deleteAllTagged, work(), busyReport));
        // A non-empty pid file shows that the hang has begun during the second member's work.
        ASSERT_TRUE(
            waitUntil([&] { return fs::exists(pids) && fs::file_size(pids) > 0; }, workerBound));
        // The first member is gone and in place by now.
        const std::string afterFirst = readText(host("t.zip"));

        // The stop must end the run well before the 30 s sleep would end by itself.
        workerTable.requestStop(); // what Abort does
        // Well within the 30 s that the hung program would wait.
        ASSERT_TRUE(waitUntil([] { return workerTable.listRunning.load() == 0; },
                              std::chrono::seconds(10)));
        std::ifstream in(pids);
        // kill with signal 0 only checks that the process exists; a non-zero result means it no
        // longer does.
        for (int pid = 0; in >> pid;)
            EXPECT_NE(::kill(pid, 0), 0) << "Abort left " << pid << " running";

        // The archive is exactly as it was after the first member, so nothing of b's interrupted
        // work was put in place.
        EXPECT_EQ(readText(host("t.zip")), afterFirst);
        EXPECT_EQ(members("t.zip"), (std::vector<std::string>{"b.txt", "c.txt"}));
        EXPECT_EQ(shape(list.lines()), "/ Dt.zip->a.txt *t.zip->b.txt *t.zip->c.txt");
        EXPECT_EQ(listCounters.deletedCount(), 1);
        EXPECT_EQ(boxesTitled("Delete Complete").at(0).text, "1 (of 2) Files Deleted");
        EXPECT_EQ(withoutDates(deletionLog()),
                  logHeader + logEntry("            1", "C:\\t.zip->a.txt") + "<date> " +
                      settings.zipDelete + " -d \"C:\\t.zip\" \"a.txt\" deleting: a.txt\n\n");
        // The error log records the stop against the command for b.txt.
        EXPECT_NE(errorLog().find("'Delete Stopped: Aborted By User' " + settings.zipDelete +
                                  " -d \"C:\\t.zip\" \"b.txt\""),
                  std::string::npos)
            << errorLog();
        // The worker table is reset after the stop request, before the next case starts its own
        // batch.
        workerTable.reset();
    }
}

namespace {

// A drive with a file outside it that an attacker would have a delete remove
// instead of the listed one: the same name and size in a folder beside the
// drive.
class DeleteStaysOnItsDrive : public SingleDelete {
protected:
    // Files outside the drive share the listed file's name, size and fixture date, so a delete
    // sent there would pass the size and date checks; expectRefused confirms their bytes never
    // change.
    void SetUp() override {
        SingleDelete::SetUp();
        outside_ = base_ / "outside";
        fs::create_directories(outside_ / "dir");
        std::ofstream(outside_ / "dir/f", std::ios::binary) << "12345";
        std::ofstream(outside_ / "f", std::ios::binary) << "12345";
        setFixtureDate(outside_ / "dir/f");
        setFixtureDate(outside_ / "f");
    }
    // The line is refused: it stays, the counters stay, the beep sounds and
    // the error log names the reason; nothing outside the drive changed.
    void expectRefused(const Lines& lines, const std::string& reason) {
        EXPECT_TRUE(beeped());
        EXPECT_EQ(list.lines(), lines);
        EXPECT_EQ(listCounters.deletedCount(), 0);
        EXPECT_NE(errorLog().find("'" + reason + "'"), std::string::npos) << errorLog();
        EXPECT_FALSE(fs::exists(home_ / "DELETED.LOG"));
        EXPECT_EQ(readText(outside_ / "dir/f"), "12345");
        EXPECT_EQ(readText(outside_ / "f"), "12345");
    }
    fs::path outside_;
};

} // namespace

// For a/b/f the parent a/b becomes a link to outside/dir, which holds an f; for a/dir/f the
// grandparent a becomes a link to outside itself, which holds dir/f.
TEST_F(DeleteStaysOnItsDrive, AFolderSwappedForALinkIsNotFollowed) {
    // The scanned folder moves away and a link to the outside takes its name;
    // through the link the same path names the outside file.
    // clang-format off
    const struct { const char* listed; const char* swapped; const char* target; const char* moved; } cases[] = {
        {"a/b/f",   "a/b", "dir", "f"},     // the parent
        {"a/dir/f", "a",   "",    "dir/f"}, // the grandparent
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swapped);
        fs::remove_all(host("a"));
        fs::remove_all(base_ / "moved");
        fs::remove(home_ / "TWINSIFT.ERR");
        const Lines lines = {"/", file(c.listed, "12345")};
        prepare(lines);
        // The real folder moves to base_/moved and must keep its file; the link takes the folder's
        // old name.
        fs::rename(host(c.swapped), base_ / "moved");
        fs::create_symlink(outside_ / c.target, host(c.swapped));
        clearRecordedTones();
        deleteLine(1);
        expectRefused(lines, "Delete Refused: Folder Not Reached Safely");
        EXPECT_EQ(readText(base_ / "moved" / c.moved), "12345");
    }
}

// The working directory holds a file "x" and a file literally named "1:\x", so a path taken as
// relative to it would reach one of them.
TEST_F(DeleteStaysOnItsDrive, ALineWithoutAMappedDriveDeletesNothing) {
    // A relative path would be the working directory's file.
    const fs::path work = base_ / "work";
    fs::create_directories(work);
    for (const char* name : {"x", "1:\\x"}) {
        std::ofstream(work / name, std::ios::binary) << "12345";
        setFixtureDate(work / name);
    }
    const fs::path before = fs::current_path();
    // The working directory is changed for the cases and set back afterwards.
    fs::current_path(work);
    // A part that climbs or stays put is named as the reason: the drive
    // is there, the path is not one of it.
    const std::string dots = "Delete Refused: \".\" Or \"..\" In The Path";
    // clang-format off
    const struct { const char* path; std::string reason; } cases[] = {
        {"1:\\x",                      "Delete Refused: No Such Drive"},
        {"Q:\\x",                      "Delete Refused: No Such Drive"},
        {"C:\\..\\outside\\f",          dots},
        {"C:\\a\\..\\..\\outside\\f",    dots},
        {"C:\\.\\f",                   dots},
    };
    // clang-format on
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        fs::remove(home_ / "TWINSIFT.ERR");
        const Lines lines = {"/", entry(' ', 5, path)};
        prepare(lines);
        clearRecordedTones();
        deleteLine(1);
        expectRefused(lines, reason);
        EXPECT_EQ(readText(work / "x"), "12345");
        EXPECT_EQ(readText(work / "1:\\x"), "12345");
    }
    fs::current_path(before);
}

// The host holds a file literally named "report->notes.txt" and an archive report.zip; the line is
// refused as "Not A Zip Archive" and neither file changes.
TEST_F(DeleteStaysOnItsDrive, AFileWhoseNameHoldsAnArrowIsNoMember) {
    // The scan leaves such a name out; a hand-made or restored line may
    // still hold it, next to an archive that "report" would name for zip.
    file("notes.txt", "12345");
    zip({"report.zip", "notes.txt"});
    const std::string archiveBefore = readText(host("report.zip"));
    const Lines lines = {"/", file("report->notes.txt", "12345")};
    prepare(lines);
    deleteLine(1);
    expectRefused(lines, "Delete Refused: Not A Zip Archive");
    EXPECT_EQ(readText(host("report.zip")), archiveBefore);
    EXPECT_EQ(readText(host("report->notes.txt")), "12345");
}

// When t.zip is swapped for a link the refusal names the link; when its folder z is swapped, it
// names the folder. The outside archive must stay as it was in both cases.
TEST_F(DeleteStaysOnItsDrive, AnArchiveOrItsFolderSwappedForALinkIsLeftAlone) {
    fs::create_directories(outside_ / "z");
    std::ofstream(outside_ / "z/m.txt", std::ios::binary) << "m";
    ASSERT_EQ(std::system(("cd '" + (outside_ / "z").string() + "' && zip -q t.zip m.txt").c_str()),
              0);
    const std::string outsideBefore = readText(outside_ / "z/t.zip");
    for (const char* swapped : {"z/t.zip", "z"}) {
        SCOPED_TRACE(swapped);
        fs::remove_all(host("z"));
        fs::remove_all(base_ / "moved");
        fs::remove(home_ / "TWINSIFT.ERR");
        file("z/m.txt", "m");
        ASSERT_EQ(std::system(("cd '" + host("z").string() + "' && zip -q t.zip m.txt").c_str()),
                  0);
        const Lines lines = {"/", entry(' ', 1, "C:\\z\\t.zip->m.txt")};
        prepare(lines);
        fs::rename(host(swapped), base_ / "moved");
        // The link's target matches what was swapped: the outside folder for "z", the outside
        // archive for "z/t.zip".
        fs::create_symlink(std::string(swapped) == "z" ? outside_ / "z" : outside_ / "z/t.zip",
                           host(swapped));
        clearRecordedTones();
        deleteLine(1);
        expectRefused(lines, std::string(swapped) == "z"
                                 ? "Delete Refused: Folder Not Reached Safely"
                                 : "Delete Refused: Symbolic Link");
        EXPECT_EQ(readText(outside_ / "z/t.zip"), outsideBefore);
    }
}

TEST_F(DeleteStaysOnItsDrive, AnArchiveSwappedWhileTheZipProgramStartsIsLeftAlone) {
    // The zip program's stand-in swaps the archive for a link to an outside
    // one, or its folder for a link to the outside folder, just before the
    // real zip runs: too late to redirect it.
    fs::create_directories(outside_ / "z");
    std::ofstream(outside_ / "z/m.txt", std::ios::binary) << "m";
    ASSERT_EQ(std::system(("cd '" + (outside_ / "z").string() + "' && zip -q t.zip m.txt").c_str()),
              0);
    const std::string outsideBefore = readText(outside_ / "z/t.zip");
    const std::string z = host("z").string();
    // clang-format off
    const struct { const char* name; std::string swap; bool deleted; } cases[] = {
        {"archive", "mv '" + z + "/t.zip' '" + z + "/old.zip' && ln -s '" + (outside_ / "z/t.zip").string() + "' '" + z + "/t.zip'", false},
        {"folder",  "mv '" + z + "' '" + (base_ / "moved").string() + "' && ln -s '" + (outside_ / "z").string() + "' '" + z + "'", true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(host("z"));
        fs::remove_all(base_ / "moved");
        fs::remove(home_ / "TWINSIFT.ERR");
        file("z/m.txt", "m");
        file("z/n.txt", "n");
        ASSERT_EQ(std::system(("cd '" + z + "' && zip -q t.zip m.txt n.txt").c_str()), 0);
        settings.zipDelete = script("swapping-zip", c.swap + " && exec zip \"$@\"");
        prepare({"/", memberEntry("z/t.zip", "m.txt")});
        deleteLine(1);
        EXPECT_EQ(readText(outside_ / "z/t.zip"), outsideBefore);
        // Only the folder case deletes: the member goes from the archive in the moved folder,
        // while the archive case is refused.
        EXPECT_EQ(listCounters.deletedCount(), c.deleted ? 1 : 0);
        if (c.deleted) {
            // The member went from the archive in the folder that was checked.
            EXPECT_EQ(members("../moved/t.zip"), std::vector<std::string>{"n.txt"});
        } else {
            EXPECT_NE(errorLog().find("'Delete Refused: Archive Changed During The Delete'"),
                      std::string::npos)
                << errorLog();
        }
    }
}

// With whichDate 0 the rewrite with the same size, which changes only the write date, does not
// stop the delete.
TEST_F(SingleDelete, TheDateIsCheckedOnlyWhereTheListShowsTheLastWrite) {
    settings.whichDate = 0; // the list shows creation dates
    prepare({"/", file("f", "12345")});
    std::ofstream(host("f"), std::ios::binary) << "54321";
    deleteLine(1);
    EXPECT_FALSE(fs::exists(host("f")));
    EXPECT_EQ(listCounters.deletedCount(), 1);
}

TEST_F(SingleDelete, AFileBeyondTheHostsPathLimitIsDeletedLikeAnyOther) {
    // 60 folders of 80 characters: about 4,900 characters, past PATH_MAX.
    const std::string folder(80, 'd');
    // Each level is made and opened relative to the previous descriptor, so no system call is
    // handed the whole long path.
    int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
    std::string path = "C:";
    for (int level = 0; level < 60; ++level) {
        ASSERT_EQ(::mkdirat(fd, folder.c_str(), 0755), 0);
        const int next = ::openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        path += "\\" + folder;
    }
    const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(file, "12345", 5), 5);
    ::close(file);
    // The path through /proc/self/fd names the file by the deepest folder's descriptor, which
    // keeps it short.
    setFixtureDate(fs::path("/proc/self/fd") / std::to_string(fd) / "deep.txt");
    // The line's path is the drive form, "C:" and sixty backslash-separated folders, ending in
    // "\deep.txt".
    prepare({"/", entry(' ', 5, path + "\\deep.txt")});
    deleteLine(1);
    EXPECT_EQ(listCounters.deletedCount(), 1) << errorLog();
    // The check is relative to the deepest folder's descriptor, without following a link.
    EXPECT_NE(::faccessat(fd, "deep.txt", F_OK, AT_SYMLINK_NOFOLLOW), 0);
    ::close(fd);
    // The folders go from the bottom up: their paths are too long for remove_all.
    for (int level = 59; level >= 0; --level) {
        // Each pass walks down from the root by descriptors to the parent of the folder at this
        // level, then removes that folder.
        std::string parent = root_.string();
        int at = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < level; ++i) {
            const int next = ::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(at);
            at = next;
        }
        ::unlinkat(at, folder.c_str(), AT_REMOVEDIR);
        ::close(at);
    }
}

// The old log is 11 bytes, so the limit is 21 bytes; SIGXFSZ is ignored so the write past the
// limit fails with an error rather than ending the process.
TEST_F(SingleDelete, AnEntryThatTheFullDiskCutsShortIsNotLeftInTheLog) {
    // A file-size limit just past the old log plays the full disk: the write
    // of the entry stops half-way.
    const std::string before = "an old log\n";
    std::ofstream(home_ / "DELETED.LOG", std::ios::binary) << before;
    prepare({"/", file("a", "123"), file("b", "456")});
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = before.size() + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The dated entry is longer than the 10 bytes left, so its write stops part-way.
    deleteLine(1);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(fs::exists(host("a"))); // the delete stands, and is counted
    EXPECT_EQ(listCounters.deletedCount(), 1);
    EXPECT_EQ(list.itemText(1)[0], 'D');
    // The log must hold exactly the old bytes: the partial entry is gone.
    EXPECT_EQ(deletionLog(), before);
    ASSERT_EQ(boxesTitled("Warning").size(), 1u);
    EXPECT_EQ(boxesTitled("Warning")[0].text, "Can Not Log Deletion Of File");
    // The next entry starts where the old log ended.
    deleteLine(2);
    EXPECT_EQ(withoutDates(deletionLog()), before + logEntry("            3", "C:\\b"));
}

// The archive's 0640 permissions must carry over to the archive that replaces it.
TEST_F(MemberDelete, TheNewArchiveTakesTheOldOnesPlaceAndPermissions) {
    fs::permissions(host("t.zip"), fs::perms(0640));
    prepare({"/", member("a.txt")});
    deleteLine(1);
    EXPECT_EQ(members("t.zip"), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(fs::status(host("t.zip")).permissions() & fs::perms::all, fs::perms(0640));
    // Nothing of the work beside the archive is left.
    std::vector<std::string> names;
    // Only the two source files and the archive may remain in the drive's root, so no work file
    // from the delete is left beside the archive.
    for (const auto& item : fs::directory_iterator(root_))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "t.zip"}));
}
