#pragma once
// Mouse clicks and keys as a user gives them: they go through the
// application's event delivery, so a click moves the focus first, as it
// does on the desktop, and a key goes to the control that has the focus.
#include "uicl/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

namespace realinput {

// Where the user aims at the window: the middle of a button or a field, the
// box of a check box or radio button (which takes a click only on its box and
// its text, and a layout may make it far wider than those).
inline QPoint aimedPoint(QWidget& w) {
    QStyle::SubElement indicator{};
    if (qobject_cast<QCheckBox*>(&w) != nullptr) {
        indicator = QStyle::SE_CheckBoxIndicator;
    } else if (qobject_cast<QRadioButton*>(&w) != nullptr) {
        indicator = QStyle::SE_RadioButtonIndicator;
    } else {
        return w.rect().center();
    }
    QStyleOptionButton option;
    option.initFrom(&w);
    option.text = static_cast<QAbstractButton&>(w).text();
    return w.style()->subElementRect(indicator, &option, &w).center();
}

// A left click where the user aims at the window (a button, a field). The
// user clicks only what is on the screen, and a click into a window that is
// not the active one makes it active first, as the desktop does: only then
// does the focus leave the control that had it, with the events that tell it
// so.
inline void click(IWindow& window) {
    QWidget* w = window.widget();
    if (w == nullptr) {
        return;
    }
    if (!w->isVisible()) {
        ADD_FAILURE() << "a click on a window that is not on the screen";
        return;
    }
    if (!w->isActiveWindow()) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->isActiveWindow(); }))
            << "the clicked window did not become active";
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, aimedPoint(*w));
}

// A key pressed and released on the control that has the focus in the
// window's frame, or on the window itself when none has.
inline void key(IWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window.widget();
    if (target == nullptr) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == target->window()) {
        target = focus;
    }
    QTest::keyClick(target, key, modifiers);
}

// The control that has the keyboard focus, as a window of the library (null
// when the focus lies on no window of it).
inline IWindow* focusedWindow() {
    return IWindow::windowOf(QApplication::focusWidget());
}

} // namespace realinput
