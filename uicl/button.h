#pragma once
#include "uicl/window.h"

#include <atomic>
#include <string>

class QAbstractButton;

// The buttons. A click notifies "IButton::buttonClick" to the button's
// observers.
class IButton : public IWindow {
public:
    inline static const NotificationId buttonClickId{"IButton::buttonClick"};

    IButton& setText(const std::string& text); // '~' marks the mnemonic
    std::string text() const { return text_; }
    // Clicks it as the user would.
    IButton& click();
    // The first control of a keyboard group.
    IButton& setGroup(bool on = true);
    bool isGroup() const { return group_; }
    // A click with the mouse leaves the focus where it is (the Tab key still
    // reaches the button): a button that acts on another control's
    // selection must not take the focus, and the selection with it, first.
    IButton& setNoPointerFocus(bool on = true);

protected:
    IButton(unsigned long id, IWindow* parent, IWindow* owner);
    void adoptButton(QAbstractButton* button, const IRectangle& rect);
    QAbstractButton* button() const;

private:
    std::string text_;
    bool group_ = false;
};

class IPushButton : public IButton {
public:
    IPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                const IRectangle& rect = IRectangle());
    // The frame's default button (Enter).
    IPushButton& setDefault(bool on = true);
    bool isDefault() const;
};

// Check boxes and radio buttons check themselves when clicked. isSelected
// may be asked from any thread (a worker reads the window that started it).
class ISettingButton : public IButton {
public:
    ISettingButton& select(bool on = true);
    ISettingButton& deselect() { return select(false); }
    bool isSelected() const { return selected_.load(); }

protected:
    using IButton::IButton;
    void watchSelection();

private:
    std::atomic<bool> selected_{false};
};

class ICheckBox : public ISettingButton {
public:
    ICheckBox(unsigned long id, IWindow* parent, IWindow* owner,
              const IRectangle& rect = IRectangle());
};

// Radio buttons with the same parent form a group from a group-start button
// to the next one; selecting one deselects the others of its group.
class IRadioButton : public ISettingButton {
public:
    IRadioButton(unsigned long id, IWindow* parent, IWindow* owner,
                 const IRectangle& rect = IRectangle());

private:
    void deselectGroupMates();
};
