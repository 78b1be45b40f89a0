/*
 * Tests how profile text becomes settings: settingsFrom and windowFrom, or loadSettings over
 * lookupOf, read a map of key names to texts into a SettingsHolder or a WindowSettings. Each test
 * pins one parsing rule: defaults for absent keys, empty stored text, decimal prefixes that stop
 * at the type's limits, flags by the first character's code, dates, drive strings, keyword fields,
 * colours, derived fields and values cut to their buffer sizes. notebookWriterValues and
 * closeWriterValues serve to compare whole records. findSettingsKey maps a key name, with an index
 * for numbered keys, to its table entry.
 */
#include "engine/profile/settings_keys.h"
#include "engine/profile/settings_profile.h"
#include "tests/engine/settings_profile_lookup.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Drive bits start with C: at bit 0 and go up one letter per bit, so Z: is bit 23 and all 24
// drives together make 0xFFFFFF.
constexpr uint32_t driveC = 1u << 0;
constexpr uint32_t driveD = 1u << 1;
constexpr uint32_t driveZ = 1u << 23;

// With no keys at all, every field takes its default, including every slot of the list settings.
TEST(SettingsProfileRead, NoProfileGivesEveryDefault) {
    const SettingsHolder s = settingsFrom({});

    EXPECT_EQ(s.version, ""); // so the first scan asks for a review of the settings
    EXPECT_EQ(s.drives, driveC);
    EXPECT_EQ(s.sameName, 1);
    EXPECT_EQ(s.sameDate, 0);
    EXPECT_EQ(s.sameSize, 0);
    EXPECT_EQ(s.sameCrc, 0);
    EXPECT_EQ(s.showCrc, 0);
    EXPECT_EQ(s.crossHits, 0);
    EXPECT_EQ(s.minSize, 1);
    EXPECT_EQ(s.maxSize, 0);
    EXPECT_EQ(s.minDate.month, 1);
    EXPECT_EQ(s.minDate.day, 1);
    EXPECT_EQ(s.minDate.year, 1980);
    EXPECT_EQ(s.maxDate.month, 12);
    EXPECT_EQ(s.maxDate.day, 31);
    EXPECT_EQ(s.maxDate.year, 2999);
    EXPECT_EQ(s.stopCount, 100);
    EXPECT_EQ(s.lookInZip, 0);
    EXPECT_EQ(s.zipView, "unzip.exe");
    EXPECT_EQ(s.zipDelete, "zip.exe");
    EXPECT_EQ(s.unzipNameColumn, 58);
    EXPECT_EQ(s.enableErrorBeep, 0);
    EXPECT_EQ(s.beepOnStop, 0);
    EXPECT_EQ(s.confirmDelete, 1);
    EXPECT_EQ(s.doubleClick, static_cast<uint8_t>(DoubleClickAction::fileInformation));
    EXPECT_EQ(s.entryDelete, 0); // marked 'D'
    EXPECT_EQ(s.fileAttr, 39);
    EXPECT_EQ(s.minDupsInGroup, 2);
    EXPECT_EQ(s.maxDupsInGroup, 10000);
    EXPECT_EQ(s.priorityWin, 1);
    EXPECT_EQ(s.priorityIcon, 1);
    EXPECT_EQ(s.currentPriority, 1);
    EXPECT_EQ(s.toolBarPosition, 'T');
    EXPECT_EQ(s.whichDate, 1);
    EXPECT_EQ(s.comments, "");
    for (size_t i = 0; i < s.fileMasks.size(); ++i) {
        EXPECT_EQ(s.fileMasks[i], "");
        EXPECT_EQ(s.excludeFiles[i], "");
        EXPECT_EQ(s.incDirs[i], "");
        EXPECT_EQ(s.exDirs[i], "");
    }
    for (size_t i = 0; i < s.keys.size(); ++i) {
        EXPECT_EQ(s.keys[i], "");
        EXPECT_EQ(s.keyNots[i], "");
        EXPECT_EQ(s.scripts[i], "");
    }

    // The window record has its own defaults, read the same way from an empty map.
    const WindowSettings w = windowFrom({});
    EXPECT_EQ(w.x, 6);
    EXPECT_EQ(w.y, 6);
    EXPECT_EQ(w.width, 640);
    EXPECT_EQ(w.height, 390);
    EXPECT_TRUE(w.flyOverHelp);
    EXPECT_TRUE(w.listBoxFontFixed);
    EXPECT_EQ(w.listBoxFontName, "System Monospaced");
    EXPECT_EQ(w.listBoxFontSize, 10);
    EXPECT_EQ(w.listBoxBackground, (RgbColour{255, 255, 255}));
}

// A record that held other settings before the read keeps none of them.
TEST(SettingsProfileRead, ReadReplacesEveryFieldOfTheRecord) {
    // Every field is first set away from its default; after loadSettings with an empty lookup the
    // record must equal a freshly read one, so no field keeps an earlier value. The derived
    // currentPriority and unzipNameColumn are also checked directly.
    SettingsHolder used;
    used.drives = driveD | driveZ;
    used.version = "2.50";
    used.fileMasks.fill("*.OLD");
    used.excludeFiles.fill("x");
    used.incDirs.fill("y");
    used.exDirs.fill("z");
    used.keys.fill("k");
    used.keyNots.fill("n");
    used.scripts.fill("s");
    used.comments = "c";
    used.minSize = 77;
    used.maxSize = 88;
    used.fileAttr = 0;
    used.currentPriority = 3;
    used.priorityWin = 3;
    used.priorityIcon = 0;
    used.sameName = 0;
    used.sameDate = 5;
    used.sameSize = 1;
    used.sameCrc = 1;
    used.showCrc = 1;
    used.crossHits = 1;
    used.zipView = "PKUNZIP.EXE";
    used.zipDelete = "pkzip";
    used.lookInZip = 1;
    used.unzipNameColumn = 61;
    used.minDate = {2, 3, 1999};
    used.maxDate = {4, 5, 2001};
    used.whichDate = 2;
    used.stopCount = 7;
    used.minDupsInGroup = 9;
    used.maxDupsInGroup = 10;
    used.doubleClick = 1;
    used.entryDelete = 1;
    used.confirmDelete = 0;
    used.beepOnStop = 1;
    used.enableErrorBeep = 1;
    used.toolBarPosition = 'B';
    loadSettings(used, lookupOf({}));

    const SettingsHolder fresh = settingsFrom({});
    const WindowSettings window;
    EXPECT_EQ(notebookWriterValues(used), notebookWriterValues(fresh));
    EXPECT_EQ(closeWriterValues(used, window, false), closeWriterValues(fresh, window, false));
    EXPECT_EQ(used.currentPriority, fresh.currentPriority);
    EXPECT_EQ(used.unzipNameColumn, fresh.unzipNameColumn);
}

// A key stored empty is not the same as a missing key: numbers read as 0, flags as off and texts
// as empty. Keyword fields fall back instead: DoubleClick to fileInformation and ToolBarPosition
// to 'T'. An empty colour gives white, and unzipNameColumn stays 58 because the empty ZipView does
// not name the program that needs 61.
TEST(SettingsProfileRead, KeyStoredEmptyReadsEmptyNotItsDefault) {
    const SettingsHolder s = settingsFrom({{"ZipView", ""},
                                           {"SameName", ""},
                                           {"Drives", ""},
                                           {"DoubleClick", ""},
                                           {"EntryDelete", ""},
                                           {"StopCount", ""},
                                           {"ConfirmDelete", ""},
                                           {"ToolBarPosition", ""},
                                           {"MinSize", ""}});
    EXPECT_EQ(s.zipView, "");
    EXPECT_EQ(s.unzipNameColumn, 58);
    EXPECT_EQ(s.sameName, 0);
    EXPECT_EQ(s.drives, 0u);
    EXPECT_EQ(s.doubleClick, static_cast<uint8_t>(DoubleClickAction::fileInformation));
    EXPECT_EQ(s.entryDelete, 0);
    EXPECT_EQ(s.stopCount, 0);
    EXPECT_EQ(s.confirmDelete, 0);
    EXPECT_EQ(s.toolBarPosition, 'T');
    EXPECT_EQ(s.minSize, 0);

    const WindowSettings w = windowFrom(
        {{"ListBoxFontName", ""}, {"FlyOverHelp", ""}, {"W", ""}, {"ListBoxBkgColor", ""}});
    EXPECT_EQ(w.listBoxFontName, "");
    EXPECT_FALSE(w.flyOverHelp);
    EXPECT_EQ(w.width, 0);
    EXPECT_EQ(w.listBoxBackground, (RgbColour{255, 255, 255}));
}

// Leading blanks or a tab and one sign are accepted, digits are read up to the first other
// character, and text without a leading digit gives 0. "0x1F" therefore reads 0 and stops at 'x',
// and values past the 32-bit range stop at INT32_MAX or INT32_MIN.
TEST(SettingsProfileRead, NumbersAreDecimalPrefixes) {
    struct Case {
        const char* text;
        int32_t stopCount;
    };
    // clang-format off
    const Case cases[] = {
        {"250",          250},
        {"  42abc",      42},
        {"\t-7",         -7},
        {"+3",           3},
        {"12 34",        12},
        {"abc",          0},
        {"-",            0},
        {"0x1F",         0},
        {"2147483647",   INT32_MAX},
        {"99999999999",  INT32_MAX},   // stops at the limit, never wraps
        {"-99999999999", INT32_MIN},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settingsFrom({{"StopCount", c.text}}).stopCount, c.stopCount);
    }
}

// MinSize and MaxSize read with 64 bits: 5000000000 keeps its value, a value too large stops at
// INT64_MAX, and "-3000000000x" reads its negative prefix.
TEST(SettingsProfileRead, SizesAre64Bit) {
    const SettingsHolder s =
        settingsFrom({{"MinSize", "5000000000"}, {"MaxSize", "9223372036854775807"}});
    EXPECT_EQ(s.minSize, int64_t{5000000000});
    EXPECT_EQ(s.maxSize, INT64_MAX);
    EXPECT_EQ(settingsFrom({{"MaxSize", "-3000000000x"}}).maxSize, int64_t{-3000000000});
    EXPECT_EQ(settingsFrom({{"MaxSize", "99999999999999999999"}}).maxSize, INT64_MAX);
}

// Only the first character's code counts, and the flag is on when that code is odd: '1' is 49 and
// 'a' is 97, so both are on, while '2' is 50 and a blank is 32, so both are off. "10" is on
// because of its leading '1', and empty text is off.
TEST(SettingsProfileRead, FlagsAreOnWhenTheFirstCodeIsOdd) {
    struct Case {
        const char* text;
        int32_t on;
    };
    // clang-format off
    const Case cases[] = {
        {"1", 1}, {"0", 0}, {"", 0}, {"3", 1}, {"10", 1}, {"2", 0},
        {"a", 1}, {"b", 0}, {"Yes", 1}, {"No", 0}, {" 1", 0},
        {"\xC3\xA9", 1}, // the code of a byte above 127 counts too
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settingsFrom({{"LookInZip", c.text}}).lookInZip, c.on);
        // The window flag follows the same rule, read as a bool.
        EXPECT_EQ(windowFrom({{"ListBoxFontFixed", c.text}}).listBoxFontFixed, c.on == 1);
    }
}

// A date is month/day/year, each part a signed decimal that may start with blanks. Month and day
// must be followed directly by '/', and reading stops at the first part that fails, so the parts
// not reached keep the record's earlier value. For example "3/14" gives month 3 and day 14, and
// the year stays 9; anything after the year is ignored.
TEST(SettingsProfileRead, DatesStopAtTheFirstPartThatDoesNotMatch) {
    struct Case {
        const char* text;
        DateLimit date; // read over 9/9/9
    };
    // clang-format off
    const Case cases[] = {
        {"3/14/2004",   {3, 14, 2004}},
        {" 3/ 4/ 1990", {3, 4, 1990}},
        {"-1/+2/-3",    {-1, 2, -3}},
        {"3/14",        {3, 14, 9}},
        {"3",           {3, 9, 9}},
        {"3 /14/2004",  {3, 9, 9}},    // the separator must follow the number directly
        {"3-14-2004",   {3, 9, 9}},
        {"x/1/1",       {9, 9, 9}},
        {"",            {9, 9, 9}},
        {"12/31/2999/5",{12, 31, 2999}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsHolder s;
        // A value not used by any default makes the parts left untouched visible; that is why
        // loadSettings is called directly here.
        s.minDate = {9, 9, 9};
        loadSettings(s, lookupOf({{"MinDate", c.text}}));
        EXPECT_EQ(s.minDate.month, c.date.month);
        EXPECT_EQ(s.minDate.day, c.date.day);
        EXPECT_EQ(s.minDate.year, c.date.year);
    }
}

// Character i of Drives, for i from 0 to 23, sets bit i when it is '1', and any other character
// leaves the bit clear. In "1x2 1" positions 0 and 4 hold '1', giving bits 0 and 4. CrossHits
// keeps its stored 1 only when at least two drives are selected, so Z: alone gives 0.
TEST(SettingsProfileRead, DriveStringsSelectByPosition) {
    struct Case {
        std::string text;
        uint32_t drives;
        int32_t crossHits; // with "CrossHits" = "1"
    };
    // clang-format off
    const Case cases[] = {
        {std::string(23, '0') + "1",       driveZ,          0},
        {std::string(24, '0') + "1",       0,               0},  // the 25th character is ignored
        {"11",                             driveC | driveD, 1},
        {"1" + std::string(22, '0') + "1", driveC | driveZ, 1},
        {"1x2 1",                          driveC | (1u << 4), 1},
        {std::string(31, '1'),             0xFFFFFFu,       1},
        {"",                               0,               0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SettingsHolder s = settingsFrom({{"Drives", c.text}, {"CrossHits", "1"}});
        EXPECT_EQ(s.drives, c.drives);
        EXPECT_EQ(s.crossHits, c.crossHits);
    }
    // With one drive the cross-drive option is off whatever the key says.
    EXPECT_EQ(settingsFrom({{"CrossHits", "1"}}).crossHits, 0);
    // With two drives, CrossHits 0 stays 0; the drive count can only turn the option off.
    EXPECT_EQ(settingsFrom({{"Drives", "11"}, {"CrossHits", "0"}}).crossHits, 0);
}

// Each listed word selects its action, and 'D' alone is enough for deleteFile. A lower-case start,
// a leading blank, empty text or an unknown word falls back to fileInformation.
TEST(SettingsProfileRead, DoubleClickAndDeleteModeWords) {
    struct Case {
        const char* text;
        DoubleClickAction action;
    };
    // clang-format off
    const Case cases[] = {
        {"ToggleTag",  DoubleClickAction::toggleTag},
        {"DeleteFile", DoubleClickAction::deleteFile},
        {"ViewCmd",    DoubleClickAction::viewFile},
        {"UserCmd",    DoubleClickAction::userFunction},
        {"Info",       DoubleClickAction::fileInformation},
        {"OpenFolder", DoubleClickAction::openFolder},
        {"D",          DoubleClickAction::deleteFile},
        {"deleteFile", DoubleClickAction::fileInformation}, // upper case only
        {"Xyz",        DoubleClickAction::fileInformation},
        {"",           DoubleClickAction::fileInformation},
        {" Delete",    DoubleClickAction::fileInformation},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settingsFrom({{"DoubleClick", c.text}}).doubleClick,
                  static_cast<uint8_t>(c.action));
    }

    // EntryDelete is 1 for "Remove" or "R"; lower case and any other word give 0.
    EXPECT_EQ(settingsFrom({{"EntryDelete", "Remove"}}).entryDelete, 1);
    EXPECT_EQ(settingsFrom({{"EntryDelete", "R"}}).entryDelete, 1);
    EXPECT_EQ(settingsFrom({{"EntryDelete", "remove"}}).entryDelete, 0);
    EXPECT_EQ(settingsFrom({{"EntryDelete", "Mark"}}).entryDelete, 0);
}

// The first character is kept when it is one of T, B, L, R, F or H, so "Bottom" gives 'B'. Lower
// case, a leading blank, empty text or another letter gives 'T'.
TEST(SettingsProfileRead, ToolBarLetters) {
    struct Case {
        const char* text;
        char letter;
    };
    // clang-format off
    const Case cases[] = {
        {"T", 'T'}, {"B", 'B'}, {"L", 'L'}, {"R", 'R'}, {"F", 'F'}, {"H", 'H'},
        {"",  'T'}, {"X", 'T'}, {"b", 'T'}, {"Bottom", 'B'}, {" B", 'T'},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settingsFrom({{"ToolBarPosition", c.text}}).toolBarPosition, c.letter);
    }
}

// Up to three blank-separated decimals are read and each keeps its low eight bits: 256 gives 0, -1
// and 511 give 255, and 257 gives 1. Reading stops at the first part that fails, and parts not
// read stay 255, so "12,34,56" gives 12, 255, 255; a fourth number is ignored.
TEST(SettingsProfileRead, BackgroundColours) {
    struct Case {
        const char* text;
        RgbColour colour;
    };
    // clang-format off
    const Case cases[] = {
        {"0 128",        {0, 128, 255}},
        {"256 0 0",      {0, 0, 0}},
        {"0 0 170",      {0, 0, 170}},
        {"  1   2   3 ", {1, 2, 3}},
        {"-1 511 257",   {255, 255, 1}},
        {"12,34,56",     {12, 255, 255}},
        {"red",          {255, 255, 255}},
        {"1 2 3 4",      {1, 2, 3}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(windowFrom({{"ListBoxBkgColor", c.text}}).listBoxBackground, c.colour);
    }
}

// SameCrc on forces SameSize on and the CRC column shown, whatever those keys hold; with SameCrc
// off, both are read as stored.
TEST(SettingsProfileRead, SameCrcForcesSameSizeAndCrcColumn) {
    const SettingsHolder s = settingsFrom({{"SameCrc", "1"}, {"SameSize", "0"}, {"ShowCrc", "0"}});
    EXPECT_EQ(s.sameCrc, 1);
    EXPECT_EQ(s.sameSize, 1);
    EXPECT_EQ(s.showCrc, 1);

    const SettingsHolder off =
        settingsFrom({{"SameCrc", "0"}, {"SameSize", "0"}, {"ShowCrc", "1"}});
    EXPECT_EQ(off.sameSize, 0);
    EXPECT_EQ(off.showCrc, 1);
}

// currentPriority takes PriorityWin's value. unzipNameColumn is 61 when ZipView's file is
// pkunzip.exe in either case and 58 otherwise, even for a bare "pkunzip".
TEST(SettingsProfileRead, DerivedPriorityAndUnzipColumn) {
    const SettingsHolder s = settingsFrom({{"PriorityWin", "2"}, {"PriorityIcon", "0"}});
    EXPECT_EQ(s.currentPriority, 2);
    EXPECT_EQ(s.priorityIcon, 0);

    EXPECT_EQ(settingsFrom({{"ZipView", "C:\\TOOLS\\PKUNZIP.EXE"}}).unzipNameColumn, 61);
    EXPECT_EQ(settingsFrom({{"ZipView", "c:\\tools\\pkunzip.exe"}}).unzipNameColumn, 61);
    EXPECT_EQ(settingsFrom({{"ZipView", "/usr/bin/unzip"}}).unzipNameColumn, 58);
    EXPECT_EQ(settingsFrom({{"ZipView", "pkunzip"}}).unzipNameColumn, 58);
}

// Only the low eight bits are kept: 258 is 256 + 2 and gives 2, and -1 gives 255.
TEST(SettingsProfileRead, WhichDateKeepsTheLowEightBits) {
    EXPECT_EQ(settingsFrom({{"WhichDate", "0"}}).whichDate, 0);
    EXPECT_EQ(settingsFrom({{"WhichDate", "258"}}).whichDate, 2);
    EXPECT_EQ(settingsFrom({{"WhichDate", "-1"}}).whichDate, 255);
}

// Values are read with their keys' buffer sizes: one character less than
// the size, and nothing after a NUL.
TEST(SettingsProfileRead, LongValuesAreCutToTheirReadLength) {
    // The mask is read into a 256-character buffer, so 255 characters are kept: 'b' at index 254
    // is the last one and 'c' at 255 is dropped.
    std::string mask(300, 'a');
    mask[254] = 'b';
    mask[255] = 'c';
    const SettingsHolder s = settingsFrom({{"FileMask3", mask},
                                           {"Key19", std::string(256, 'k')},
                                           {"Version", std::string("2.50\0junk", 9)}});
    EXPECT_EQ(s.fileMasks[3], std::string(254, 'a') + "b");
    // Key19 has the same size, so 256 characters are cut to 255.
    EXPECT_EQ(s.keys[19], std::string(255, 'k'));
    // The embedded NUL ends the value, so "junk" is never read.
    EXPECT_EQ(s.version, "2.50");

    // "Drives" keeps 31 characters, so a 32nd cannot matter; the first 24 do.
    EXPECT_EQ(settingsFrom({{"Drives", std::string(40, '1')}}).drives, 0xFFFFFFu);
    // 63 blanks and then a digit: the digit is beyond the cut.
    EXPECT_EQ(windowFrom({{"ListBoxFontSize", std::string(63, ' ') + "8"}}).listBoxFontSize, 0);
    // ListBoxFontSize keeps 63 characters: after 63 blanks the digit is cut off and the value
    // reads 0, while after 62 blanks the digit is character 63 and reads 8.
    EXPECT_EQ(windowFrom({{"ListBoxFontSize", std::string(62, ' ') + "8"}}).listBoxFontSize, 8);
    // The font name is cut the same way, from 70 characters to 63.
    EXPECT_EQ(windowFrom({{"ListBoxFontName", std::string(70, 'f')}}).listBoxFontName,
              std::string(63, 'f'));
}

// A numbered key fills the slot of its number, and slots without a key stay empty, as fileMasks[1]
// shows. FileMask100 lies beyond the 100 slots and is not read.
TEST(SettingsProfileRead, IndexedKeysFillTheirSlots) {
    const SettingsHolder s = settingsFrom({{"FileMask0", "*.TXT"},
                                           {"FileMask99", "*.LAST"},
                                           {"ExcludeFile5", "*.BAK"},
                                           {"IncDir1", "?:\\*\\"},
                                           {"ExDir98", "?:\\TMP\\"},
                                           {"Key0", "has"},
                                           {"KeyNot0", "has not"},
                                           {"Key19", "oldest"},
                                           {"Script7", "copy %p"},
                                           {"FileMask100", "never read"}});
    EXPECT_EQ(s.fileMasks[0], "*.TXT");
    EXPECT_EQ(s.fileMasks[1], "");
    EXPECT_EQ(s.fileMasks[99], "*.LAST");
    EXPECT_EQ(s.excludeFiles[5], "*.BAK");
    EXPECT_EQ(s.incDirs[1], "?:\\*\\");
    EXPECT_EQ(s.exDirs[98], "?:\\TMP\\");
    EXPECT_EQ(s.keys[0], "has");
    EXPECT_EQ(s.keyNots[0], "has not");
    EXPECT_EQ(s.keys[19], "oldest");
    EXPECT_EQ(s.scripts[7], "copy %p");
}

// Window values follow the settings' rules: a negative X, "800x" read as its prefix 800, flags by
// the first character, and a colour of three numbers.
TEST(SettingsProfileRead, WindowValues) {
    const WindowSettings w = windowFrom({{"X", "-20"},
                                         {"Y", "1200"},
                                         {"W", "800x"},
                                         {"H", "600"},
                                         {"FlyOverHelp", "0"},
                                         {"ListBoxFontFixed", "0"},
                                         {"ListBoxFontName", "Helv"},
                                         {"ListBoxFontSize", "12"},
                                         {"ListBoxBkgColor", "204 204 204"}});
    EXPECT_EQ(w.x, -20);
    EXPECT_EQ(w.y, 1200);
    EXPECT_EQ(w.width, 800);
    EXPECT_EQ(w.height, 600);
    EXPECT_FALSE(w.flyOverHelp);
    EXPECT_FALSE(w.listBoxFontFixed);
    EXPECT_EQ(w.listBoxFontName, "Helv");
    EXPECT_EQ(w.listBoxFontSize, 12);
    EXPECT_EQ(w.listBoxBackground, (RgbColour{204, 204, 204}));
}

// Names match regardless of case ("filemask99"). The index must be written without leading zeros
// and lie in range, 0 to 99 for FileMask and 0 to 19 for Key, so "FileMask07", "FileMask100" and
// "Key20" give nullptr. A missing index or an unknown name also gives nullptr. KeyNot19 finds
// KeyNot%d, not Key%d.
TEST(SettingsProfileKeys, FindsKeysByNameAndIndex) {
    ASSERT_NE(findSettingsKey("FileMask0"), nullptr);
    EXPECT_EQ(findSettingsKey("FileMask0")->name, "FileMask%d");
    EXPECT_EQ(findSettingsKey("filemask99")->name, "FileMask%d");
    EXPECT_EQ(findSettingsKey("KeyNot19")->name, "KeyNot%d");
    EXPECT_EQ(findSettingsKey("Key19")->name, "Key%d");
    EXPECT_EQ(findSettingsKey("Drives")->name, "Drives");
    EXPECT_EQ(findSettingsKey("FileMask100"), nullptr);
    EXPECT_EQ(findSettingsKey("FileMask07"), nullptr);
    EXPECT_EQ(findSettingsKey("FileMask"), nullptr);
    EXPECT_EQ(findSettingsKey("Key20"), nullptr);
    EXPECT_EQ(findSettingsKey("Colour"), nullptr);
}

} // namespace
