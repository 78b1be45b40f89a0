#include "tests/uicl/command_log.h"
#include "uicl/application.h"
#include "uicl/exception.h"
#include "uicl/frame_window.h"
#include "uicl/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QAction* actionWithText(QWidget* root, const QString& text) {
    for (QAction* a : root->findChildren<QAction*>()) {
        if (a->text() == text) {
            return a;
        }
    }
    return nullptr;
}

struct MenuTest : ::testing::Test {
    std::unique_ptr<IFrameWindow> frame = std::make_unique<IFrameWindow>(
        500, IWindow::desktopWindow(), nullptr, IRectangle(0, 0, 300, 200),
        IFrameWindow::defaultStyle(), "Menus");
    IMenuBar bar{frame.get()};
    CommandLog commands{*frame};
    void SetUp() override {
        bar.addSubmenu(538, "~Help");
        bar.addText(560, "Read ~Help \tF1", 538);
        bar.addText(561, "Toggle ~Flyover & More", 538);
        bar.addSeparator(562, 538);
    }
};

TEST_F(MenuTest, TextsTakeTheMnemonicAndTheKeyColumn) {
    EXPECT_NE(actionWithText(frame->widget(), "&Help"), nullptr);
    EXPECT_NE(actionWithText(frame->widget(), "Read &Help \tF1"), nullptr);
    EXPECT_NE(actionWithText(frame->widget(), "Toggle &Flyover && More"), nullptr);
    EXPECT_EQ(bar.itemIds(538), (std::vector<unsigned long>{560, 561, 562}));
    EXPECT_TRUE(bar.menuItem(562).isSeparator());
    EXPECT_THROW(bar.menuItem(999), IAccessError);
    EXPECT_THROW(bar.addText(600, "x", 777), IInvalidParameter);
}

TEST_F(MenuTest, ChoosingAnItemRaisesItsIdOnTheOwner) {
    bar.chooseItem(560);
    bar.chooseItem(562); // a separator raises nothing
    bar.chooseItem(538); // nor does a submenu
    EXPECT_EQ(commands.ids, (std::vector<unsigned long>{560}));
    bar.enableItem(560, false);
    bar.chooseItem(560);
    EXPECT_EQ(commands.ids.size(), 1u);
}

TEST_F(MenuTest, ACheckMarkFollowsTheProgramNotTheClick) {
    IMenuItem item = bar.menuItem(561);
    item.setChecked(true);
    bar.setItem(item);
    QAction* action = actionWithText(frame->widget(), "Toggle &Flyover && More");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isChecked());
    bar.chooseItem(561);
    EXPECT_TRUE(bar.isItemChecked(561));
    EXPECT_TRUE(action->isChecked());
    bar.checkItem(561, false);
    bar.chooseItem(561);
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(commands.ids, (std::vector<unsigned long>{561, 561}));
}

TEST_F(MenuTest, AnExceptionFromAChosenItemComesBackOutOfTheEventLoop) {
    // Qt must not see it; the application keeps it and raises it where the
    // loop is turned.
    struct Thrower : IObserver {
        IObserver& dispatchNotificationEvent(const INotificationEvent&) override {
            throw std::logic_error("not the class library's");
        }
    } thrower;
    thrower.handleNotificationsFor(*frame);
    bar.chooseItem(560);
    EXPECT_THROW(IApplication::current().processEvents(), std::logic_error);
    thrower.stopHandlingNotificationsFor(*frame);
    EXPECT_NO_THROW(IApplication::current().processEvents());
}

TEST_F(MenuTest, PopUpCommandsGoToTheOwnerOnly) {
    IFrameWindow other(501, IWindow::desktopWindow(), nullptr, IRectangle(0, 0, 100, 100),
                       IFrameWindow::defaultStyle(), "Other");
    CommandLog otherCommands(other);
    IPopUpMenu popup(611, &other);
    popup.addText(612, "~One");
    popup.chooseItem(612);
    EXPECT_EQ(otherCommands.ids, (std::vector<unsigned long>{612}));
    EXPECT_TRUE(commands.ids.empty());
}

} // namespace
