// Menu items, pop-up items and keys raise their command ids on the window
// that owns them, and nowhere else.
#include "tests/mainwindow/finder_fixture.h"
#include "tests/mainwindow/menu_items.h"
#include "tests/real_input.h"

#include "resources/command_ids.h"

#include "uicl/simulate.h"

#include <functional>
#include <string>

namespace {

using enum CommandId;

struct Logs {
    explicit Logs(Finder& f)
        : frame(f), listBox(*f.listBox), canvas(*f.canvas), settings(*f.settingsButton),
          find(*f.findButton), open(*f.openButton), del(*f.deleteButton) {}
    CommandLog frame, listBox, canvas, settings, find, open, del;
    std::vector<CommandLog*> all() {
        return {&frame, &listBox, &canvas, &settings, &find, &open, &del};
    }
    // Every log but `one` is empty, and `one` holds exactly `ids`.
    void expectOnly(CommandLog& one, const std::vector<unsigned long>& ids) {
        EXPECT_EQ(one.take(), ids);
        for (CommandLog* log : all()) {
            EXPECT_TRUE(log->take().empty());
        }
    }
};

TEST_F(FinderTest, MenuBarItemsRaiseTheirIdsOnTheFrameOnly) {
    Logs logs(*finder);
    const auto items = textItems(*finder->menuBar);
    EXPECT_EQ(items.size(), 46u);
    for (unsigned long id : items) {
        finder->menuBar->chooseItem(id);
        logs.expectOnly(logs.frame, {id});
    }
    // The top level holds the seven menus in order.
    EXPECT_EQ(finder->menuBar->itemIds(0),
              (std::vector<unsigned long>{mainCommand(fileMenu), mainCommand(settingsMenu),
                                          mainCommand(editMenu), mainCommand(deleteMenu),
                                          mainCommand(tagMenu), mainCommand(toolBarMenu),
                                          mainCommand(helpMenu)}));
}

TEST_F(FinderTest, APopUpCommandReachesOnlyItsOwner) {
    Logs logs(*finder);
    struct Case {
        IPopUpMenu* menu;
        CommandLog& owner;
        std::size_t items;
    };
    const Case cases[] = {
        {finder->listBoxPopup.get(), logs.listBox, 22},
        {finder->canvasPopup.get(), logs.canvas, 22},
        {finder->settingsButtonPopup.get(), logs.settings, 12},
        {finder->findButtonPopup.get(), logs.find, 6},
        {finder->openButtonPopup.get(), logs.open, 4},
        {finder->deleteButtonPopup.get(), logs.del, 4},
    };
    for (const Case& c : cases) {
        const auto items = textItems(*c.menu);
        EXPECT_EQ(items.size(), c.items) << c.menu->id();
        for (unsigned long id : items) {
            c.menu->chooseItem(id);
            logs.expectOnly(c.owner, {id});
        }
    }
}

TEST_F(FinderTest, ThePopUpMenusCarryTheirIds) {
    EXPECT_EQ(finder->listBoxPopup->id(), mainCommand(popupMenu));
    EXPECT_EQ(finder->canvasPopup->id(), mainCommand(popupMenu));
    EXPECT_EQ(finder->settingsButtonPopup->id(), mainCommand(settingsButtonMenu));
    EXPECT_EQ(finder->findButtonPopup->id(), mainCommand(findButtonMenu));
    EXPECT_EQ(finder->openButtonPopup->id(), mainCommand(openButtonMenu));
    EXPECT_EQ(finder->deleteButtonPopup->id(), mainCommand(deleteButtonMenu));
    // The two client pop-up menus show the same items.
    EXPECT_EQ(textItems(*finder->listBoxPopup), textItems(*finder->canvasPopup));
    for (unsigned long id : textItems(*finder->listBoxPopup)) {
        EXPECT_EQ(finder->listBoxPopup->menuItem(id).text(),
                  finder->canvasPopup->menuItem(id).text());
    }
}

TEST_F(FinderTest, ARightClickOpensTheMenuOfTheWindowUnderIt) {
    simulate::contextMenu(*finder->listBox);
    EXPECT_TRUE(finder->listBoxPopup->isShowing());
    EXPECT_FALSE(finder->canvasPopup->isShowing());
    finder->listBoxPopup->hide();
    simulate::contextMenu(*finder->findButton);
    EXPECT_TRUE(finder->findButtonPopup->isShowing());
    EXPECT_FALSE(finder->listBoxPopup->isShowing());
    finder->findButtonPopup->hide();
    // A plain click is the button's own command: no menu, a click event.
    bool clicked = false;
    struct ClickLog : IObserver {
        bool& clicked;
        explicit ClickLog(bool& c) : clicked(c) {}
        IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
            clicked = clicked || e.is(IButton::buttonClickId);
            return *this;
        }
    } clicks(clicked);
    clicks.handleNotificationsFor(*finder->findButton);
    realinput::click(*finder->findButton);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(finder->findButtonPopup->isShowing());
}

// Every key of the main window's table, as the user presses it with the focus
// in the list.
struct KeyCase {
    const char* key;
    unsigned long command;
};
// clang-format off
const KeyCase keys[] = {
    {"F1",              mainCommand(readHelp)},
    {"F2",              mainCommand(settingsNotebook)},
    {"F3",              mainCommand(exitProgram)},
    {"F5",              mainCommand(startScanning)},
    {"F7",              mainCommand(openFolder)},
    {"F8",              mainCommand(showInfo)},
    {"F9",              mainCommand(runUserFunction)},
    {"F10",             mainCommand(viewFile)},
    {"F11",             mainCommand(writeCommandFile)},
    {"Shift+Ctrl+D",    mainCommand(settingsDrives)},
    {"Shift+Ctrl+M",    mainCommand(settingsFileMasks)},
    {"Shift+Ctrl+A",    mainCommand(settingsAttributes)},
    {"Shift+Ctrl+X",    mainCommand(settingsExcludeFiles)},
    {"Shift+Ctrl+I",    mainCommand(settingsIncludeDirectories)},
    {"Shift+Ctrl+E",    mainCommand(settingsExcludeDirectories)},
    {"Shift+Ctrl+Z",    mainCommand(settingsZip)},
    {"Shift+Ctrl+C",    mainCommand(settingsCompare)},
    {"Shift+Ctrl+R",    mainCommand(settingsRange)},
    {"Shift+Ctrl+G",    mainCommand(settingsGroups)},
    {"Shift+Ctrl+S",    mainCommand(settingsStop)},
    {"Shift+Ctrl+O",    mainCommand(settingsOperation)},
    {"Ctrl+Ins",        mainCommand(copyLineOrGroup)},
    {"Ctrl+/",          mainCommand(removeLineOrGroup)},
    {"Ctrl+R",          mainCommand(removeAllTaggedEntries)},
    {"Shift+Ctrl+N",    mainCommand(removeAllNonTaggedEntries)},
    {"Del",             mainCommand(deleteFile)},
    {"Ctrl+Del",        mainCommand(deleteAllTaggedFiles)},
    {"Shift+Ctrl+Del",  mainCommand(deleteAllNonTaggedFiles)},
    {"Shift+Del",       mainCommand(viewDeletedLog)},
    {"Ctrl+T",          mainCommand(findTag)},
    {"Ctrl+L",          mainCommand(findNext)},
    {"Ctrl+D",          mainCommand(tagAllDeletedEntries)},
    {"Ctrl+U",          mainCommand(untagAll)},
};
// clang-format on

TEST_F(FinderTest, EveryKeyRaisesItsMenuBarIdOnTheFrame) {
    Logs logs(*finder);
    finder->listBox->setFocus();
    for (const KeyCase& k : keys) {
        ASSERT_TRUE(simulate::pressKey(*finder->listBox, k.key)) << k.key;
        SCOPED_TRACE(k.key);
        logs.expectOnly(logs.frame, {k.command});
    }
    // A key the table does not hold raises nothing.
    simulate::pressKey(*finder->listBox, "Ctrl+Q");
    simulate::pressKey(*finder->listBox, "F4");
    logs.expectOnly(logs.frame, {});
}

TEST_F(FinderTest, KeysOfPopUpTwinsRaiseTheMenuBarIds) {
    // F9 and F10 are listed for the Open button's items too, but the earlier
    // rows win.
    Logs logs(*finder);
    simulate::pressKey(*finder->listBox, "F9");
    simulate::pressKey(*finder->listBox, "F10");
    simulate::pressKey(*finder->listBox, "Ctrl+T");
    simulate::pressKey(*finder->listBox, "Shift+Ctrl+Z");
    logs.expectOnly(logs.frame, {mainCommand(runUserFunction), mainCommand(viewFile),
                                 mainCommand(findTag), mainCommand(settingsZip)});
}

TEST_F(FinderTest, KeysActWhereverTheFocusIsInTheWindow) {
    Logs logs(*finder);
    for (IWindow* w : std::initializer_list<IWindow*>{finder->canvas, finder->statusText,
                                                      finder->scanButton, finder.get()}) {
        simulate::pressKey(*w, "Ctrl+R");
    }
    logs.expectOnly(logs.frame,
                    {mainCommand(removeAllTaggedEntries), mainCommand(removeAllTaggedEntries),
                     mainCommand(removeAllTaggedEntries), mainCommand(removeAllTaggedEntries)});
    // The tool bar floating in a window of its own is still the frame's.
    finder->toolBar->setLocation(IToolBar::floating);
    simulate::pressKey(*finder->scanButton, "Shift+Ctrl+R");
    logs.expectOnly(logs.frame, {mainCommand(settingsRange)});
}

TEST_F(FinderTest, EnterAndDoubleClickOnTheListAnnounceEnter) {
    finder->listBox->addAsLast("first");
    finder->listBox->addAsLast("second");
    int enters = 0;
    struct EnterLog : IObserver {
        int& n;
        explicit EnterLog(int& count) : n(count) {}
        IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
            n += e.is(IListBox::enterId) ? 1 : 0;
            return *this;
        }
    } log(enters);
    log.handleNotificationsFor(*finder->listBox);
    CommandLog frame(*finder);
    finder->listBox->setFocus();
    simulate::pressKey(*finder->listBox, "Enter");
    EXPECT_EQ(enters, 1);
    simulate::doubleClick(*finder->listBox, 1);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(finder->listBox->selection(), 1);
    EXPECT_TRUE(frame.take().empty());
}

} // namespace
