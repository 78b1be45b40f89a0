// The keyboard in a frame, with real key and mouse events: Enter presses the
// default button unless the focused control takes Enter itself, a frame
// given the focus hands it to a control, and a button that keeps no pointer
// focus leaves a field's selection alone.
#include "tests/real_input.h"
#include "uicl/application.h"
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/combo_box.h"
#include "uicl/entry_field.h"
#include "uicl/frame_window.h"
#include "uicl/multi_line_edit.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>

#include <map>
#include <memory>
#include <string>

namespace {

struct Clicks : IObserver {
    std::map<const INotifier*, int> count;
    IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
        if (e.is(IButton::buttonClickId)) {
            count[&e.notifier()] += 1;
        }
        return *this;
    }
};

// A dialog-like frame: a field, a combination box, a multi-line edit, a
// check box, a plain button and the default button, in this tab order.
class FrameKeys : public ::testing::Test {
protected:
    void SetUp() override {
        frame = std::make_unique<IFrameWindow>(
            200, IWindow::desktopWindow(), nullptr, IRectangle(40, 60, 420, 300),
            (IFrameWindow::defaultStyle() & ~IFrameWindow::sizingBorder) |
                IFrameWindow::dialogBorder,
            "Keys");
        canvas = new ICanvas(IWindow::clientId, frame.get(), frame.get());
        field = new IEntryField(201, canvas, canvas, {10, 240, 200, 24});
        combo = new IComboBox(202, canvas, canvas, {10, 120, 200, 110});
        edit = new IMultiLineEdit(203, canvas, canvas, {220, 120, 180, 140});
        check = new ICheckBox(204, canvas, canvas, {10, 60, 150, 24});
        check->setText("~Check");
        plain = new IPushButton(205, canvas, canvas, {10, 10, 90, 30});
        plain->setText(" ~Plain ");
        okButton = new IPushButton(206, canvas, canvas, {120, 10, 90, 30});
        okButton->setText(" ~OK ");
        okButton->setDefault();
        frame->setClient(canvas);
        for (IWindow* w : std::initializer_list<IWindow*>{frame.get(), plain, okButton}) {
            w->enableNotification();
        }
        clicks.handleNotificationsFor(*plain);
        clicks.handleNotificationsFor(*okButton);
        frame->setFocus();
        frame->show();
        app().processEvents();
    }
    void TearDown() override {
        // The controls belong to the test, as a part's belong to the part.
        for (IWindow* w :
             std::initializer_list<IWindow*>{okButton, plain, check, edit, combo, field, canvas}) {
            delete w;
        }
        frame.reset();
        app().processEvents();
    }
    static IApplication& app() { return IApplication::current(); }

    int clicksOf(IButton* b) { return clicks.count[b]; }

    std::unique_ptr<IFrameWindow> frame;
    ICanvas* canvas = nullptr;
    IEntryField* field = nullptr;
    IComboBox* combo = nullptr;
    IMultiLineEdit* edit = nullptr;
    ICheckBox* check = nullptr;
    IPushButton* plain = nullptr;
    IPushButton* okButton = nullptr;
    Clicks clicks;
};

TEST_F(FrameKeys, AFrameGivenTheFocusHandsItToItsFirstControl) {
    EXPECT_EQ(realinput::focusedWindow(), field);
    realinput::key(*frame, Qt::Key_A);
    EXPECT_EQ(field->text(), "a") << "typing goes into the field at once";
    // The control that had the focus gets it back.
    check->setFocus();
    frame->setFocus();
    EXPECT_EQ(realinput::focusedWindow(), check);
}

TEST_F(FrameKeys, EnterPressesTheDefaultButtonUnlessTheFocusedControlTakesIt) {
    struct Case {
        const char* name;
        IWindow* focus;
        Qt::Key key;
        IButton* pressed; // null: no button
    };
    const Case cases[] = {
        {"entry field", field, Qt::Key_Return, okButton},
        {"keypad Enter in the field", field, Qt::Key_Enter, okButton},
        {"combination box", combo, Qt::Key_Return, okButton},
        {"check box", check, Qt::Key_Return, okButton},
        {"multi-line edit: a new line", edit, Qt::Key_Return, nullptr},
        {"a focused push button is pressed itself", plain, Qt::Key_Return, plain},
        {"the default button with the focus", okButton, Qt::Key_Return, okButton},
        {"the field again: the default button kept its mark", field, Qt::Key_Return, okButton},
    };
    for (const Case& c : cases) {
        clicks.count.clear();
        c.focus->setFocus();
        ASSERT_EQ(realinput::focusedWindow(), c.focus) << c.name;
        realinput::key(*frame, c.key);
        EXPECT_EQ(clicksOf(okButton), c.pressed == okButton ? 1 : 0) << c.name;
        EXPECT_EQ(clicksOf(plain), c.pressed == plain ? 1 : 0) << c.name;
    }
    EXPECT_EQ(edit->text(), "\n") << "the multi-line edit took its Enter";
    EXPECT_EQ(combo->count(), 0) << "Enter adds nothing to the drop-down list";
}

// An open drop-down list takes Enter: it picks the item and closes, and the
// default button stays unpressed.
TEST_F(FrameKeys, EnterInAnOpenDropDownListPicksTheItem) {
    combo->addAsLast("first");
    combo->addAsLast("second");
    combo->setFocus();
    realinput::key(*frame, Qt::Key_F4); // opens the list
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the list dropped down";
    // The keys go where the desktop sends them while a list is dropped: to
    // the list in the popup.
    auto* list = popup->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    app().processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(combo->text(), "second");
    EXPECT_EQ(clicksOf(okButton), 0);
    // Closed again, Enter in the box is the frame's.
    realinput::key(*frame, Qt::Key_Return);
    EXPECT_EQ(clicksOf(okButton), 1);
}

TEST_F(FrameKeys, EnterWithoutAnEnabledDefaultButtonPressesNothing) {
    okButton->disable();
    field->setFocus();
    realinput::key(*frame, Qt::Key_Return);
    okButton->enable();
    okButton->setDefault(false);
    realinput::key(*frame, Qt::Key_Return);
    // Enter with Ctrl or Alt is another key.
    okButton->setDefault();
    realinput::key(*frame, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicksOf(okButton), 0);
    EXPECT_EQ(clicksOf(plain), 0);
}

TEST_F(FrameKeys, AButtonWithoutPointerFocusLeavesTheFieldsSelection) {
    field->setText("keep this selected");
    field->setFocus();
    realinput::key(*field, Qt::Key_Home);
    realinput::key(*field, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(field->selectedText(), "keep this selected");
    plain->setNoPointerFocus();
    realinput::click(*plain);
    EXPECT_EQ(clicksOf(plain), 1);
    EXPECT_EQ(realinput::focusedWindow(), field);
    EXPECT_EQ(field->selectedText(), "keep this selected");
    // An ordinary button takes the focus with the click, and the field's
    // selection goes.
    realinput::click(*okButton);
    EXPECT_EQ(realinput::focusedWindow(), okButton);
    EXPECT_EQ(field->selectedText(), "");
}

// Esc presses Cancel from whichever control has the focus; an open drop-down
// list takes it first and only closes.
TEST_F(FrameKeys, EscPressesCancelWhereverTheFocusIs) {
    auto* cancel = new IPushButton(207, canvas, canvas, {230, 10, 90, 30});
    cancel->setText(" ~Cancel ");
    cancel->enableNotification();
    clicks.handleNotificationsFor(*cancel);
    combo->addAsLast("first");
    for (IWindow* focus : std::initializer_list<IWindow*>{field, combo, edit, check, plain}) {
        clicks.count.clear();
        focus->setFocus();
        realinput::key(*frame, Qt::Key_Escape);
        EXPECT_EQ(clicksOf(cancel), 1) << focus->id();
        EXPECT_EQ(clicksOf(okButton) + clicksOf(plain), 0) << focus->id();
    }
    clicks.count.clear();
    combo->setFocus();
    realinput::key(*frame, Qt::Key_F4);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup->findChild<QAbstractItemView*>(), Qt::Key_Escape);
    app().processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(clicksOf(cancel), 0) << "the list closed, the dialog stays";
    // Esc with a modifier is another key.
    realinput::key(*frame, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(clicksOf(cancel), 0);
    delete cancel;
}

// Without a Cancel button: a dialog with one button closes with it; a frame
// that is no dialog, and a dialog of several buttons, do nothing.
TEST_F(FrameKeys, EscWithoutCancelPressesTheOnlyButtonOfADialog) {
    struct Case {
        const char* name;
        IFrameWindow::Style style;
        int buttons;
        int pressed;
    };
    const IFrameWindow::Style dialog =
        (IFrameWindow::defaultStyle() & ~IFrameWindow::sizingBorder) | IFrameWindow::dialogBorder;
    const Case cases[] = {
        {"a dialog with one button", dialog, 1, 1},
        {"a dialog with two buttons", dialog, 2, 0},
        {"a main window with one button", IFrameWindow::defaultStyle(), 1, 0},
    };
    for (const Case& c : cases) {
        IFrameWindow box(300, IWindow::desktopWindow(), nullptr, IRectangle(60, 60, 300, 160),
                         c.style, c.name);
        auto* client = new ICanvas(IWindow::clientId, &box, &box);
        std::vector<IPushButton*> buttons;
        for (int i = 0; i < c.buttons; ++i) {
            buttons.push_back(new IPushButton(301 + i, client, client, {10 + 100 * i, 10, 90, 30}));
            buttons.back()->setText(" Thank - You ");
            buttons.back()->enableNotification();
            clicks.handleNotificationsFor(*buttons.back());
        }
        box.setClient(client);
        box.setFocus();
        box.show();
        app().processEvents();
        clicks.count.clear();
        realinput::key(box, Qt::Key_Escape);
        EXPECT_EQ(clicksOf(buttons.front()), c.pressed) << c.name;
        for (IPushButton* b : buttons) {
            delete b;
        }
        delete client;
    }
}

} // namespace
