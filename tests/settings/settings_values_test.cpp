// Loading the controls from the settings record, applying them back with the
// list, attribute, group and stop rules, and writing the profile: what the
// user sees and what OK Save stores, also while a scan runs.
#include "tests/real_input.h"
#include "tests/settings/notebook_fixture.h"

#include "settings/notebook_rules.h"

#include <sys/stat.h>

namespace notebooktest {
namespace {

using Entries = std::vector<std::string>;

// The first n entries of a list.
Entries firstOf(const NotebookList& list, std::size_t n) {
    // Copies the first n entries into a vector that can be compared. n must not exceed the list's
    // size.
    return Entries(list.begin(), list.begin() + std::ptrdiff_t(n));
}

// Member pointers let one table row name both the notebook's edit and the record's list that Apply
// fills from it. The rows show each list's rule. Directory lines gain a trailing backslash unless
// they already end in one or in "*". An empty include list becomes "?:\*\" and an empty file mask
// list becomes "*". Trailing blanks leave file masks, and empty middle lines stay as empty
// entries.
struct ListCase {
    const char* name;
    ListPage Settings::*edit;
    NotebookList SettingsHolder::*list;
    const char* typed;
    Entries stored; // the first entries; the rest must be empty
};

// clang-format off
const ListCase listCases[] = {
    {"IncDirNoEnding",      &Settings::incDirList,   &SettingsHolder::incDirs,      "?:\\MMOS2",                 {"?:\\MMOS2\\"}},
    {"IncDirStarEnding",    &Settings::incDirList,   &SettingsHolder::incDirs,      "?:\\MMOS2\\*",              {"?:\\MMOS2\\*"}},
    {"IncDirSlashEnding",   &Settings::incDirList,   &SettingsHolder::incDirs,      "?:\\*Archives\\",           {"?:\\*Archives\\"}},
    {"IncDirSecondSlash",   &Settings::incDirList,   &SettingsHolder::incDirs,      "*\\DLL",                    {"?:*\\DLL\\"}},
    {"IncDirFirstSlash",    &Settings::incDirList,   &SettingsHolder::incDirs,      "\\OS2",                     {"\\OS2\\"}},
    {"IncDirOneCharacter",  &Settings::incDirList,   &SettingsHolder::incDirs,      "C",                         {"C\\"}},
    {"IncDirComment",       &Settings::incDirList,   &SettingsHolder::incDirs,      "REM - Start Of Examples",   {"REM - Start Of Examples\\"}},
    {"IncDirEmpty",         &Settings::incDirList,   &SettingsHolder::incDirs,      "",                          {"?:\\*\\"}},
    {"IncDirEmptyFirst",    &Settings::incDirList,   &SettingsHolder::incDirs,      "\nD:\\X",                   {"?:\\*\\", "D:\\X\\"}},
    {"ExDirNoEnding",       &Settings::exDirList,    &SettingsHolder::exDirs,       "?:\\*\\DLL",                {"?:\\*\\DLL\\"}},
    {"ExDirNoDrivePrefix",  &Settings::exDirList,    &SettingsHolder::exDirs,       "\\OS2",                     {"\\OS2\\"}},
    {"ExDirEmptyMiddle",    &Settings::exDirList,    &SettingsHolder::exDirs,       "?:\\A\\\n\n?:\\B?",         {"?:\\A\\", "", "?:\\B?"}},
    {"ExDirEmpty",          &Settings::exDirList,    &SettingsHolder::exDirs,       "",                          {""}},
    {"FileMaskBlanks",      &Settings::fileMaskList, &SettingsHolder::fileMasks,    "*.BAK   ",                  {"*.BAK"}},
    {"FileMaskEmptyMiddle", &Settings::fileMaskList, &SettingsHolder::fileMasks,    "*.TXT\n\n*.DOC",            {"*.TXT", "", "*.DOC"}},
    {"FileMaskEmpty",       &Settings::fileMaskList, &SettingsHolder::fileMasks,    "",                          {"*"}},
    {"ExFileEmpty",         &Settings::exFileList,   &SettingsHolder::excludeFiles, "",                          {""}},
    {"ExFileUnchanged",     &Settings::exFileList,   &SettingsHolder::excludeFiles, "README*\nFILE_ID.DIZ",      {"README*", "FILE_ID.DIZ"}},
};
// clang-format on

class ListPages : public NotebookTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListPages, ApplyStoresEachLineByItsListsRule) {
    const ListCase& c = GetParam();
    (settings.*c.list)[5] = "old entry";
    open();
    (nb().*c.edit).edit->setText(c.typed);
    // Calls apply() directly, without a click, so only the list rule is tested.
    nb().apply();
    const NotebookList& list = settings.*c.list;
    EXPECT_EQ(firstOf(list, c.stored.size()), c.stored);
    for (std::size_t i = c.stored.size(); i < list.size(); ++i) {
        EXPECT_EQ(list[i], "") << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ListPages, ::testing::ValuesIn(listCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotebookTest, LinesAfterTheHundredthAreDroppedAndEmptyEntriesCloseUpOnLoading) {
    std::string text;
    // Writes 101 lines, M0 to M100, with no newline after the last, so every line counts.
    for (int i = 0; i < 101; ++i) {
        text += "M" + std::to_string(i) + (i == 100 ? "" : "\n");
    }
    open();
    nb().fileMaskList.edit->setText(text);
    nb().apply();
    // Entry 99 holds M99, the hundredth line, and M100 is dropped.
    EXPECT_EQ(settings.fileMasks[99], "M99");
    // After emptying entry 1 in the record and reopening, loading closes the gap. The edit then
    // shows M0, M2 and so on: 99 lines joined by 98 newlines.
    settings.fileMasks[1] = "";
    open();
    const std::string shown = nb().fileMaskList.edit->text();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 98) << "99 lines, the empty one gone";
    EXPECT_EQ(shown.substr(0, 6), "M0\nM2\n");
}

struct AttributeCase {
    const char* name;
    // Read-Only, Archive, System, Hidden: 0 Don't care, 1 Set, 2 Clear.
    std::array<int, 4> choice;
    int32_t mask;
};

// clang-format off
const AttributeCase attributeCases[] = {
    {"AllDontCare",   {0, 0, 0, 0}, 39},
    {"HiddenSet",     {0, 0, 0, 1}, 0x0227},
    {"AllClear",      {2, 2, 2, 2}, 0},
    {"ReadOnlySet",   {1, 2, 2, 2}, 0x0101},
    {"ArchiveSet",    {2, 1, 0, 2}, 0x2024},
};
// clang-format on

class AttributeMasks : public NotebookTest, public ::testing::WithParamInterface<AttributeCase> {
protected:
    // The outer index is the group (Read-Only, Archive, System, Hidden). The inner index is Don't
    // care, Set, Clear, which matches the values in choice.
    std::array<std::array<IRadioButton*, 3>, 4> radios() {
        Settings& s = nb();
        return {{{s.readOnlyDontCareRadio, s.readOnlySetRadio, s.readOnlyClearRadio},
                 {s.archiveDontCareRadio, s.archiveSetRadio, s.archiveClearRadio},
                 {s.systemDontCareRadio, s.systemSetRadio, s.systemClearRadio},
                 {s.hiddenDontCareRadio, s.hiddenSetRadio, s.hiddenClearRadio}}};
    }
};

TEST_P(AttributeMasks, TheClickedButtonsMakeTheMaskAndTheMaskShowsThemAgain) {
    const AttributeCase& c = GetParam();
    // The starting mask matches none of the cases, so every case's result must come from its
    // clicks.
    settings.fileAttr = 0x1234;
    open();
    for (std::size_t g = 0; g < 4; ++g) {
        // Each group gets exactly one click, on the button its choice names.
        clickOnItsPage(*radios()[g][std::size_t(c.choice[g])]);
    }
    nb().apply();
    EXPECT_EQ(settings.fileAttr, c.mask);
    // Reopening loads the stored mask back. Exactly the clicked button in each group must show as
    // selected, so the mask round-trips.
    open();
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t b = 0; b < 3; ++b) {
            EXPECT_EQ(radios()[g][b]->isSelected(), int(b) == c.choice[g])
                << "group " << g << " button " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, AttributeMasks, ::testing::ValuesIn(attributeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row gives the group limits placed in the record, an optional typed stop count, and what
// loading and Apply must leave.
struct LimitCase {
    const char* name;
    int32_t minDups, maxDups; // in the record before loading
    const char* typedStop;    // typed into the stop spin, or nullptr
    int32_t loadedMin, loadedMax, storedStop;
};

// clang-format off
const LimitCase limitCases[] = {
    {"MinimumOne",         1,     9, nullptr,  2,     9,  100},
    {"MinimumTooLarge",    10001, 9, nullptr,  2,     9,  100},
    {"MaximumBelowMinimum",50,    10, nullptr, 50,    50, 100},
    {"StopTypedZero",      2,     3, "0",      2,     3,  1},
    {"StopTypedTooLarge",  2,     3, "20000",  2,     3,  10000},
    {"StopTypedWithText",  2,     3, "12abc",  2,     3,  12},
};
// clang-format on

class Limits : public NotebookTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, TheGroupRuleRunsOnLoadingAndTheStopCountIsClamped) {
    const LimitCase& c = GetParam();
    settings.minDupsInGroup = c.minDups;
    settings.maxDupsInGroup = c.maxDups;
    // With 100 stored, a case that types nothing must still store 100.
    settings.stopCount = 100;
    open();
    // Loading corrects the record itself, not only the spins. A minimum of 1 or 10001 becomes 2,
    // and a maximum of 10 below a minimum of 50 is raised to 50.
    EXPECT_EQ(settings.minDupsInGroup, c.loadedMin) << "the record is normalised first";
    EXPECT_EQ(nb().minDupsSpin->value(), c.loadedMin);
    EXPECT_EQ(nb().maxDupsSpin->value(), c.loadedMax);
    if (c.typedStop != nullptr) {
        // Apply clamps the typed stop count into 1 to 10000 and reads its leading digits. So "0"
        // gives 1, "20000" gives 10000 and "12abc" gives 12.
        nb().stopCountSpin->setText(c.typedStop);
    }
    nb().apply();
    EXPECT_EQ(settings.stopCount, c.storedStop);
    EXPECT_EQ(settings.minDupsInGroup, c.loadedMin);
    EXPECT_EQ(settings.maxDupsInGroup, c.loadedMax);
}

INSTANTIATE_TEST_SUITE_P(Values, Limits, ::testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored 0 (or less) is no limit; the spin's range starts at 1, and the
// notebook keeps no limit until the user changes the spin, also when the
// field is passed with Tab or left with Enter (OK Save).
TEST_F(NotebookTest, NoStopLimitStaysUnlessTheStopSpinIsChanged) {
    struct Case {
        int32_t stored;
        const char* change; // "tab", "enter", "up" (the arrow), "type 7"
        int32_t kept;
    };
    // Leaving the field with Tab or Enter keeps 0 or -5. Spinning up from no limit gives 1, the
    // range's start. Typing a 7 stores 7, and a real count of 100 is kept.
    const Case cases[] = {
        {0, "tab", 0}, {-5, "tab", -5},  {0, "enter", 0},     {0, "up", 1},
        {-5, "up", 1}, {0, "type 7", 7}, {100, "enter", 100},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.stored) + " " + c.change;
        settings.stopCount = c.stored;
        Settings& s = open();
        // The spin shows the stored value even when it lies below its range start, for example "0"
        // or "-5".
        EXPECT_EQ(s.stopCountSpin->text(), std::to_string(c.stored)) << name;
        s.notebook->turnToPage(int(SettingsPage::stop));
        app().processEvents();
        s.stopCountSpin->setFocus();
        const std::string change = c.change;
        if (change == "tab") {
            realinput::key(s, Qt::Key_Tab);
        } else if (change == "up") {
            s.stopCountSpin->spinUp();
        } else if (change == "type 7") {
            // End and two Backspaces erase "0" or "-5". The 7 types the new count, and Tab leaves
            // the field so the edit takes effect.
            realinput::key(s, Qt::Key_End);
            realinput::key(s, Qt::Key_Backspace);
            realinput::key(s, Qt::Key_Backspace);
            realinput::key(s, Qt::Key_7);
            realinput::key(s, Qt::Key_Tab);
        }
        // Enter is OK Save. It closes the notebook and writes the profile, so StopCount is read
        // from the profile. The other cases only apply.
        if (change == "enter") {
            realinput::key(s, Qt::Key_Return);
            EXPECT_TRUE(s.isClosed()) << name;
            EXPECT_EQ(profileValue("StopCount"), std::to_string(c.kept)) << name;
        } else {
            s.apply();
        }
        // Whichever way the change was made, the record must hold the expected count.
        EXPECT_EQ(settings.stopCount, c.kept) << name;
    }
}

struct TextCase {
    const char* text;
    uint8_t doubleClick;
};

// Each action's exact text maps to its number. "open folder" in lower case and the empty text both
// fall back to 4, the value of "Information Dialog".
TEST_F(NotebookTest, DoubleClickTextsNameTheirActionsAndAnyOtherTextIsInformation) {
    // clang-format off
    const TextCase cases[] = {
        {"Information Dialog", 4}, {"User.Cmd", 3}, {"Toggle Tag", 0}, {"Delete File", 1},
        {"Open File", 2},          {"Open Folder", 5}, {"open folder", 4}, {"", 4},
    };
    // clang-format on
    open();
    for (const TextCase& c : cases) {
        nb().doubleClickSpin->setText(c.text);
        nb().apply();
        EXPECT_EQ(settings.doubleClick, c.doubleClick) << c.text;
    }
    // On loading, 2 shows "Open File", while 4 and 9 (a number no text names) both show
    // "Information Dialog".
    for (uint8_t stored : {uint8_t(2), uint8_t(4), uint8_t(9)}) {
        settings.doubleClick = stored;
        open();
        EXPECT_EQ(nb().doubleClickSpin->text(), stored == 2 ? "Open File" : "Information Dialog");
    }
}

TEST_F(NotebookTest, DeleteModeShowsItsOwnTextsAndApplyReadsTheFirstLetter) {
    settings.entryDelete = 1;
    open();
    // The loaded text "Remove Deleted Entries" is not one of the spin's own items, yet Apply still
    // reads it as 1.
    EXPECT_EQ(nb().entryDeleteSpin->text(), "Remove Deleted Entries");
    nb().apply();
    EXPECT_EQ(settings.entryDelete, 1);
    // Spinning replaces the loaded text by one of the spin's own items.
    nb().entryDeleteSpin->spinUp();
    EXPECT_EQ(nb().entryDeleteSpin->text(), "Mark Entry With \"D\"");
    nb().apply();
    EXPECT_EQ(settings.entryDelete, 0);
    // Apply looks only at the first letter, so "Remove Deleted Entry" gives 1 and "Mark" gives 0.
    for (const auto& [text, value] : {std::pair{"Remove Deleted Entry", 1}, {"Mark", 0}}) {
        nb().entryDeleteSpin->setText(text);
        nb().apply();
        EXPECT_EQ(settings.entryDelete, value) << text;
    }
    settings.entryDelete = 0;
    open();
    // Loading 0 shows the plural "Mark Entries With "D"", unlike the spin's own item "Mark Entry
    // With "D"".
    EXPECT_EQ(nb().entryDeleteSpin->text(), "Mark Entries With \"D\"");
}

TEST_F(NotebookTest, SameCrcForcesSameSizeAndTheCrcColumn) {
    open();
    // Same CRC is selected while Same Size and Show CRC are cleared, and Apply turns both back on
    // in the record.
    nb().sameCrcBox->select();
    nb().sameSizeBox->deselect();
    nb().showCrcBox->deselect();
    nb().apply();
    EXPECT_EQ(settings.sameCrc, 1);
    EXPECT_EQ(settings.sameSize, 1);
    EXPECT_EQ(settings.showCrc, 1);
}

TEST_F(NotebookTest, OneDriveTurnsTheCrossDriveOptionOffAndClearsItsBox) {
    settings.drives = 0b11;
    settings.crossHits = 1;
    open();
    EXPECT_TRUE(nb().crossHitsBox->isSelected());
    // With two drives selected, clicking the second box deselects it and leaves only the first.
    // Apply then turns the cross-drive option off and clears its box.
    clickOnItsPage(*nb().driveBoxes[1]);
    nb().apply();
    EXPECT_EQ(settings.drives, 1u);
    EXPECT_EQ(settings.crossHits, 0);
    EXPECT_FALSE(nb().crossHitsBox->isSelected());
    // One drive in the record: loading turns the option off before it shows.
    settings.crossHits = 1;
    open();
    EXPECT_EQ(settings.crossHits, 0);
    EXPECT_FALSE(nb().crossHitsBox->isSelected());
}

TEST_F(NotebookTest, OkSaveWritesTheNotebooksKeysWithTheCurrentVersion) {
    { std::ofstream(iniPath()) << "[Twinsift]\nX=17\nKey0=kept phrase\nVersion=2.40\n"; }
    settings.doubleClick = 2;
    settings.fileAttr = 39;
    settings.minDate = {3, 4, 1999};
    open();
    // After clearing the drives, clicking the first two boxes selects exactly those two. Drives is
    // written as one character per box, "11" followed by 22 zeros.
    nb().clearDrives();
    clickOnItsPage(*nb().driveBoxes[0]);
    clickOnItsPage(*nb().driveBoxes[1]);
    nb().fileMaskList.edit->setText("*.JPG\n*.GIF");
    nb().minSizeSpin->setText("123456789");
    nb().applyAndSave();
    EXPECT_EQ(profileValue("Version"), "2.50");
    EXPECT_EQ(profileValue("Drives"), "11" + std::string(22, '0'));
    EXPECT_EQ(profileValue("FileMask0"), "*.JPG");
    EXPECT_EQ(profileValue("FileMask1"), "*.GIF");
    EXPECT_EQ(profileValue("FileMask2"), "");
    EXPECT_EQ(profileValue("IncDir0"), "?:\\*\\");
    // Stored value 2 is written by its key name, ViewCmd, not by the spin's text. The dates are
    // written as month/day/year.
    EXPECT_EQ(profileValue("DoubleClick"), "ViewCmd");
    EXPECT_EQ(profileValue("MinDate"), "3/4/1999");
    EXPECT_EQ(profileValue("MinSize"), "123456789");
    EXPECT_EQ(profileValue("FileAttr"), "39");
    // The main window's keys are not the notebook's to touch.
    EXPECT_EQ(profileValue("X"), "17");
    EXPECT_EQ(profileValue("Key0"), "kept phrase");
    // A successful save shows no message box at all.
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST_F(NotebookTest, InformationIsWrittenAsInfo) {
    open();
    // This text is stored as 4 and written under the short name "Info".
    nb().doubleClickSpin->setText("Information Dialog");
    nb().applyAndSave();
    EXPECT_EQ(profileValue("DoubleClick"), "Info");
}

TEST_F(NotebookTest, WhileAScanRunsOnlyVersionAndPrioritiesChangeAndNothingIsWritten) {
    const std::string before = "[Twinsift]\nVersion=2.40\nFileMask0=*.OLD\n";
    { std::ofstream(iniPath()) << before; }
    settings.fileMasks[0] = "*.OLD";
    settings.priorityWin = 1;
    // A scan is marked as running before open(). Opening then shows a warning box but still fills
    // the controls.
    workerTable.scanRunning = 1;
    open();
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Scanning, List Box Is Busy");
    EXPECT_EQ(recordedMessageBoxes()[0].icon, boxicon::warning);
    EXPECT_EQ(nb().fileMaskList.edit->text(), "*.OLD") << "the controls are filled all the same";
    nb().fileMaskList.edit->setText("*.NEW");
    nb().windowPrioritySlider->moveArmToTick(2);
    nb().iconPrioritySlider->moveArmToTick(0);
    // Clearing the recorded boxes here means the next check counts only the box from OK Save.
    clearRecordedMessageBoxes();
    realinput::click(*nb().okSaveButton);
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "List Box Is Busy");
    EXPECT_EQ(recordedMessageBoxes()[0].text,
              "Can Not Change Settings While Scanning\n* Only Priority Levels Can Be "
              "Changed\nOther Changes Discarded!");
    EXPECT_EQ(recordedMessageBoxes()[0].icon, boxicon::error);
    EXPECT_TRUE(nb().isClosed()) << "OK Save closes also when the write was refused";
    // The profile is left byte for byte as it was. The record keeps its old masks but takes the
    // new version and both slider priorities, and currentPriority follows the window slider's tick
    // 2.
    EXPECT_EQ(profileText(), before);
    EXPECT_EQ(settings.version, "2.50");
    EXPECT_EQ(settings.priorityWin, 2);
    EXPECT_EQ(settings.priorityIcon, 0);
    EXPECT_EQ(settings.currentPriority, 2);
    EXPECT_EQ(settings.fileMasks[0], "*.OLD");
}

TEST_F(NotebookTest, AFailedWriteLeavesTheOldProfileAndSaysSo) {
    // A folder where the profile should be: the file cannot be replaced.
    fs::create_directory(iniPath());
    { std::ofstream(iniPath() / "inside") << "untouched"; }
    open();
    nb().applyAndSave();
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Settings Not Saved");
    // The message must name the profile's path so the user can find the file that could not be
    // written.
    EXPECT_NE(recordedMessageBoxes()[0].text.find(iniPath().string()), std::string::npos);
    EXPECT_EQ(fileText(iniPath() / "inside"), "untouched");
    EXPECT_EQ(settings.version, "2.50") << "the settings still apply to this run";
}

TEST_F(NotebookTest, TheControlsShowTheRecord) {
    // None of these values has to be a valid calendar date. Month 13 falls back to Jan, year 3500
    // is held at the spin's top of 2999, the stop count is cut to 10000, and which-date 2 selects
    // the access radio.
    settings.minDate = {2, 29, 2001};
    settings.maxDate = {13, 5, 3500};
    settings.minSize = 1024;
    settings.whichDate = 2;
    settings.zipView = "/usr/bin/unzip";
    settings.lookInZip = 1;
    settings.priorityWin = 3;
    settings.stopCount = 20000;
    open();
    EXPECT_EQ(nb().minMonthSpin->text(), "Feb");
    EXPECT_EQ(nb().minDaySpin->value(), 29);
    EXPECT_EQ(nb().minYearSpin->value(), 2001);
    EXPECT_EQ(nb().maxMonthSpin->text(), "Jan") << "no month 13";
    EXPECT_EQ(nb().maxYearSpin->value(), 2999) << "the spin's own range";
    EXPECT_EQ(nb().minSizeSpin->value(), 1024);
    EXPECT_TRUE(nb().accessRadio->isSelected());
    EXPECT_FALSE(nb().lastWrittenRadio->isSelected());
    EXPECT_EQ(nb().unzipPathField->text(), "/usr/bin/unzip");
    EXPECT_TRUE(nb().lookInZipBox->isSelected());
    EXPECT_EQ(nb().windowPrioritySlider->armTickOffset(), 3);
    EXPECT_EQ(nb().stopCountSpin->value(), 10000);
    // Apply writes back what the controls show, so the maximum date's month becomes 1 while
    // which-date stays 2.
    nb().apply();
    EXPECT_EQ(settings.minDate.month, 2);
    EXPECT_EQ(settings.maxDate.month, 1);
    EXPECT_EQ(settings.whichDate, 2);
}

} // namespace
} // namespace notebooktest
