#include "uicl/menu.h"
#include "uicl/exception.h"
#include "uicl/frame_widget.h"
#include "uicl/frame_window.h"
#include "uicl/qt_support.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

class MenuBarHolder {
public:
    QPointer<QMenuBar> bar;
};

class PopUpHolder {
public:
    QPointer<QMenu> menu;
};

IMenu::IMenu(unsigned long id, IWindow* owner) : id_(id), owner_(owner) {}

IMenu::~IMenu() = default;

QWidget* IMenu::containerOf(unsigned long into) const {
    if (into == 0) {
        return topLevel();
    }
    auto it = entries_.find(into);
    if (it == entries_.end() || it->second.submenu == nullptr) {
        throw IInvalidParameter("Menu " + std::to_string(id_) + ": no submenu " +
                                std::to_string(into));
    }
    return it->second.submenu;
}

void IMenu::add(unsigned long id, IMenuItem::Kind kind, const std::string& text,
                unsigned long into) {
    QWidget* container = containerOf(into);
    Entry e{IMenuItem(id, kind, text), into, nullptr, nullptr};
    if (container != nullptr) {
        switch (kind) {
        case IMenuItem::Kind::text:
            e.action = new QAction(uiclqt::mnemonicText(text), container);
            QObject::connect(e.action, &QAction::triggered, e.action,
                             [this, id] { uiclqt::fromQt([this, id] { commandFromItem(id); }); });
            break;
        case IMenuItem::Kind::separator:
            e.action = new QAction(container);
            e.action->setSeparator(true);
            break;
        case IMenuItem::Kind::submenu:
            e.submenu = new QMenu(uiclqt::mnemonicText(text), container);
            e.action = e.submenu->menuAction();
            break;
        }
        container->addAction(e.action);
    }
    entries_[id] = e;
    order_.push_back(id);
}

IMenu& IMenu::addText(unsigned long id, const std::string& text, unsigned long into) {
    add(id, IMenuItem::Kind::text, text, into);
    return *this;
}

IMenu& IMenu::addSeparator(unsigned long id, unsigned long into) {
    add(id, IMenuItem::Kind::separator, {}, into);
    return *this;
}

IMenu& IMenu::addSubmenu(unsigned long id, const std::string& text, unsigned long into) {
    add(id, IMenuItem::Kind::submenu, text, into);
    return *this;
}

const IMenu::Entry& IMenu::entry(unsigned long id) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        throw IAccessError("Menu " + std::to_string(id_) + ": no item " + std::to_string(id));
    }
    return it->second;
}

bool IMenu::hasItem(unsigned long id) const {
    return entries_.count(id) != 0;
}

IMenuItem IMenu::menuItem(unsigned long id) const {
    return entry(id).item;
}

IMenu& IMenu::setItem(const IMenuItem& item) {
    Entry& e = const_cast<Entry&>(entry(item.id()));
    e.item.setText(item.text()).setChecked(item.isChecked()).setDisabled(item.isDisabled());
    if (e.action != nullptr) {
        if (!e.item.isSeparator()) {
            e.action->setText(uiclqt::mnemonicText(item.text()));
        }
        e.action->setCheckable(item.isChecked() || e.action->isCheckable());
        e.action->setChecked(item.isChecked());
        e.action->setEnabled(!item.isDisabled());
    }
    return *this;
}

IMenu& IMenu::checkItem(unsigned long id, bool on) {
    return setItem(IMenuItem(menuItem(id)).setChecked(on));
}

bool IMenu::isItemChecked(unsigned long id) const {
    return entry(id).item.isChecked();
}

IMenu& IMenu::enableItem(unsigned long id, bool on) {
    return setItem(IMenuItem(menuItem(id)).setDisabled(!on));
}

std::vector<unsigned long> IMenu::itemIds(unsigned long submenu) const {
    std::vector<unsigned long> ids;
    for (unsigned long id : order_) {
        if (entries_.at(id).into == submenu) {
            ids.push_back(id);
        }
    }
    return ids;
}

IMenu& IMenu::chooseItem(unsigned long id) {
    const Entry& e = entry(id);
    if (e.item.kind() == IMenuItem::Kind::text && !e.item.isDisabled() && e.action != nullptr) {
        e.action->trigger();
    }
    return *this;
}

void IMenu::commandFromItem(unsigned long id) {
    // A check mark follows the program's state, not the click: Qt has
    // already turned it; put it back before anyone looks.
    const Entry& e = entry(id);
    if (e.action != nullptr && e.action->isCheckable()) {
        e.action->setChecked(e.item.isChecked());
    }
    if (owner_ != nullptr) {
        owner_->raiseCommand(id, CommandSource::menu);
    }
}

IMenuBar::IMenuBar(IFrameWindow* frame)
    : IMenu(0, frame), holder_(std::make_unique<MenuBarHolder>()) {
    if (FrameWidget* w = frame ? frame->frameWidget() : nullptr) {
        holder_->bar = new QMenuBar(w);
        w->setMenuBar(holder_->bar);
    }
}

IMenuBar::~IMenuBar() {
    delete holder_->bar.data();
}

QWidget* IMenuBar::topLevel() const {
    return holder_->bar.data();
}

IPopUpMenu::IPopUpMenu(unsigned long id, IWindow* owner)
    : IMenu(id, owner), holder_(std::make_unique<PopUpHolder>()) {
    holder_->menu = new QMenu(owner ? owner->widget() : nullptr);
}

IPopUpMenu::~IPopUpMenu() {
    delete holder_->menu.data();
}

QWidget* IPopUpMenu::topLevel() const {
    return holder_->menu.data();
}

IPopUpMenu& IPopUpMenu::show(const IPoint& at) {
    QMenu* menu = holder_->menu;
    QWidget* ownerWidget = owner() ? owner()->widget() : nullptr;
    if (menu == nullptr || ownerWidget == nullptr) {
        return *this;
    }
    const QPoint local(at.x, ownerWidget->height() - at.y);
    menu->popup(ownerWidget->mapToGlobal(local));
    return *this;
}

IPopUpMenu& IPopUpMenu::showAtPointer() {
    if (QMenu* menu = holder_->menu) {
        menu->popup(QCursor::pos());
    }
    return *this;
}

IPopUpMenu& IPopUpMenu::hide() {
    if (QMenu* menu = holder_->menu) {
        menu->hide();
    }
    return *this;
}

bool IPopUpMenu::isShowing() const {
    QMenu* menu = holder_->menu;
    return menu != nullptr && menu->isVisible();
}
