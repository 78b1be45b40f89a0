// Not part of the test run: shows one secondary window over a stand-in main
// window, for a look or a screenshot under a real display, e.g.
//   xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'openbox & sleep 1;
//     QT_QPA_PLATFORM=xcb TWINSIFT_SHOW=Info dialogs_tests
//     --gtest_also_run_disabled_tests --gtest_filter=*Screenshot* & sleep 4;
//     import -window root /tmp/info.png; wait'
// TWINSIFT_SHOW names the window (WriteCmd, SearchD, AboutD, Info);
// TWINSIFT_SHOW_MS how long it stays (default 6000 ms).
#include "dialog_fixture.h"

#include "dialogs/about_d.h"
#include "dialogs/info.h"
#include "dialogs/search_d.h"
#include "dialogs/write_cmd.h"
#include "platform/drive_map.h"
#include "tests/real_input.h"

#include <cstdlib>

namespace {

using namespace dialogtest;

class DialogScreenshot : public DialogTest {};

TEST_F(DialogScreenshot, DISABLED_ShowsASecondaryWindowForAScreenshot) {
    const char* ms = std::getenv("TWINSIFT_SHOW_MS");
    const int showMs = ms ? std::atoi(ms) : 6000;
    const std::string which = std::getenv("TWINSIFT_SHOW") ? std::getenv("TWINSIFT_SHOW") : "";
    main_->show();
    settings.scripts[0] = "%D %T %S %C %L%P%F%E ";
    settings.scripts[1] = "DEL \"%L%P%F%E\"";
    settings.comments = "/* Group */";
    settings.keys[0] = "PICTURES";
    settings.keys[1] = ".JPG";
    settings.keyNots[0] = "BACKUP";
    scanStats.taggedCount = 1;
    const std::vector<DriveMapping> oldMap = driveMap().mappings();
    fs::create_directories(home_ / "c" / "TOOLS" / "BIN");
    std::ofstream(home_ / "c" / "TOOLS" / "BIN" / "X.EXE", std::ios::binary) << "MZ\x01\x02";
    std::ofstream(home_ / "c" / "CONFIG.SYS")
        << "LIBPATH=.;C:\\TOOLS\\BIN;C:\\OS2\\DLL\nSET PATH=C:\\TOOLS\\BIN;C:\\OS2\n"
           "RUN=C:\\TOOLS\\BIN\\X.EXE /Q\n";
    driveMap().set({{'C', (home_ / "c").string()}});
    InfoRequest::fileName = "C:\\TOOLS\\BIN\\X.EXE";
    IFrameWindow* window = nullptr;
    if (which == "SearchD") {
        auto* search = open<SearchD>();
        // What a user does: part of the Has phrase selected, Copy clicked;
        // the selection and the focus stay in the Has box.
        search->hasBox->selectRange(0, 4);
        realinput::click(*search->copyButton);
        window = search;
    } else if (which == "AboutD") {
        window = open<AboutD>();
    } else if (which == "Info") {
        window = open<Info>();
    } else {
        window = open<WriteCmd>();
    }
    if (which != "SearchD") {
        window->setFocus();
    }
    app().waitFor([] { return false; }, showMs);
    window->close();
    driveMap().set(oldMap);
}

} // namespace
