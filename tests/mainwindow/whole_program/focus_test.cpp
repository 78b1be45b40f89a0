// Where the keyboard goes in the running program: to the list when the
// window opens, again after every secondary window has closed, and after a
// scan, so that the arrow keys and the command keys work without a click.
#include "tests/mainwindow/app_fixture.h"
#include "tests/real_input.h"

#include "dialogs/about_d.h"
#include "dialogs/search_d.h"
#include "dialogs/write_cmd.h"
#include "uicl/simulate.h"
#include "uicl/ui_thread.h"

namespace apptest {
namespace {

class AppFocus : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeScanProfile({"Drives=11"});
        writeTreeFile("c/a.txt", "same");
        writeTreeFile("c/b.txt", "same");
        writeTreeFile("d/c.txt", "same");
    }
    // The Down key, typed: it moves the list's selection when the list has
    // the keyboard.
    bool downMovesTheSelection() {
        const int before = window_->listBox->selection();
        realinput::key(*window_, Qt::Key_Down);
        return window_->listBox->selection() != before;
    }
};

TEST_F(AppFocus, TheKeyboardReachesTheListAfterEachWindowAndAfterAScan) {
    start();
    EXPECT_EQ(realinput::focusedWindow(), window_->listBox) << "when the window opens";
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    ASSERT_TRUE(waitForScanEnd());
    app().processEvents();
    EXPECT_EQ(realinput::focusedWindow(), window_->listBox) << "after the scan";
    window_->listBox->select(1);
    EXPECT_TRUE(downMovesTheSelection()) << "after the scan";

    struct Case {
        const char* name;
        const char* key; // opens the window
        std::function<IFrameWindow*()> window;
    };
    const Case cases[] = {
        {"notebook (F2)", "F2", [this] { return window_->settingsVariable->window(); }},
        {"Find/Tag (Ctrl+T)", "Ctrl+T", [this] { return window_->searchDVariable->window(); }},
        {"command-file window (F11)", "F11",
         [this] { return window_->writeCmdVariable->window(); }},
    };
    for (const Case& c : cases) {
        bool seen = false;
        uithread::post([&] {
            IFrameWindow* w = c.window();
            ASSERT_NE(w, nullptr) << c.name;
            seen = true;
            w->close();
        });
        ASSERT_TRUE(simulate::pressKey(*window_, c.key)) << c.name;
        EXPECT_TRUE(seen) << c.name;
        app().processEvents();
        EXPECT_EQ(realinput::focusedWindow(), window_->listBox) << "after the " << c.name;
        EXPECT_TRUE(downMovesTheSelection()) << "after the " << c.name;
    }
}

} // namespace
} // namespace apptest
