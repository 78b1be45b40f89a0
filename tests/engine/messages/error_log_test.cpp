/*
 * Tests the error log: errorLogEntry builds one text line from a time, a message, a program, its
 * arguments and a numeric code, and logError appends such a line to TWINSIFT.ERR in the directory
 * named by TWINSIFT_HOME. The fixture used as ErrorLog supplies base_, home_, writeFile and
 * errorLogLines, and the tests move TWINSIFT_HOME between a real and a missing directory to force
 * failures. A write that fails is skipped without a crash and is reported on standard error once,
 * until a later write succeeds. Control bytes in names are escaped so that each entry stays one
 * line.
 */
#include "engine/messages/error_log.h"

#include "tests/engine/asctime_layout.h"
#include "tests/engine/zip_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using ErrorLog = ZipFixture;

// The code is padded with zeros to at least three digits, so 2 becomes SYS002 and 0 becomes
// SYS000, while 1234 keeps all four digits; the entry ends with a newline.
TEST(ErrorLogEntry, NamesTimeMessageProgramArgumentsAndCode) {
    // clang-format off
    const struct { long code; const char* tail; } cases[] = {
        {2,    "(see HELP SYS002)\n"},
        {0,    "(see HELP SYS000)\n"},
        {110,  "(see HELP SYS110)\n"},
        {1234, "(see HELP SYS1234)\n"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(errorLogEntry("Wed Jun 30 21:49:08 1993", "Unzip: DosStartSession()", "unzip.exe",
                                "-v \"C:\\A.ZIP\"", c.code),
                  std::string("Wed Jun 30 21:49:08 1993 'Unzip: DosStartSession()' unzip.exe "
                              "-v \"C:\\A.ZIP\" ") +
                      c.tail);
}

// The log already holds a line, and two calls follow: the old line stays first and each call adds
// exactly one line, so the log is appended to rather than rewritten.
TEST_F(ErrorLog, AppendsOneLinePerEntryInTheProgramDirectory) {
    writeFile("../home/TWINSIFT.ERR", "an older line\n");
    logError("Zip: DosCreatePipe()", "zip.exe", "-d \"C:\\A.ZIP\" \"x\"", 24);
    logError("Unzip: DosReadQueue()", "unzip", "-v \"C:\\B.ZIP\"", 10);
    std::vector<std::string> lines = errorLogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "an older line");
    // The time in asctime's text, always in English, then the rest as it stands.
    const std::string time = lines[1].substr(0, 24);
    // asctime's text without its newline is 24 characters long, so the first 24 characters are the
    // time and the rest starts with the blank before the quoted message.
    EXPECT_TRUE(hasAsctimeLayout(time)) << lines[1];
    EXPECT_EQ(lines[1].substr(time.size()),
              R"( 'Zip: DosCreatePipe()' zip.exe -d "C:\A.ZIP" "x" (see HELP SYS024))");
    // The second entry is searched for rather than compared whole; its code 10 is padded to
    // SYS010.
    EXPECT_NE(lines[2].find("'Unzip: DosReadQueue()' unzip -v \"C:\\B.ZIP\" (see HELP SYS010)"),
              std::string::npos)
        << lines[2];
}

// logError must return quietly when the log cannot be opened, both when its directory is missing
// and when a directory stands at the log's path.
TEST_F(ErrorLog, ALogThatCannotBeWrittenIsSkipped) {
    ::setenv("TWINSIFT_HOME", (base_ / "no" / "such" / "dir").c_str(), 1);
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"",
             2);                                                 // nothing to see, no crash
    std::filesystem::create_directories(home_ / "TWINSIFT.ERR"); // a folder in the way
    ::setenv("TWINSIFT_HOME", home_.c_str(), 1);
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"", 2);
    // The directory in the way is left as it was; logError does not remove it to make room.
    EXPECT_TRUE(std::filesystem::is_directory(home_ / "TWINSIFT.ERR"));
}

// Failures are reported in spells: the first failing write after a successful one prints one
// report, later failures stay silent, and a successful write ends the spell so that the next
// failure is reported again.
TEST_F(ErrorLog, ALogThatCannotBeWrittenIsSaidOnceOnStandardErrorUntilItIsWrittenAgain) {
    // Counts the report's prefix in the captured text; searching again from at + 1 finds each
    // occurrence once.
    const auto saidLines = [](const std::string& text) {
        int lines = 0;
        for (std::size_t at = text.find("twinsift: cannot write the error log ");
             at != std::string::npos;
             at = text.find("twinsift: cannot write the error log ", at + 1))
            ++lines;
        return lines;
    };
    // This write succeeds, so the failure that follows opens a new spell.
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"", 2); // written
    ::setenv("TWINSIFT_HOME", (base_ / "no" / "such" / "dir").c_str(), 1);
    testing::internal::CaptureStderr();
    // Fails because the directory is missing; this is the one failure expected to print a report.
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"", 2);
    std::filesystem::remove(home_ / "TWINSIFT.ERR");
    std::filesystem::create_directories(home_ / "TWINSIFT.ERR"); // a folder in the way
    ::setenv("TWINSIFT_HOME", home_.c_str(), 1);
    // Fails in a second way, with a directory at the log's path, and must not add a second report
    // within the same spell.
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"", 2);
    const std::string firstSpell = testing::internal::GetCapturedStderr();
    EXPECT_EQ(saidLines(firstSpell), 1) << firstSpell;
    // The report names the failing path and the system's text for the first failure only.
    EXPECT_NE(firstSpell.find("no/such/dir/TWINSIFT.ERR: No such file or directory"),
              std::string::npos)
        << firstSpell;

    // With the blocking directory gone, the next write succeeds silently, ends the spell and
    // leaves a fresh one-line log.
    std::filesystem::remove(home_ / "TWINSIFT.ERR");
    testing::internal::CaptureStderr();
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"", 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(errorLogLines().size(), 1u);

    // A write that fails after the open (a full disk) is said as well.
    std::filesystem::remove(home_ / "TWINSIFT.ERR");
    // /dev/full opens but fails every write with "No space left on device", so the failure comes
    // after a successful open.
    std::filesystem::create_symlink("/dev/full", home_ / "TWINSIFT.ERR");
    testing::internal::CaptureStderr();
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"", 2);
    // Two failing writes within one spell still give a single report.
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"", 2);
    const std::string secondSpell = testing::internal::GetCapturedStderr();
    EXPECT_EQ(saidLines(secondSpell), 1) << secondSpell;
    EXPECT_NE(secondSpell.find("No space left on device"), std::string::npos) << secondSpell;
    std::filesystem::remove(home_ / "TWINSIFT.ERR");
    // The symlink is gone, so this write succeeds and closes the spell.
    logError("Unzip: DosStartSession()", "unzip", "-v \"C:\\A.ZIP\"", 2);
}

// Newline, carriage return and tab become \n, \r and \t; other bytes below 0x20 and 0x7F become \x
// and two upper-case hex digits. Bytes from 0x80 up, and a backslash already present, stay as they
// are.
TEST(ErrorLogEntry, ControlBytesInNamesAreEscapedSoAnEntryStaysOneLine) {
    // clang-format off
    const struct { std::string name; std::string logged; } cases[] = {
        {"C:\\A\nB.ZIP",             "C:\\A\\nB.ZIP"},
        {"C:\\A\r\nB.ZIP",           "C:\\A\\r\\nB.ZIP"},
        {"C:\\TAB\tX.ZIP",           "C:\\TAB\\tX.ZIP"},
        {std::string("N\0L", 3),     "N\\x00L"},
        {"\x01\x1f\x7f",             "\\x01\\x1F\\x7F"},
        {"caf\xc3\xa9 \\n \x80\xff", "caf\xc3\xa9 \\n \x80\xff"}, // other bytes stay
    };
    // clang-format on
    for (const auto& c : cases) {
        // The same name goes into the message, the program and the arguments, so all three are
        // checked for the same escaping.
        const std::string entry = errorLogEntry("T", "Unzip: " + c.name, c.name, c.name, 2);
        EXPECT_EQ(entry, "T 'Unzip: " + c.logged + "' " + c.logged + " " + c.logged +
                             " (see HELP SYS002)\n")
            << c.logged;
    }
}

// Without escaping, the newline in the archive name would start a second line shaped like a real
// entry.
TEST_F(ErrorLog, AnArchiveNameWithALineEndGivesOneEntry) {
    // The forged line would otherwise read as an entry of its own.
    const std::string archive =
        "C:\\A.ZIP\nThu Jan  1 00:00:00 2026 'Forged' x y (see HELP SYS000)";
    logError("Unzip: DosStartSession()", "unzip", "-v \"" + archive + "\"", 2);
    std::vector<std::string> lines = errorLogLines();
    // A single line, holding the two characters backslash and n where the newline was.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("-v \"C:\\A.ZIP\\nThu Jan"), std::string::npos) << lines[0];
}
