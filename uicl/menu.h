#pragma once
#include "uicl/window.h"

#include <map>
#include <memory>
#include <string>

class IFrameWindow;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// One item of a menu as a value: read it, change it, write it back.
class IMenuItem {
public:
    enum class Kind { text, separator, submenu };

    IMenuItem() = default;
    IMenuItem(unsigned long id, Kind kind, std::string text)
        : id_(id), kind_(kind), text_(std::move(text)) {}

    unsigned long id() const { return id_; }
    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    bool isChecked() const { return checked_; }
    bool isDisabled() const { return disabled_; }
    bool isSeparator() const { return kind_ == Kind::separator; }
    bool isSubmenu() const { return kind_ == Kind::submenu; }

    IMenuItem& setText(std::string text) {
        text_ = std::move(text);
        return *this;
    }
    IMenuItem& setChecked(bool on = true) {
        checked_ = on;
        return *this;
    }
    IMenuItem& setDisabled(bool on = true) {
        disabled_ = on;
        return *this;
    }

private:
    unsigned long id_ = 0;
    Kind kind_ = Kind::text;
    std::string text_;
    bool checked_ = false;
    bool disabled_ = false;
};

// A menu: items, separators and submenus, each with an id. A '~' in a text
// marks the mnemonic; after a tab stands the name of the item's key, shown
// right-aligned. Choosing an item raises "IWindow::command" with its id on
// the menu's owner window (the frame for the menu bar).
class IMenu : public IStandardNotifier {
public:
    ~IMenu() override;

    // into: the id of the submenu that receives the item; 0 for the top level.
    IMenu& addText(unsigned long id, const std::string& text, unsigned long into = 0);
    IMenu& addSeparator(unsigned long id, unsigned long into = 0);
    IMenu& addSubmenu(unsigned long id, const std::string& text, unsigned long into = 0);

    bool hasItem(unsigned long id) const;
    IMenuItem menuItem(unsigned long id) const; // IAccessError for an unknown id
    IMenu& setItem(const IMenuItem& item);
    IMenu& checkItem(unsigned long id, bool on = true);
    bool isItemChecked(unsigned long id) const;
    IMenu& enableItem(unsigned long id, bool on = true);

    // The ids of a submenu's items (0: the top level), in order.
    std::vector<unsigned long> itemIds(unsigned long submenu = 0) const;

    // Chooses the item as the user would.
    IMenu& chooseItem(unsigned long id);

    unsigned long id() const { return id_; }
    IWindow* owner() const { return owner_; }

protected:
    IMenu(unsigned long id, IWindow* owner);
    // The Qt container of the top level (a menu bar or a menu).
    virtual QWidget* topLevel() const = 0;
    void commandFromItem(unsigned long id);

private:
    struct Entry {
        IMenuItem item;
        unsigned long into;
        QAction* action;
        QMenu* submenu; // for a submenu item
    };
    QWidget* containerOf(unsigned long into) const;
    void add(unsigned long id, IMenuItem::Kind kind, const std::string& text, unsigned long into);
    const Entry& entry(unsigned long id) const;

    unsigned long id_;
    IWindow* owner_;
    std::map<unsigned long, Entry> entries_;
    std::vector<unsigned long> order_;
};

// The menu bar of a frame.
class IMenuBar : public IMenu {
public:
    explicit IMenuBar(IFrameWindow* frame);
    ~IMenuBar() override;

protected:
    QWidget* topLevel() const override;

private:
    std::unique_ptr<class MenuBarHolder> holder_;
};

// A pop-up menu owned by a window: it opens over its owner (see
// IVBPopupMenuHandler) and its commands reach only that window.
class IPopUpMenu : public IMenu {
public:
    IPopUpMenu(unsigned long id, IWindow* owner);
    ~IPopUpMenu() override;

    // Opens at a point of the owner (lower-left coordinates); returns at once.
    IPopUpMenu& show(const IPoint& atOwnerPosition);
    // Opens where the mouse pointer is.
    IPopUpMenu& showAtPointer();
    IPopUpMenu& hide();
    bool isShowing() const;

protected:
    QWidget* topLevel() const override;

private:
    std::unique_ptr<class PopUpHolder> holder_;
};
