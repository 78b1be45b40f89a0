// Not part of the test run: shows the main window at its start-up place and
// size with a few result lines, for a look or a screenshot under a real
// display, e.g.
//   xvfb-run -a -s "-screen 0 1024x768x24" sh -c 'openbox & sleep 1;
//     QT_QPA_PLATFORM=xcb mainwindow_tests --gtest_also_run_disabled_tests
//     --gtest_filter=*Screenshot* & sleep 4; import -window root /tmp/ui.png; wait'
// TWINSIFT_SHOW_MS sets how long the window stays (default 6000 ms).
#include "tests/mainwindow/finder_fixture.h"

#include <cstdlib>
#include <string>

namespace {

TEST_F(FinderTest, DISABLED_ShowsTheMainWindowForAScreenshot) {
    const char* ms = std::getenv("TWINSIFT_SHOW_MS");
    const int showMs = ms ? std::atoi(ms) : 6000;
    finder->setIcon(333);
    finder->moveTo({6, 6});
    finder->sizeTo({640, 390});
    finder->flyText->enableFlyOverHelp(true);
    const char* lines[] = {
        "/* TwinSift  Started: Wed Dec 16 06:50:12 2026 */",
        "/* Group 1 (2 - 3) */",
        "   1,048,576 25-Dec-1998 12:34:56   C:\\HOME\\ANN\\PICTURES\\BEACH.JPG",
        "*  1,048,576 25-Dec-1998 12:34:56   D:\\BACKUP\\PICTURES\\BEACH.JPG",
        "/* Group 2 (4 - 5) */",
        "      12,345 03-Jan-2001 08:00:00   C:\\HOME\\ANN\\DOCS\\LETTER.TXT",
        "D     12,345 03-Jan-2001 08:00:00   D:\\BACKUP\\DOCS\\LETTER.TXT",
        "/* Drive C: 2 Files 1,060,921 Bytes */",
        "/* TwinSift  Finished: Wed Dec 16 06:50:14 2026 */",
    };
    for (const char* line : lines) {
        finder->listBox->addAsLast(line);
    }
    finder->listBox->select(3);
    finder->statisticsText->setText("Dirs: 1,204  Files: 18,311  Dups: 2  Tagged: 1 (1,048,576)");
    finder->statusText->setText(std::string(76, ' '));
    finder->progressIndicator->moveArmToTick(20);
    finder->show();
    IApplication::current().waitFor([] { return false; }, showMs);
}

} // namespace
