#pragma once
// Not part of the test run: the disabled screenshot tests of the secondary
// windows show one over the stand-in main window with sample settings, lists
// and files, for a look or a screenshot under a real display, e.g.
//   xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'openbox & sleep 1;
//     QT_QPA_PLATFORM=xcb dialogs_tests --gtest_also_run_disabled_tests
//     --gtest_filter=DialogScreenshot.*Info* & sleep 4;
//     import -window root /tmp/info.png; wait'
// TWINSIFT_SHOW_MS sets how long the window stays (default 6000 ms).
#include "tests/dialogs/dialog_fixture.h"

#include "engine/list/list_counters.h"
#include "platform/drive_map.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace dialogtest {

class DialogScreenshot : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        main_->show();
        settings.scripts[0] = "%D %T %S %C %L%P%F%E ";
        settings.scripts[1] = "DEL \"%L%P%F%E\"";
        settings.comments = "/* Group */";
        settings.keys[0] = "PICTURES";
        settings.keys[1] = ".JPG";
        settings.keyNots[0] = "BACKUP";
        listCounters.tag(0);
        oldMap_ = driveMap().mappings();
        fs::create_directories(home_ / "c" / "TOOLS" / "BIN");
        std::ofstream(home_ / "c" / "TOOLS" / "BIN" / "X.EXE", std::ios::binary) << "MZ\x01\x02";
        std::ofstream(home_ / "c" / "CONFIG.SYS")
            << "LIBPATH=.;C:\\TOOLS\\BIN;C:\\OS2\\DLL\nSET PATH=C:\\TOOLS\\BIN;C:\\OS2\n"
               "RUN=C:\\TOOLS\\BIN\\X.EXE /Q\n";
        driveMap().set({{'C', (home_ / "c").string()}});
    }
    void TearDown() override {
        driveMap().set(oldMap_);
        DialogTest::TearDown();
    }

    // Keeps the window on the screen for TWINSIFT_SHOW_MS, then closes it.
    void showForAWhile(IFrameWindow& window) {
        const char* ms = std::getenv("TWINSIFT_SHOW_MS");
        app().waitFor([] { return false; }, ms ? std::atoi(ms) : 6000);
        window.close();
    }

private:
    std::vector<DriveMapping> oldMap_;
};

} // namespace dialogtest
