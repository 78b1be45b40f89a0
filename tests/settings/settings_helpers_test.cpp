// The notebook's page buttons, the comparison interlock, the drive probe, the
// example lists, the help of the page on top, and which page and place the
// notebook opens on.
#include "tests/real_input.h"
#include "tests/settings/notebook_fixture.h"

#include "engine/state/window_refs.h"
#include "uicl/clipboard.h"
#include "uicl/file_dialog.h"

namespace notebooktest {
namespace {

// What the interlock leaves: Name, CRC, Size, Show CRC selected; Size and
// Show CRC enabled.
struct CompareState {
    bool name, crc, size, showCrc, sizeEnabled, showCrcEnabled;
    friend bool operator==(const CompareState&, const CompareState&) = default;
};
std::ostream& operator<<(std::ostream& os, const CompareState& s) {
    return os << "name " << s.name << " crc " << s.crc << " size " << s.size << " showCrc "
              << s.showCrc << " sizeEnabled " << s.sizeEnabled << " showCrcEnabled "
              << s.showCrcEnabled;
}

// Reads the six values from the live controls: four selections, then whether Size and Show CRC are
// enabled.
CompareState compareState(Settings& s) {
    return {s.sameNameBox->isSelected(), s.sameCrcBox->isSelected(), s.sameSizeBox->isSelected(),
            s.showCrcBox->isSelected(),  s.sameSizeBox->isEnabled(), s.showCrcBox->isEnabled()};
}

// sameName and sameCrc go into the record before the opening; clicks must be at least as long as
// after, which holds one expected state per click.
struct InterlockCase {
    const char* name;
    int32_t sameName, sameCrc; // in the record
    // The boxes clicked in turn: 'N' Name, 'C' CRC, 'D' Time/Date, 'S' Size.
    const char* clicks;
    std::vector<CompareState> after; // after each click
};

// clang-format off
const InterlockCase interlockCases[] = {
    // The first click of the run clears Name: it comes back; the next clear selects CRC.
    {"FirstClearOfNameComesBack", 1, 0, "NN", {
        {true,  false, false, false, true,  true},
        {false, true,  true,  true,  false, false}}},
    // CRC cleared while Name is clear: Name comes back and the locks open;
    // clearing Name again selects CRC again.
    {"ClearingCrcBringsNameBack", 0, 1, "CN", {
        {true,  false, false, false, true,  true},
        {false, true,  true,  true,  false, false}}},
    // A click elsewhere keeps the state and takes Name as it is.
    {"OtherBoxesKeepTheChoice",   1, 0, "DSD", {
        {true,  false, false, false, true,  true},
        {true,  false, true,  false, true,  true},
        {true,  false, true,  false, true,  true}}},
};
// clang-format on

class Interlock : public NotebookTest, public ::testing::WithParamInterface<InterlockCase> {};

// The notebook opens once and the clicks build on each other. With "NN" and Name set, the first
// click clears Name and the interlock puts it back; the second click selects CRC, which selects
// Size and Show CRC and disables them.
TEST_P(Interlock, AtLeastNameOrCrcStaysSelectedAndCrcLocksSizeAndItsColumn) {
    const InterlockCase& c = GetParam();
    settings.sameName = c.sameName;
    settings.sameCrc = c.sameCrc;
    open();
    for (std::size_t i = 0; i < c.after.size(); ++i) {
        Settings& s = nb();
        // Any letter other than N, C or D picks Size.
        ICheckBox* box = c.clicks[i] == 'N'   ? s.sameNameBox
                         : c.clicks[i] == 'C' ? s.sameCrcBox
                         : c.clicks[i] == 'D' ? s.sameDateBox
                                              : s.sameSizeBox;
        clickOnItsPage(*box);
        EXPECT_EQ(compareState(s), c.after[i]) << "after click " << i + 1;
    }
}

// The case's name becomes the test's suffix, so a failure names its sequence.
INSTANTIATE_TEST_SUITE_P(Sequences, Interlock, ::testing::ValuesIn(interlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotebookTest, SelectingCrcRaisesAMinimumSizeOfZeroToOne) {
    settings.minSize = 0;
    open();
    clickOnItsPage(*nb().sameCrcBox);
    // Only the spin button changes; the record keeps 0 until Apply.
    EXPECT_EQ(nb().minSizeSpin->value(), 1);
}

// Each open() builds a new Settings object, yet the second opening compares Name with what the
// first one took. So what was taken outlives the notebook object; the fixture clears it only in
// SetUp and TearDown.
TEST_F(NotebookTest, TheInterlockRemembersNameAcrossOpenings) {
    settings.sameName = 1;
    open();
    clickOnItsPage(*nb().sameDateBox); // takes Name as selected
    settings.sameName = 0;
    open();
    // Name now differs from what was taken and is clear: CRC is selected.
    clickOnItsPage(*nb().sameDateBox);
    EXPECT_TRUE(nb().sameCrcBox->isSelected());
}

// The default button selects Name, Size and Show CRC and clears CRC, yet Size and Show CRC stay
// disabled, because the locks are not recomputed. It also clears Time/Date and picks Last Written
// over Creation.
TEST_F(NotebookTest, CompareDefaultSetsTheBoxesThenLastWrittenAndLeavesTheLocks) {
    settings.sameName = 0;
    settings.whichDate = 0;
    open();
    clickOnItsPage(*nb().sameCrcBox);
    ASSERT_FALSE(nb().sameSizeBox->isEnabled());
    clickOnItsPage(*nb().compareDefaultButton);
    EXPECT_EQ(compareState(nb()), (CompareState{true, false, true, true, false, false}));
    EXPECT_FALSE(nb().sameDateBox->isSelected());
    EXPECT_TRUE(nb().lastWrittenRadio->isSelected());
    EXPECT_FALSE(nb().creationRadio->isSelected());
}

// Each button resets only its own spins: sizes 0 to 0, groups 2 to 10000, stop count 10000, dates
// Jan 1 1970 to Dec 31 2999.
TEST_F(NotebookTest, PageButtonsSetTheirControlsOnly) {
    settings.minSize = 10;
    settings.maxSize = 20;
    settings.minDupsInGroup = 5;
    settings.maxDupsInGroup = 6;
    settings.stopCount = 3;
    settings.minDate = {5, 5, 2000};
    settings.maxDate = {6, 6, 2001};
    open();
    clickOnItsPage(*nb().allSizesButton);
    clickOnItsPage(*nb().groupsDefaultButton);
    clickOnItsPage(*nb().stopMaximumButton);
    clickOnItsPage(*nb().allDatesButton);
    EXPECT_EQ(nb().minSizeSpin->value(), 0);
    EXPECT_EQ(nb().maxSizeSpin->value(), 0);
    EXPECT_EQ(nb().minDupsSpin->value(), 2);
    EXPECT_EQ(nb().maxDupsSpin->value(), 10000);
    EXPECT_EQ(nb().stopCountSpin->value(), 10000);
    EXPECT_EQ(nb().minMonthSpin->text(), "Jan");
    EXPECT_EQ(nb().minDaySpin->value(), 1);
    EXPECT_EQ(nb().minYearSpin->value(), 1970);
    EXPECT_EQ(nb().maxMonthSpin->text(), "Dec");
    EXPECT_EQ(nb().maxDaySpin->value(), 31);
    EXPECT_EQ(nb().maxYearSpin->value(), 2999);
    EXPECT_EQ(settings.minSize, 10) << "nothing reaches the record before Apply";
    EXPECT_EQ(settings.stopCount, 3);
}

// C and E map to existing folders, D to a missing one, and F, bit 3 of the record, is not mapped
// at all. All selects only C (index 0) and E (index 2), and it also clears cross hits.
TEST_F(NotebookTest, AllSelectsTheDrivesThatAnswerAndClearSelectsNone) {
    fs::create_directories(home_ / "c");
    fs::create_directories(home_ / "e");
    driveMap().set({{'C', (home_ / "c").string()},
                    {'D', (home_ / "missing").string()},
                    {'E', (home_ / "e").string()}});
    settings.drives = 0b1000; // F:
    settings.crossHits = 1;
    open();
    nb().crossHitsBox->select();
    clickOnItsPage(*nb().allDrivesButton);
    std::vector<int> selected;
    for (int n = 0; n < Settings::driveCount; ++n) {
        if (nb().driveBoxes[std::size_t(n)]->isSelected()) {
            selected.push_back(n);
        }
    }
    EXPECT_EQ(selected, (std::vector<int>{0, 2})) << "C: and E:";
    EXPECT_FALSE(nb().crossHitsBox->isSelected());
    clickOnItsPage(*nb().clearDrivesButton);
    for (ICheckBox* box : nb().driveBoxes) {
        EXPECT_FALSE(box->isSelected());
    }
}

// Each case sets its map and opens a fresh notebook, so the text reflects that map alone. Mapped
// entries are separated by four spaces, and /dev/null exists but is no folder, so it is listed as
// one that cannot be opened.
TEST_F(NotebookTest, TheDrivesPageShowsWhichLettersAreMapped) {
    fs::create_directories(home_ / "pics");
    const std::string pics = (home_ / "pics").string();
    const std::string gone = (home_ / "gone").string();
    struct Case {
        const char* name;
        std::function<void()> map;
        std::string shown;
    };
    const Case cases[] = {
        {"AllThere",
         [&] {
             driveMap().set({{'C', "/"}, {'D', pics}});
         },
         "Mapped: C: /    D: " + pics},
        // A folder that cannot be opened is not shown as mapped.
        {"OneGone",
         [&] {
             driveMap().set({{'C', gone}, {'D', pics}, {'E', "/dev/null"}});
         },
         "Mapped: D: " + pics + "\nFolder cannot be opened: C: " + gone + "    E: /dev/null"},
        {"NoneThere",
         [&] {
             driveMap().set({{'C', gone}});
         },
         "No drives are mapped.\nFolder cannot be opened: C: " + gone},
        {"NoMap", [&] { driveMap().set({}); }, "No drives are mapped."},
        {"MapNotRead",
         [&] {
             // Drives.Map is made a directory, so loading it as a file fails.
             fs::create_directories(home_ / "prog" / "Drives.Map");
             driveMap().load((home_ / "prog").string());
         },
         "No drives are mapped: Drives.Map could not be read."},
    };
    for (const Case& c : cases) {
        c.map();
        open();
        EXPECT_EQ(nb().driveMapText->text(), c.shown) << c.name;
        closeNotebook();
    }
}

// edit selects one list page of the notebook by pointer to member; item is that page's first
// example command, and block holds the lines it inserts.
struct ExampleCase {
    const char* name;
    ListPage Settings::*edit;
    unsigned long item;
    std::vector<std::string> block;
};

// clang-format off
const ExampleCase exampleCases[] = {
    {"Masks",       &Settings::fileMaskList, 15260, {"", "REM - All Files", "*"}},
    {"ExcludeList", &Settings::exFileList,   15267, {"", "REM - Start Of Examples", "FILE_ID.DIZ", "*.BAK", "READ*.TXT", "README*", "REM - End Of Examples"}},
    {"IncludeDirs", &Settings::incDirList,   15274, {"", "REM - Start Of Examples", "REM ?:\\*\\", "?:\\MMOS2\\", "?:\\OS2\\MDOS\\", "?:\\DOS\\", "REM - End Of Examples"}},
    {"ExcludeDirs", &Settings::exDirList,    15281, {"", "REM - Start Of Examples", "?:\\*\\DLL\\", "?:\\OS2\\Pointers\\", "?:\\*Archives\\", "?:\\OS2\\Install\\", "REM - End Of Examples"}},
};
// clang-format on

std::string joined(const std::vector<std::string>& lines) {
    // Each line gets a trailing newline: {"", "REM - All Files", "*"} becomes "\nREM - All
    // Files\n*\n".
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class Examples : public NotebookTest, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(Examples, TheFirstMenuItemInsertsTheBlockBeforeTheCursorsLine) {
    const ExampleCase& c = GetParam();
    open();
    IMultiLineEdit* edit = (nb().*c.edit).edit;
    edit->raiseCommand(c.item, CommandSource::menu);
    EXPECT_EQ(edit->text(), joined(c.block)) << "in an empty edit";
    edit->setText("first\nsecond");
    edit->setCursorLine(1);
    edit->raiseCommand(c.item, CommandSource::menu);
    edit->raiseCommand(c.item, CommandSource::menu);
    EXPECT_EQ(edit->text(), "first\n" + joined(c.block) + joined(c.block) + "second");
    EXPECT_EQ(edit->cursorLine(), int(1 + 2 * c.block.size())) << "the cursor's line follows";
    // The command of another page's menu does nothing here.
    edit->setText("");
    // Picks another page's command: 15267 for the Masks case, 15260 for the others.
    edit->raiseCommand(c.item == 15260 ? 15267 : 15260, CommandSource::menu);
    EXPECT_EQ(edit->text(), "");
}

INSTANTIATE_TEST_SUITE_P(Blocks, Examples, ::testing::ValuesIn(exampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotebookTest, TheListMenusEditTheirOwnEdit) {
    open();
    IMultiLineEdit* edit = nb().incDirList.edit;
    edit->setText("?:\\A\\");
    edit->raiseCommand(15279, CommandSource::menu); // select all
    edit->raiseCommand(15277, CommandSource::menu); // copy
    EXPECT_EQ(IClipboard().text(), "?:\\A\\");
    edit->raiseCommand(15276, CommandSource::menu); // clear
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(IClipboard().text(), "?:\\A\\") << "clear leaves the clipboard";
    edit->raiseCommand(15278, CommandSource::menu); // paste
    edit->raiseCommand(15278, CommandSource::menu);
    // The copied text has no newline, so two pastes put the path twice on one line.
    EXPECT_EQ(edit->text(), "?:\\A\\?:\\A\\");
    edit->raiseCommand(15279, CommandSource::menu);
    edit->raiseCommand(15275, CommandSource::menu); // cut
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(IClipboard().text(), "?:\\A\\?:\\A\\");
    // The Ex-Dirs menu's paste does not reach the Inc-Dirs edit.
    edit->raiseCommand(15285, CommandSource::menu);
    EXPECT_EQ(edit->text(), "");
}

// A main window that only notes the help it is asked for.
struct HelpRecorder : FinderCore {
    // Replaces the main window's help so that each requested topic is noted here instead of shown.
    std::vector<std::string> topics;
    void showHelp(const std::string& topic) override { topics.push_back(topic); }
};

TEST_F(NotebookTest, HelpOpensTheTopicOfThePageOnTop) {
    // The global finder is swapped for the recorder and put back before the checks.
    HelpRecorder recorder;
    FinderCore* old = ::finder;
    ::finder = &recorder;
    open();
    // Pages 7, 1 and 12 must give the Zip, Include Drives and Operation topics, in that order.
    for (int page : {7, 1, 12}) {
        nb().notebook->turnToPage(page);
        realinput::click(*nb().helpButton);
    }
    ::finder = old;
    EXPECT_EQ(recorder.topics,
              (std::vector<std::string>{"Settings Notebook Zip", "Settings Notebook Include Drives",
                                        "Settings Notebook Operation"}));
}

struct PageCase {
    const char* name;
    // shown is the page expected on top at the second opening.
    int appliedOn;          // the page on top at an Apply, 0 for none
    SettingsPage requested; // the main window's request
    int shown;
};

// clang-format off
const PageCase pageCases[] = {
    {"NothingRemembered",      0, SettingsPage::none,   1},
    {"RememberedPage",         3, SettingsPage::none,   3},
    {"RequestWinsOverMemory",  3, SettingsPage::ranges, 9},
    {"RequestFirstPage",       5, SettingsPage::drives, 1},
    {"RequestOutOfRange",      5, SettingsPage(13),     1},
};
// clang-format on

class Pages : public NotebookTest, public ::testing::WithParamInterface<PageCase> {};

// When appliedOn is set, a first opening Applies on that page, which makes it the remembered page.
// A request in range wins (ranges gives 9 over the remembered 3), drives gives 1, and the
// out-of-range 13 also gives 1, not the remembered 5. Opening uses up the request, so it reads
// none afterwards.
TEST_P(Pages, TheRequestedPageWinsOverTheRememberedOne) {
    const PageCase& c = GetParam();
    if (c.appliedOn != 0) {
        open();
        nb().notebook->turnToPage(c.appliedOn);
        realinput::click(*nb().applyButton);
    }
    requestedPage = c.requested;
    open();
    EXPECT_EQ(nb().notebook->topPage(), c.shown);
    EXPECT_EQ(requestedPage, SettingsPage::none);
}

INSTANTIATE_TEST_SUITE_P(Openings, Pages, ::testing::ValuesIn(pageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first opening lies at x = 70; Cancel keeps the moved place (150, 120) for the next opening,
// but page 4 is not kept, so that opening starts on page 1.
TEST_F(NotebookTest, CancelRemembersThePlaceButNotThePage) {
    open();
    const IPoint first = nb().position();
    EXPECT_EQ(first.x, 70) << "the default framing at the first opening";
    nb().moveTo({150, 120});
    nb().notebook->turnToPage(4);
    realinput::click(*nb().cancelButton);
    EXPECT_TRUE(nb().isClosed());
    open();
    EXPECT_EQ(nb().position(), (IPoint{150, 120}));
    EXPECT_EQ(nb().notebook->topPage(), 1);
}

// Apply copies the typed 77 into the record and sets the version to "2.50" but writes no profile.
// After a Cancel, the record keeps 5.
TEST_F(NotebookTest, ApplyAppliesAndCloses) {
    settings.stopCount = 5;
    open();
    nb().stopCountSpin->setText("77");
    realinput::click(*nb().applyButton);
    EXPECT_TRUE(nb().isClosed());
    EXPECT_EQ(settings.stopCount, 77);
    EXPECT_EQ(settings.version, "2.50");
    EXPECT_FALSE(fs::exists(iniPath())) << "Apply is for this run only";
    settings.stopCount = 5;
    open();
    nb().stopCountSpin->setText("77");
    realinput::click(*nb().cancelButton);
    EXPECT_EQ(settings.stopCount, 5);
}

TEST_F(NotebookTest, BrowseFillsTheUnzipFieldAndOpensOnTheTypedPath) {
    std::vector<std::pair<std::string, std::string>> asked; // file name, start
    // The hook stands in for the dialog: the first call answers a path, the second returns
    // nullopt, which acts as Cancel. Each call notes the file name and start path it was given.
    IVBFileDialog::setAnswerHook([&](const IVBFileDialog& d) -> std::optional<std::string> {
        asked.emplace_back(d.fileName(), d.startPath());
        return asked.size() == 1 ? std::optional<std::string>("/usr/bin/unzip") : std::nullopt;
    });
    settings.zipView = "unzip.exe";
    settings.zipDelete = "zip.exe";
    open();
    clickOnItsPage(*nb().browseButton);
    EXPECT_EQ(nb().unzipPathField->text(), "/usr/bin/unzip");
    EXPECT_EQ(nb().zipPathField->text(), "zip.exe") << "the zip path has no tie";
    const std::string typed = (home_ / "my-unzip").string();
    { std::ofstream(typed) << "#!/bin/sh\n"; }
    nb().unzipPathField->setText(typed);
    clickOnItsPage(*nb().browseButton); // cancelled
    IVBFileDialog::setAnswerHook(nullptr);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, "unzip.exe");
    EXPECT_EQ(asked[1].first, typed);
    EXPECT_EQ(asked[1].second, typed) << "the dialog opens on the typed file";
    EXPECT_EQ(nb().unzipPathField->text(), typed) << "Cancel leaves the field";
}

} // namespace
} // namespace notebooktest
