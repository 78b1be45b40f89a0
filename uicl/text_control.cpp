#include "uicl/text_control.h"

std::string ITextControl::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void ITextControl::textChanged(const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        if (text_ == text) {
            return;
        }
        text_ = text;
    }
    notifyObservers(textId);
}
