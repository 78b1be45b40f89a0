// A first start without a profile: F5 sends the user to the settings, the
// notebook opens on its first page, the user picks a drive and a mask and
// saves, and the next F5 scans with them.
#include "tests/mainwindow/app_fixture.h"
#include "tests/real_input.h"

#include "uicl/button.h"
#include "uicl/multi_line_edit.h"
#include "uicl/notebook.h"
#include "uicl/simulate.h"

namespace apptest {
namespace {

// The test starts with no profile, so the first F5 only opens the notebook; the callback given to
// onNotebook sets the drive and mask that the second F5 scans with.
TEST_F(AppTest, AFirstStartLeadsThroughTheNotebookToAScan) {
    // The default include list "?:\*\" takes the folders below a root.
    writeTreeFile("d/one/a.txt", "hello");
    writeTreeFile("d/two/a.txt", "hello!");
    writeTreeFile("d/one/b.bin", "1");
    writeTreeFile("d/two/b.bin", "2");
    // If C: were scanned, this a.txt would join D:'s a.txt group, so the expected listing also
    // shows that only D: was walked.
    writeTreeFile("c/one/a.txt", "elsewhere");
    ASSERT_FALSE(fs::exists(iniPath()));
    start();

    int pageShown = 0;
    onNotebook([&](Settings& notebook) {
        pageShown = notebook.notebook->topPage();
        realinput::click(*notebook.clearDrivesButton);
        // The drive boxes are cleared first, so D: is the only one ticked and Drives below has a 1
        // only in its second place.
        realinput::click(*notebook.driveBoxes[1]); // D:
        notebook.fileMaskList.edit->setText("*.txt");
        realinput::click(*notebook.okSaveButton);
    });
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    EXPECT_EQ(boxTitles(), (std::vector<std::string>{"REVIEW SETTINGS FIRST"}));
    EXPECT_EQ(notebookSeen_, 1);
    EXPECT_EQ(pageShown, 1);
    EXPECT_EQ(window_->listBox->count(), 0) << "no scan before the settings are reviewed";

    // The profile is read right after the notebook's Save, before any scan.
    const std::string profile = profileText();
    EXPECT_NE(profile.find("\nVersion=2.50\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find("\nDrives=010000000000000000000000\n"), std::string::npos);
    EXPECT_NE(profile.find("\nFileMask0=*.txt\n"), std::string::npos);

    clearRecordedMessageBoxes();
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    ASSERT_TRUE(waitForScanEnd());
    app().processEvents();
    // D:'s totals add the two text files: 5 + 6 gives 11 bytes, and the .bin files are left out by
    // the *.txt mask.
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("5", "D:\\one\\a.txt"),
                              entry("6", "D:\\two\\a.txt"),
                              "/* Drive D:         2 Files,            11 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
}

TEST_F(AppTest, F2OpensTheNotebookOnThePageOnTopAtTheLastApply) {
    writeScanProfile();
    start();
    int pages[2] = {0, 0};
    onNotebook([&](Settings& notebook) {
        pages[0] = notebook.notebook->topPage();
        notebook.notebook->turnToPage(int(SettingsPage::stop));
        realinput::click(*notebook.applyButton);
    });
    // This menu choice opens the notebook on the stop page, and the callback applies there; F2
    // must then reopen on the page that was on top at that Apply.
    window_->menuBar->chooseItem(window_->id() + 343); // Settings, Stop
    onNotebook([&](Settings& notebook) { pages[1] = notebook.notebook->topPage(); });
    ASSERT_TRUE(simulate::pressKey(*window_, "F2"));
    EXPECT_EQ(notebookSeen_, 2);
    EXPECT_EQ(pages[0], int(SettingsPage::stop));
    EXPECT_EQ(pages[1], int(SettingsPage::stop));
}

} // namespace
} // namespace apptest
