// Menu items, pop-up items and keys raise their command ids on the window
// that owns them, and nowhere else.
#include "finder_fixture.h"

#include "uicl/simulate.h"

#include <functional>
#include <string>

namespace {

// Every text item of a menu, submenus included.
std::vector<unsigned long> textItems(const IMenu& menu, unsigned long submenu = 0) {
    std::vector<unsigned long> ids;
    for (unsigned long id : menu.itemIds(submenu)) {
        const IMenuItem item = menu.menuItem(id);
        if (item.isSubmenu()) {
            auto inner = textItems(menu, id);
            ids.insert(ids.end(), inner.begin(), inner.end());
        } else if (!item.isSeparator()) {
            ids.push_back(id);
        }
    }
    return ids;
}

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
              (std::vector<unsigned long>{15032, 15033, 15034, 15035, 15036, 15037, 15038}));
}

TEST_F(FinderTest, APopUpCommandReachesOnlyItsOwner) {
    Logs logs(*finder);
    struct Case {
        IPopUpMenu* menu;
        CommandLog& owner;
        std::size_t items;
    };
    const Case cases[] = {
        {finder->listBoxPopup, logs.listBox, 22},         {finder->canvasPopup, logs.canvas, 22},
        {finder->settingsButtonPopup, logs.settings, 12}, {finder->findButtonPopup, logs.find, 6},
        {finder->openButtonPopup, logs.open, 4},          {finder->deleteButtonPopup, logs.del, 4},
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
    EXPECT_EQ(finder->listBoxPopup->id(), 15111u);
    EXPECT_EQ(finder->canvasPopup->id(), 15111u);
    EXPECT_EQ(finder->settingsButtonPopup->id(), 15366u);
    EXPECT_EQ(finder->findButtonPopup->id(), 15358u);
    EXPECT_EQ(finder->openButtonPopup->id(), 15127u);
    EXPECT_EQ(finder->deleteButtonPopup->id(), 15325u);
    // The two menus 15111 show the same items.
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
    finder->findButton->click();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(finder->findButtonPopup->isShowing());
}

// Every key of table 15000, as the user presses it with the focus in the list.
struct KeyCase {
    const char* key;
    unsigned long command;
};
// clang-format off
const KeyCase keys[] = {
    {"F1", 15060},            {"F2", 15332},            {"F3", 15050},
    {"F5", 15040},            {"F7", 15042},            {"F8", 15043},
    {"F9", 15044},            {"F10", 15045},           {"F11", 15046},
    {"Shift+Ctrl+D", 15333},  {"Shift+Ctrl+M", 15334},  {"Shift+Ctrl+A", 15335},
    {"Shift+Ctrl+X", 15336},  {"Shift+Ctrl+I", 15337},  {"Shift+Ctrl+E", 15338},
    {"Shift+Ctrl+Z", 15339},  {"Shift+Ctrl+C", 15340},  {"Shift+Ctrl+R", 15341},
    {"Shift+Ctrl+G", 15342},  {"Shift+Ctrl+S", 15343},  {"Shift+Ctrl+O", 15344},
    {"Ctrl+Ins", 15346},      {"Ctrl+/", 15348},        {"Ctrl+R", 15349},
    {"Shift+Ctrl+N", 15350},  {"Del", 15353},           {"Ctrl+Del", 15354},
    {"Shift+Ctrl+Del", 15355},{"Shift+Del", 15357},     {"Ctrl+T", 15053},
    {"Ctrl+L", 15054},        {"Ctrl+D", 15055},        {"Ctrl+U", 15056},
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
    // F9 and F10 are listed for 15130 and 15131 too, but the earlier rows win.
    Logs logs(*finder);
    simulate::pressKey(*finder->listBox, "F9");
    simulate::pressKey(*finder->listBox, "F10");
    simulate::pressKey(*finder->listBox, "Ctrl+T");
    simulate::pressKey(*finder->listBox, "Shift+Ctrl+Z");
    logs.expectOnly(logs.frame, {15044, 15045, 15053, 15339});
}

TEST_F(FinderTest, KeysActWhereverTheFocusIsInTheWindow) {
    Logs logs(*finder);
    for (IWindow* w : std::initializer_list<IWindow*>{finder->canvas, finder->statusText,
                                                      finder->scanButton, finder.get()}) {
        simulate::pressKey(*w, "Ctrl+R");
    }
    logs.expectOnly(logs.frame, {15349, 15349, 15349, 15349});
    // The tool bar floating in a window of its own is still the frame's.
    finder->toolBar->setLocation(IToolBar::floating);
    simulate::pressKey(*finder->scanButton, "Shift+Ctrl+R");
    logs.expectOnly(logs.frame, {15341});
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
