#pragma once
#include "uicl/window.h"

#include <mutex>
#include <string>

// A control with a text the user edits. text() may be called from any thread
// (a worker reads the fields of the window that started it): the text is
// kept here, under a lock, as the control changes it. Every change of the
// text notifies "ITextControl::text".
class ITextControl : public IWindow {
public:
    inline static const NotificationId textId{"ITextControl::text"};

    std::string text() const;
    virtual ITextControl& setText(const std::string& text) = 0;
    // At most this many characters (0: the control's default).
    virtual ITextControl& setLimit(unsigned long characters) = 0;
    unsigned long limit() const { return limit_; }

protected:
    using IWindow::IWindow;
    // The control's widget changed the text (user-interface thread).
    void textChanged(const std::string& text);
    unsigned long limit_ = 0;

private:
    mutable std::mutex mutex_;
    std::string text_;
};
