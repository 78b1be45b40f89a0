/*
 * Unit tests for the engine's small helpers: number grouping, path splitting, trimming, the size
 * column of a list line, month names, config-line normalizing, time and file-date text, guessing a
 * file's type, message boxes, the progress bar, drive selection and the error beep. Most tests run
 * a table of inputs through one helper and compare each result. Tests that swap the global
 * settingsHolder put the old pointer back at their end. The message box fixture resets the
 * presenter, the record and the scripted answers before each test, so every test starts with no
 * boxes recorded.
 */
#include "engine/files/file_type.h"
#include "engine/list/entry_line.h"
#include "engine/messages/error_beep.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "engine/text/date_helpers.h"
#include "engine/text/text_helpers.h"
#include "platform/beep.h"
#include "platform/memory_ports.h"

#include "asctime_layout.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace {

// The int64 minimum's magnitude, 9,223,372,036,854,775,808, does not fit in int64, so that case
// only passes if the grouping never negates the value as an int64.
TEST(FormatWithCommas, GroupsThreeDigitsFromTheRight) {
    // clang-format off
    const struct { int64_t value; const char* text; } cases[] = {
        {0,                  "0"},
        {999,                "999"},
        {1000,               "1,000"},
        {-1000,              "-1,000"},
        {-1234,              "-1,234"},
        {1234567,            "1,234,567"},
        {12345678,           "12,345,678"},
        {3221225472,         "3,221,225,472"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(formatWithCommas(c.value), c.text) << c.value;
}

TEST(SplitPath, SplitsAtTheLastBackslashAndTheLastDot) {
    // clang-format off
    const struct { const char* path; const char* directory; const char* name; const char* extension; } cases[] = {
        {"C:\\A\\B.TAR.Z", "C:\\A\\", "B.TAR",  ".Z"},
        {"README",         ".\\",     "README", ""},
        {".PROFILE",       ".\\",     "",       ".PROFILE"},
        {"\\X.TXT",        ".\\",     "\\X",    ".TXT"},   // the first character is never a split point
        {"C:\\DIR\\",      "C:\\DIR\\", "",     ""},
        {"C:\\D.IR\\NAME", "C:\\D.IR\\", "NAME", ""},
        {"",               ".\\",     "",       ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        const PathParts parts = splitPath(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

// Only blanks, tabs, CR and LF are dropped, and only at the end. Leading and inner blanks stay,
// and a trailing form feed stops the trim.
TEST(TrimRight, RemovesLineEndsBlanksAndTabsOnly) {
    // clang-format off
    const struct { const char* text; const char* trimmed; } cases[] = {
        {"abc \t\r\n", "abc"},
        {" \t \r\n",   ""},
        {"",           ""},
        {" a b ",      " a b"},
        {"x\f",        "x\f"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // trimRight changes its argument in place, so each case's text is first copied into a
        // std::string.
        std::string text = c.text;
        trimRight(text);
        EXPECT_EQ(text, c.trimmed);
    }
}

// Commas are skipped and the digits are kept as int64, so 3,221,225,472 comes back whole past 32
// bits. A line that ends before the size column gives 0.
TEST(EntryLineSize, ReadsTheFourthWordsDigits) {
    // clang-format off
    const struct { const char* line; int64_t size; } cases[] = {
        {" 5-Mar-2021 10:20:30 1,234,567 - C:\\A",        1234567},
        {"*15-Mar-2021 10:20:30     1,234 ABCDEF01 C:\\B", 1234},
        {"D 5-Jan-1998 10:30        12 ?? C:\\Z.ZIP->a",   12},
        {" 5-Mar-2021 10:20:30 3,221,225,472 - C:\\BIG",   3221225472},
        {" 5-Mar-2021 10:20:30",                           0},
        {"",                                               0},
        {"/* Group 1 (1 - 2) */",                          1}, // a comment line has no size; its digits are read all the same
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(entryLineSize(c.line), c.size) << c.line;
}

// Month numbers outside 1 to 12 fall back to Jan. monthNumber matches the first three letters
// without regard to case and ignores what follows. An unknown name, or only two letters, gives 1.
TEST(MonthNames, NamesAndNumbers) {
    EXPECT_STREQ(monthName(1), "Jan");
    EXPECT_STREQ(monthName(12), "Dec");
    EXPECT_STREQ(monthName(0), "Jan");
    EXPECT_STREQ(monthName(13), "Jan");
    EXPECT_EQ(monthNumber("dec"), 12);
    EXPECT_EQ(monthNumber("Feb 2"), 2);
    EXPECT_EQ(monthNumber("xyz"), 1);
    EXPECT_EQ(monthNumber("De"), 1);
}

TEST(NormalizeConfigLine, OneBlankPerRunAndNoComments) {
    // clang-format off
    const struct { const char* source; const char* normal; } cases[] = {
        {"SET  A=B  // note",               "SET A=B "},
        {"SET\t\tA=B",                      "SET A=B"},
        {"LIBPATH=\"C://X\"   Y",           "LIBPATH=\"C://X\" Y"},
        {"REM /* gone */ here",             "REM "},
        {"A / B",                           "A / B"},
        {"\"open //  quote",                "\"open // quote"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(normalizeConfigLine(c.source), c.normal) << c.source;
}

// 24 characters is the asctime layout without its line end.
TEST(TimeText, HasTheAsctimeLayout) {
    const std::string text = currentTimeText();
    EXPECT_EQ(text.size(), 24u);
    EXPECT_TRUE(hasAsctimeLayout(text)) << text;
}

// A one-digit day is padded with a blank, not a zero. A lower-case weekday, a dot for a colon, a
// three- or five-digit year, or a letter in the day is refused.
TEST(TimeText, LayoutCheckRefusesNearMisses) {
    // clang-format off
    const struct { const char* text; bool fits; } cases[] = {
        {"Wed Jun 30 21:49:08 1993",  true},
        {"Wed Jun  3 21:49:08 1993",  true},
        {"wed Jun 30 21:49:08 1993",  false},
        {"Wed Jun 30 21.49:08 1993",  false},
        {"Wed Jun 30 21:49:08 199",   false},
        {"Wed Jun 30 21:49:08 19933", false},
        {"Wed Jun 3x 21:49:08 1993",  false},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(hasAsctimeLayout(c.text), c.fits) << c.text;
}

// The year is counted from 1980 and the seconds are stored halved, so year1980 41 and twoSeconds
// 29 print as 2021 and 58. The day gets a leading blank, and the hour and minute get leading
// zeros.
TEST(FormatFileDate, DayPaddedSecondsDoubled) {
    FileDateTime date;
    date.year1980 = 41;
    date.month = 3;
    date.day = 4;
    date.hours = 5;
    date.minutes = 6;
    date.twoSeconds = 29;
    EXPECT_EQ(formatFileDate(date), " 4-Mar-2021 05:06:58");
    date.month = 0; // a file system without this date
    EXPECT_EQ(formatFileDate(date), " 4-Jan-2021 05:06:58");
}

using FileTypeLetter = TempFiles;

// Text bytes, including CR, LF, tab, form feed, 0x1A and ~, give 'A', as does an empty file. A
// byte above 0x7F, a NUL or 0x01 gives 'B'. A path that cannot be read as a file, whether missing
// or a directory, also gives 'B'.
TEST_F(FileTypeLetter, TextBytesOnlyMakeAText) {
    EXPECT_EQ(fileTypeLetter(file("text", "abc\r\n\t\f\x1a~")), 'A');
    EXPECT_EQ(fileTypeLetter(file("empty", "")), 'A');
    EXPECT_EQ(fileTypeLetter(file("accent", "caf\xe9")), 'B');
    EXPECT_EQ(fileTypeLetter(file("nul", std::string("a\0b", 3))), 'B');
    // The odd byte beyond the first block of 16,384 still counts.
    EXPECT_EQ(fileTypeLetter(file("late", std::string(20000, 'a') + "\x01")), 'B');
    EXPECT_EQ(fileTypeLetter((dir_ / "missing").string()), 'B');
    EXPECT_EQ(fileTypeLetter(dir_.string()), 'B');
}

// Message boxes are recorded with their buttons, default and icon.
class MessageBoxes : public ::testing::Test {
protected:
    // With no presenter and nothing scripted, each box is only recorded and returns the button the
    // first test expects for it.
    void SetUp() override {
        setMessageBoxPresenter(nullptr);
        clearRecordedMessageBoxes();
        scriptMessageBoxAnswers({});
    }
};

TEST_F(MessageBoxes, ButtonsDefaultsAndIconsAsTheTable) {
    int owner = 0;
    // The extra 0x4000 bit is passed in with the icon, yet the record below holds plain
    // boxicon::error.
    EXPECT_EQ(showOkBox(&owner, "t", "T", boxicon::error | 0x4000), boxbutton::ok);
    EXPECT_EQ(askYesNo(&owner, "t", "T"), boxbutton::no);
    EXPECT_EQ(askOverwriteAppend(&owner, "t", "T"), boxbutton::overwrite);
    EXPECT_EQ(askYesAllNoCancel(&owner, "t", "T"), boxbutton::yes);
    const auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    // Joins each button as text=id; so a box's whole button row compares as one string, with any ~
    // in a text kept as given.
    auto texts = [](const MessageBoxRequest& box) {
        std::string all;
        for (const auto& button : box.buttons)
            all += button.text + "=" + std::to_string(button.id) + ";";
        return all;
    };
    EXPECT_EQ(texts(boxes[0]), "OK=1;");
    EXPECT_EQ(boxes[0].icon, boxicon::error);
    EXPECT_EQ(texts(boxes[1]), "~Yes=6;~No=7;");
    EXPECT_EQ(texts(boxes[2]), "~Overwrite=2001;~Append=2002;~Cancel=2;");
    EXPECT_EQ(texts(boxes[3]), "~Yes=6;Yes To ~All=1002;~No=7;~Cancel=2;");
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(boxes[i].icon, boxicon::question);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.owner, &owner);
        EXPECT_EQ(box.text, "t");
        EXPECT_EQ(box.title, "T");
        EXPECT_TRUE(box.moveable);
    }
}

// Scripted answers are handed out in order, one per box, in place of the usual results.
TEST_F(MessageBoxes, AnswersComeBackAsGiven) {
    scriptMessageBoxAnswers({boxbutton::yesToAll, boxbutton::cancel});
    EXPECT_EQ(askYesAllNoCancel(nullptr, "a", "b"), boxbutton::yesToAll);
    EXPECT_EQ(askOverwriteAppend(nullptr, "a", "b"), boxbutton::cancel);
}

// The bar has 33 positions, so the tick runs from 0 to 32. Here 5 of 10 gives 16, 20 of 10 stops
// at 32 and -3 of 10 gives 0. Then 0 of 0 records another 0, and 1 of 0 is read as 1 of 1, giving
// 32. The repeated 5 of 10 and the final 3,000,000,000 of 3,000,000,000 record nothing, because
// the tick does not change.
TEST(SetProgress, MovesOnlyWhenTheTickChanges) {
    MemoryProgress progress(33);
    FinderCore core(&progress);
    core.setProgress(5, 10);
    core.setProgress(5, 10);
    core.setProgress(20, 10);
    core.setProgress(-3, 10);
    core.setProgress(0, 0);
    core.setProgress(1, 0); // a total below 1 counts as 1
    core.setProgress(3000000000L, 3000000000L);
    EXPECT_EQ(progress.moves(), (std::vector<int>{16, 32, 0, 0, 32}));
}

// The scan's thread moves the bar while the window's Abort empties it, as
// happens when the user stops a scan (run under ThreadSanitizer to see a race).
TEST(SetProgress, TwoThreadsAtOnce) {
    MemoryProgress progress(33);
    FinderCore core(&progress);
    // The scan thread walks the bar through every tick, while the main thread keeps resetting it
    // with 0 of 0. Only the state after the join is checked.
    std::thread scan([&] {
        for (int i = 0; i < 20000; ++i)
            core.setProgress(i % 1000 + 1, 1000);
    });
    for (int i = 0; i < 2000; ++i)
        core.setProgress(0, 0);
    scan.join();
    // After the join, one thread resets and then fills the bar, so the last move is 32 whatever
    // the race left behind.
    core.setProgress(0, 0);
    core.setProgress(1000, 1000);
    EXPECT_EQ(progress.moves().back(), 32);
}

TEST(SetProgress, LargeCountsDoNotWrap) {
    MemoryProgress progress(33);
    FinderCore core(&progress);
    core.setProgress(100000000L, 200000000L); // 100,000,000 x 32 overflows 32 bits
    EXPECT_EQ(progress.moves(), (std::vector<int>{16}));
}

// Both drive letters and bit numbers are accepted. Bit 0 is C:, so 0b101 selects C: and E:, and
// 'Z' is bit 23. Numbers beyond the bits, such as -1 or 200, give 0.
TEST(IsDriveSelected, LettersAndBitNumbers) {
    SettingsHolder settings;
    // The global is pointed at a local holder and restored before the test returns, because other
    // tests read it.
    SettingsHolder* old = settingsHolder;
    settingsHolder = &settings;
    settings.drives = 0b101; // C: and E:
    EXPECT_EQ(FinderCore::isDriveSelected('C'), 1);
    EXPECT_EQ(FinderCore::isDriveSelected('D'), 0);
    EXPECT_EQ(FinderCore::isDriveSelected('E'), 1);
    EXPECT_EQ(FinderCore::isDriveSelected(0), 1);
    EXPECT_EQ(FinderCore::isDriveSelected(2), 1);
    EXPECT_EQ(FinderCore::isDriveSelected(1), 0);
    settings.drives = 1u << 23;
    EXPECT_EQ(FinderCore::isDriveSelected('Z'), 1);
    EXPECT_EQ(FinderCore::isDriveSelected(23), 1);
    EXPECT_EQ(FinderCore::isDriveSelected(-1), 0);
    EXPECT_EQ(FinderCore::isDriveSelected(200), 0);
    settingsHolder = old;
}

TEST(ErrorBeep, SoundsOnlyWhenAllowed) {
    SettingsHolder settings;
    SettingsHolder* old = settingsHolder;
    settingsHolder = &settings;
    // The record is emptied first, so tones from earlier tests do not count.
    clearRecordedTones();
    settings.enableErrorBeep = 0;
    errorBeep();
    EXPECT_TRUE(recordedTones().empty());
    settings.enableErrorBeep = 1;
    errorBeep();
    // With the beep enabled, one errorBeep records exactly one tone with the values 201 and 250.
    EXPECT_EQ(recordedTones(), (std::vector<Tone>{{201, 250}}));
    settingsHolder = old;
}

} // namespace
