/*
 * Tests for the two profile writers, the close writer (window placement, Key/KeyNot pairs,
 * scripts, comments, display options) and the notebook writer (the scan settings). Helpers list
 * the names a writer produced, look up one written value, and expand the settings key table into
 * the names it gives one writer. The tests check that the table and the writers agree key for key,
 * the order and text form of each value, and that both writers' output, merged and read back
 * through settingsFrom and windowFrom, writes again unchanged.
 */
#include "engine/profile/settings_keys.h"
#include "engine/profile/settings_profile.h"
#include "tests/engine/settings_profile_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Names come back in written order with repeats kept, so a caller can compare the vector's size
// with a set's size to find a key written twice.
std::vector<std::string> keyNames(const ProfileValues& values) {
    std::vector<std::string> names;
    for (const auto& [key, value] : values) {
        names.push_back(key);
    }
    return names;
}

// The first pair with that name wins. A missing key records a non-fatal failure and yields an
// empty string, so the test goes on and the comparison after it fails too.
std::string valueOf(const ProfileValues& values, const std::string& key) {
    for (const auto& [name, value] : values) {
        if (name == key) {
            return value;
        }
    }
    ADD_FAILURE() << key << " is not written";
    return {};
}

// A table entry with count n gives the names for indices 0 to n-1 through settingsKeyName. The
// result is a set, so it can be compared with a writer's keys whatever their order.
std::set<std::string> tableKeys(KeyWriter writer) {
    std::set<std::string> names;
    for (const SettingsKey& key : settingsKeys()) {
        if (key.writer == writer) {
            for (int32_t i = 0; i < key.count; ++i) {
                names.insert(settingsKeyName(key, i));
            }
        }
    }
    return names;
}

// Settings a user could have, away from every default.
SettingsHolder variedSettings() {
    SettingsHolder s = settingsFrom({});
    s.version = "2.50";
    s.drives = 0b11; // C: and D:
    s.crossHits = 1;
    // Written in decimal: 0x0227 = 2*256 + 2*16 + 7 = 551, as the notebook test expects.
    s.fileAttr = 0x0227;
    s.fileMasks[0] = "*.TXT";
    // Index 1 stays empty between two set masks.
    s.fileMasks[2] = "after a gap";
    s.excludeFiles[99] = "*.BAK";
    s.incDirs[0] = "?:\\*\\";
    s.exDirs[1] = "?:\\TMP\\";
    s.keys[0] = "needle";
    s.keyNots[0] = "hay";
    // Index 19 is the last of the 20 key pairs the close writer stores, empty pairs included.
    s.keys[19] = "oldest";
    s.keyNots[19] = "oldest not";
    s.scripts[0] = "ECHO %p";
    s.comments = "REM";
    s.sameDate = 1;
    s.sameSize = 1;
    s.sameCrc = 1;
    s.showCrc = 1;
    s.sameName = 0;
    // Larger than a 32-bit signed int, so it checks that the full "3000000000" is written; maxSize
    // -1 is written as "-1".
    s.minSize = 3'000'000'000;
    s.maxSize = -1;
    // Fields are month, day, year, written as "2/29/2000"; a leap day.
    s.minDate = {2, 29, 2000};
    s.maxDate = {1, 1, 2038};
    s.stopCount = 32000;
    s.minDupsInGroup = 3;
    s.maxDupsInGroup = 50;
    // The notebook writes this as the word "ViewCmd", not as a number.
    s.doubleClick = static_cast<uint8_t>(DoubleClickAction::viewFile);
    s.entryDelete = 1;
    s.lookInZip = 1;
    s.zipView = "C:\\OS2\\PKUNZIP.EXE";
    s.zipDelete = "zip";
    s.enableErrorBeep = 1;
    s.beepOnStop = 1;
    s.confirmDelete = 0;
    s.priorityWin = 2;
    s.priorityIcon = 0;
    s.whichDate = 2;
    s.toolBarPosition = 'L';
    return s;
}

// Placement, help and list box values that all differ from a default WindowSettings, including a
// negative y.
WindowSettings variedWindow() {
    WindowSettings w;
    w.x = 100;
    w.y = -4;
    w.width = 1024;
    w.height = 700;
    w.flyOverHelp = false;
    w.listBoxFontFixed = false;
    w.listBoxFontName = "Helv";
    w.listBoxFontSize = 8;
    // Written as the three numbers joined by blanks: "0 146 170".
    w.listBoxBackground = {0, 146, 170};
    return w;
}

// Each key is written once by its own writer, and each writer's keys are exactly the table's keys
// for that writer.
TEST(SettingsProfileWrite, EveryKeyHasExactlyOneWriter) {
    const SettingsHolder s = settingsFrom({});
    const std::vector<std::string> closeKeys =
        keyNames(closeWriterValues(s, WindowSettings{}, false));
    const std::vector<std::string> notebookKeys = keyNames(notebookWriterValues(s));

    const std::set<std::string> closeSet(closeKeys.begin(), closeKeys.end());
    const std::set<std::string> notebookSet(notebookKeys.begin(), notebookKeys.end());
    EXPECT_EQ(closeSet.size(), closeKeys.size()) << "the close writer stores a key twice";
    EXPECT_EQ(notebookSet.size(), notebookKeys.size()) << "the notebook stores a key twice";
    EXPECT_EQ(closeSet, tableKeys(KeyWriter::close));
    EXPECT_EQ(notebookSet, tableKeys(KeyWriter::notebook));
    // 427 = 4 leading keys + four lists of 100 (FileMask, ExcludeFile, a third list, ExDir) + 23
    // trailing keys, matching the indices used in the notebook test.
    EXPECT_EQ(notebookKeys.size(), 427u);

    size_t tableTotal = 0;
    for (const SettingsKey& key : settingsKeys()) {
        tableTotal += static_cast<size_t>(key.count);
    }
    // The sum matches the table's total count only if every table entry belongs to one of the two
    // writers.
    EXPECT_EQ(closeKeys.size() + notebookKeys.size(), tableTotal);
}

TEST(SettingsProfileWrite, CloseWriterOrderAndForms) {
    const ProfileValues values = closeWriterValues(variedSettings(), variedWindow(), false);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"W", "1024"},      {"H", "700"},       {"X", "100"}, {"Y", "-4"},
        {"Key0", "needle"}, {"KeyNot0", "hay"}, {"Key1", ""}, {"KeyNot1", ""},
    };
    // Asserted so that the slices below cannot run past the end.
    ASSERT_GE(values.size(), expected.size());
    EXPECT_EQ(ProfileValues(values.begin(), values.begin() + expected.size()), expected);

    const ProfileValues tail(values.end() - 6, values.end());
    const ProfileValues expectedTail = {
        {"FlyOverHelp", "0"},     {"ToolBarPosition", "L"},  {"ListBoxFontName", "Helv"},
        {"ListBoxFontSize", "8"}, {"ListBoxFontFixed", "0"}, {"ListBoxBkgColor", "0 146 170"},
    };
    EXPECT_EQ(tail, expectedTail);

    EXPECT_EQ(valueOf(values, "Key19"), "oldest");
    EXPECT_EQ(valueOf(values, "KeyNot19"), "oldest not");
    EXPECT_EQ(valueOf(values, "Comments"), "REM");
    EXPECT_EQ(valueOf(values, "Script0"), "ECHO %p");
    // 4 placement keys, 40 Key/KeyNot entries, Comments, 20 further keys (Script0 among them) and
    // the 6 display keys.
    EXPECT_EQ(values.size(), 4u + 40u + 1u + 20u + 6u);
}

TEST(SettingsProfileWrite, MinimizedCloseLeavesThePlacementOut) {
    const ProfileValues shown = closeWriterValues(variedSettings(), variedWindow(), false);
    const ProfileValues minimized = closeWriterValues(variedSettings(), variedWindow(), true);
    // A minimized close drops exactly the first four entries, W, H, X and Y, and keeps the rest in
    // the same order.
    EXPECT_EQ(minimized, ProfileValues(shown.begin() + 4, shown.end()));
    for (const char* key : {"X", "Y", "W", "H"}) {
        EXPECT_EQ(std::count_if(minimized.begin(), minimized.end(),
                                [&](const auto& kv) { return kv.first == key; }),
                  0)
            << key;
    }
}

TEST(SettingsProfileWrite, NotebookWriterOrderAndForms) {
    const ProfileValues values = notebookWriterValues(variedSettings());
    const ProfileValues head(values.begin(), values.begin() + 5);
    // Drives is one character per drive bit, lowest bit first: 0b11 gives "11" followed by 22
    // zeros.
    const ProfileValues expectedHead = {{"Version", "2.50"},
                                        {"Drives", "110000000000000000000000"},
                                        {"CrossHits", "1"},
                                        {"FileAttr", "551"},
                                        {"FileMask0", "*.TXT"}};
    EXPECT_EQ(head, expectedHead);
    EXPECT_EQ(values[4 + 99].first, "FileMask99");
    EXPECT_EQ(values[4 + 100].first, "ExcludeFile0");
    EXPECT_EQ(values[4 + 300].first, "ExDir0");

    const ProfileValues tail(values.begin() + 404, values.end());
    const ProfileValues expectedTail = {
        {"SameDate", "1"},          {"SameSize", "1"},
        {"ShowCrc", "1"},           {"SameName", "0"},
        {"SameCrc", "1"},           {"MinSize", "3000000000"},
        {"MaxSize", "-1"},          {"MinDate", "2/29/2000"},
        {"MaxDate", "1/1/2038"},    {"StopCount", "32000"},
        {"MinDupsInGroup", "3"},    {"MaxDupsInGroup", "50"},
        {"DoubleClick", "ViewCmd"}, {"EntryDelete", "Remove"},
        {"LookInZip", "1"},         {"ZipView", "C:\\OS2\\PKUNZIP.EXE"},
        {"ZipDelete", "zip"},       {"EnableErrorBeep", "1"},
        {"BeepOnStop", "1"},        {"ConfirmDelete", "0"},
        {"PriorityWin", "2"},       {"PriorityIcon", "0"},
        {"WhichDate", "2"},
    };
    EXPECT_EQ(tail, expectedTail);
}

// Actions 0 to 5 each have a word; 6 and 255 fall back to "ToggleTag", the same word as 0.
TEST(SettingsProfileWrite, WordsForEveryDoubleClickAction) {
    // clang-format off
    const std::pair<int, const char*> words[] = {
        {0, "ToggleTag"}, {1, "DeleteFile"}, {2, "ViewCmd"}, {3, "UserCmd"},
        {4, "Info"}, {5, "OpenFolder"}, {6, "ToggleTag"}, {255, "ToggleTag"},
    };
    // clang-format on
    for (const auto& [action, word] : words) {
        // Tags each failure with the action number that caused it.
        SCOPED_TRACE(action);
        SettingsHolder s = settingsFrom({});
        s.doubleClick = static_cast<uint8_t>(action);
        EXPECT_EQ(valueOf(notebookWriterValues(s), "DoubleClick"), word);
    }
}

TEST(SettingsProfileWrite, FlagsAreWrittenAsZeroOrOne) {
    SettingsHolder s = settingsFrom({});
    s.lookInZip = 2; // an even value would read back as off
    s.confirmDelete = -1;
    s.toolBarPosition = 0; // no letter: the reader's answer for it is the top
    const ProfileValues values = notebookWriterValues(s);
    EXPECT_EQ(valueOf(values, "LookInZip"), "1");
    EXPECT_EQ(valueOf(values, "ConfirmDelete"), "1");
    // With no letter stored, the close writer writes "T".
    EXPECT_EQ(valueOf(closeWriterValues(s, WindowSettings{}, false), "ToolBarPosition"), "T");
}

// What the two writers store reads back as the same settings.
TEST(SettingsProfileWrite, WrittenValuesReadBackUnchanged) {
    const SettingsHolder s = variedSettings();
    const WindowSettings w = variedWindow();
    // The close writer's entries are added to the notebook's; the first test shows the two key
    // sets never overlap, so nothing is overwritten.
    StoredKeys stored = keysOf(notebookWriterValues(s));
    for (const auto& [key, value] : closeWriterValues(s, w, false)) {
        stored[key] = value;
    }
    const SettingsHolder back = settingsFrom(stored);
    EXPECT_EQ(notebookWriterValues(back), notebookWriterValues(s));
    EXPECT_EQ(closeWriterValues(back, windowFrom(stored), false), closeWriterValues(s, w, false));
    EXPECT_EQ(windowFrom(stored), w);
    // variedSettings sets neither field; the reader fills both in, and currentPriority here equals
    // priorityWin's 2.
    EXPECT_EQ(back.unzipNameColumn, 61);
    EXPECT_EQ(back.currentPriority, 2);
}

} // namespace
