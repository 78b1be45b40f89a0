// Shows the notebook on one page for a screenshot (run by hand under Xvfb
// with a window manager): TWINSIFT_PAGE picks the page, TWINSIFT_SHOW_MS how
// long it stays.
#include "tests/settings/notebook_fixture.h"

#include "uicl/ui_thread.h"

namespace notebooktest {
namespace {

TEST_F(NotebookTest, DISABLED_ShowsAPageForAScreenshot) {
    const char* page = std::getenv("TWINSIFT_PAGE");
    const char* ms = std::getenv("TWINSIFT_SHOW_MS");
    settings.drives = 0b11;
    settings.fileAttr = 39;
    settings.fileMasks[0] = "*";
    settings.incDirs[0] = "?:\\*\\";
    settings.sameName = 1;
    settings.sameSize = 1;
    settings.minDate = {1, 1, 1980};
    settings.maxDate = {12, 31, 2099};
    // TWINSIFT_STOP sets the stored stop count (0: no limit).
    const char* stop = std::getenv("TWINSIFT_STOP");
    settings.stopCount = stop ? std::atoi(stop) : 1000;
    settings.minDupsInGroup = 2;
    settings.maxDupsInGroup = 10000;
    settings.zipView = "unzip.exe";
    settings.zipDelete = "zip.exe";
    settings.doubleClick = 4;
    settings.priorityWin = 1;
    driveMap().load(home_.string() + "/");
    requestedPage = SettingsPage(page ? std::atoi(page) : 1);
    Settings& s = open();
    s.exDirList.edit->setText("?:\\*\\DLL\\\n?:\\OS2\\Install\\");
    if (std::getenv("TWINSIFT_BROWSE") != nullptr) {
        // The real file dialog over the Zip page.
        uithread::post([&s] { s.browseButton->click(); });
    }
    app().waitFor([] { return false; }, ms ? std::atoi(ms) : 3000);
}

} // namespace
} // namespace notebooktest
