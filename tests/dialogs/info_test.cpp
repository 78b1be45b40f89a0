// The Information window: its lines on screen with their colours, its place
// and size, Copy Text, its keys and menu, and the three commands it hands to
// the main window.
#include "dialog_fixture.h"
#include "screenshot_fixture.h"
#include "tests/real_input.h"

#include "dialogs/info.h"
#include "platform/drive_map.h"
#include "uicl/clipboard.h"
#include "uicl/simulate.h"

#include <Qt>

namespace {

using namespace dialogtest;

// The commands raised on the main window.
struct CommandLog : IObserver {
    std::vector<unsigned long> ids;
    IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
        if (e.is(IWindow::commandId)) {
            ids.push_back(ICommandEvent::of(e)->commandId());
        }
        return *this;
    }
};

class InfoTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        oldMap_ = driveMap().mappings();
        fs::create_directories(home_ / "c" / "TOOLS");
        driveMap().set({{'C', (home_ / "c").string()}});
        std::ofstream(home_ / "c" / "TOOLS" / "X.EXE", std::ios::binary)
            << std::string("\x7f\x01", 2);
    }
    void TearDown() override {
        driveMap().set(oldMap_);
        DialogTest::TearDown();
    }
    // The window on the list's file, opening at the run's place.
    Info* openInfo() { return open<Info>(InfoRequest{"C:\\TOOLS\\X.EXE", place}); }
    void writeConfig(const std::string& text) {
        std::ofstream(home_ / "c" / "CONFIG.SYS", std::ios::binary) << text;
    }

    InfoPlace place; // the main window's, for the run

private:
    std::vector<DriveMapping> oldMap_;
};

TEST_F(InfoTest, ShowsTheLinesInTheirColours) {
    writeConfig("LIBPATH=C:\\TOOLS\nRUN=C:\\TOOLS\\X.EXE\n");
    Info* info = openInfo();
    EXPECT_EQ(info->id(), 15288u);
    EXPECT_EQ(info->title(), "Information");
    EXPECT_EQ(info->fileNameText->text(), "C:\\TOOLS\\X.EXE");
    EXPECT_EQ(info->fileNameText->foregroundColor(), IColor(IColor::black));
    EXPECT_EQ(info->typeText->text().rfind("Binary File, Size: 2 [", 0), 0u);
    EXPECT_EQ(info->typeText->foregroundColor(), IColor(IColor::red));
    EXPECT_EQ(info->usedByText->text(), "Used by: LIBPATH ");
    EXPECT_EQ(info->usedByText->foregroundColor(), IColor(IColor::red));
    EXPECT_EQ(info->reference1Text->text(), "C:\\Config.Sys (2) RUN=C:\\TOOLS\\X.EXE");
    EXPECT_EQ(info->reference2Text->foregroundColor(), IColor(IColor::red));
    EXPECT_FALSE(info->style().contains(IFrameWindow::minimizeButton));
    EXPECT_TRUE(info->style().contains(IFrameWindow::sizingBorder));
    info->close();
}

TEST_F(InfoTest, CopyTextWithoutConfigSysGivesFiveLinesAndThreeEmpty) {
    Info* info = openInfo();
    realinput::click(*info->copyButton);
    const std::string text = IClipboard().text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_EQ(text.rfind("C:\\TOOLS\\X.EXE\nBinary File", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 3), "\n\n\n");
    info->close();
}

TEST_F(InfoTest, OpensAtTheRememberedPlaceAndSize) {
    const ISize desktop = IWindow::desktopWindow()->size();
    struct Case {
        IPoint position;
        ISize size;
        IPoint expectedPosition;
        ISize expectedSize;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, {32, 32}, {552, 301}},
        {{200, 100}, {400, 250}, {200, 100}, {400, 250}},
        {{0, 100}, {32, 250}, {32, 32}, {552, 301}},
        {{200, desktop.height}, {400, 32}, {32, 32}, {552, 301}},
        {{desktop.width + 1, 100}, {420, 260}, {32, 32}, {420, 260}},
    };
    for (const Case& c : cases) {
        place = {c.position, c.size};
        Info* info = openInfo();
        EXPECT_EQ(info->position(), c.expectedPosition) << c.position.x << "," << c.position.y;
        EXPECT_EQ(info->size(), c.expectedSize) << c.size.width << "x" << c.size.height;
        info->close();
        app().processEvents();
    }
    // Closing hands the place and size back, whichever way it closes.
    Info* info = openInfo();
    info->moveSizeTo({150, 120, 500, 280});
    simulate::pressKey(*info, "Esc");
    EXPECT_TRUE(info->isClosed());
    EXPECT_EQ(place.position, (IPoint{150, 120}));
    EXPECT_EQ(place.size, (ISize{500, 280}));
}

TEST_F(InfoTest, FolderViewAndDeleteGoToTheMainWindow) {
    CommandLog log;
    log.handleNotificationsFor(*main_);
    Info* info = openInfo();
    realinput::click(*info->folderButton);
    realinput::click(*info->openButton);
    realinput::click(*info->deleteButton);
    info->menuBar->chooseItem(15309);
    info->menuBar->chooseItem(15310);
    info->menuBar->chooseItem(15313);
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{15042, 15045, 15353, 15042, 15045, 15353}));
    EXPECT_FALSE(info->isClosed()) << "the window stays open and its lines stay";
    EXPECT_EQ(info->fileNameText->text(), "C:\\TOOLS\\X.EXE");
    realinput::click(*info->exitButton);
    EXPECT_TRUE(info->isClosed());
}

TEST_F(InfoTest, TheKeysAndTheMenu) {
    Info* info = openInfo();
    struct Key {
        int qt;
        unsigned modifiers;
        unsigned long command;
    };
    const Key keys[] = {
        {Qt::Key_F7, 0, 15309},
        {Qt::Key_F10, 0, 15310},
        {Qt::Key_Insert, Qt::ControlModifier, 15312},
        {Qt::Key_Delete, 0, 15313},
        {Qt::Key_Escape, 0, 15315},
    };
    for (const Key& k : keys) {
        EXPECT_EQ(info->accelerator->commandFor(k.qt, k.modifiers), k.command) << k.command;
    }
    EXPECT_EQ(info->menuBar->itemIds(15307),
              (std::vector<unsigned long>{15309, 15310, 15311, 15312, 15313, 15314, 15315}));
    EXPECT_EQ(info->menuBar->menuItem(15312).text(), "~Copy Text \tCtrl+Ins");
    IClipboard().setText("");
    simulate::pressKey(*info, "Ctrl+Ins");
    EXPECT_EQ(IClipboard().text().rfind("C:\\TOOLS\\X.EXE\n", 0), 0u);
    info->close();
}

TEST_F(DialogScreenshot, DISABLED_ShowsInfoForAScreenshot) {
    InfoPlace place;
    IFrameWindow* window = open<Info>(InfoRequest{"C:\\TOOLS\\BIN\\X.EXE", place});
    window->setFocus();
    showForAWhile(*window);
}

} // namespace
