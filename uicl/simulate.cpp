#include "uicl/simulate.h"
#include "uicl/list_box.h"
#include "uicl/qt_support.h"
#include "uicl/window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListView>
#include <QMouseEvent>
#include <QWidget>

namespace simulate {

bool pressKey(IWindow& window, const std::string& keyName) {
    QString name = QString::fromStdString(keyName);
    if (name.compare(QStringLiteral("Enter"), Qt::CaseInsensitive) == 0) {
        name = QStringLiteral("Return");
    }
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) {
        return false;
    }
    const QKeyCombination combination = sequence[0];
    QWidget* target = window.widget();
    if (target == nullptr) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == target->window()) {
        target = focus;
    }
    const Qt::Key key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // As the desktop delivers a key: first the question whether a shortcut
    // may take it, then the key itself.
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
    return true;
}

namespace {

QWidget* surface(QWidget* w) {
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    return area ? area->viewport() : w;
}

} // namespace

void contextMenu(IWindow& window) {
    QWidget* w = window.widget();
    if (w == nullptr) {
        return;
    }
    QWidget* target = surface(w);
    const QPoint middle(target->width() / 2, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, target->mapToGlobal(middle));
    QApplication::sendEvent(target, &event);
}

void mouseRest(IWindow& window) {
    QWidget* w = window.widget();
    if (w == nullptr) {
        return;
    }
    QWidget* target = surface(w);
    const QPoint middle(target->width() / 2, target->height() / 2);
    QHelpEvent event(QEvent::ToolTip, middle, target->mapToGlobal(middle));
    QApplication::sendEvent(target, &event);
}

void doubleClick(IListBox& listBox, int line) {
    auto* view = qobject_cast<QListView*>(listBox.widget());
    if (view == nullptr) {
        return;
    }
    listBox.flush();
    view->doItemsLayout();
    const QModelIndex index = view->model()->index(line, 0);
    const QPoint at = view->visualRect(index).center();
    QWidget* target = view->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

void click(IWindow& window) {
    QWidget* target = window.widget();
    if (target == nullptr) {
        return;
    }
    const QPoint at = target->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

} // namespace simulate
