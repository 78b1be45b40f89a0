#pragma once
// Mouse clicks and keys as a user gives them: they go through the
// application's event delivery, so a click moves the focus first, as it
// does on the desktop, and a key goes to the control that has the focus.
#include "uicl/window.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace realinput {

// A left click in the middle of the window (a button, a field).
inline void click(IWindow& window) {
    if (QWidget* w = window.widget()) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }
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
