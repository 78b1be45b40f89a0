#pragma once
#include <string>

class IWindow;

// The desktop's clipboard, as text.
class IClipboard {
public:
    explicit IClipboard(IWindow* owner = nullptr) : owner_(owner) {}
    IClipboard& open() { return *this; }
    IClipboard& close() { return *this; }
    IClipboard& setText(const std::string& text);
    std::string text() const;
    bool hasText() const;
    IWindow* owner() const { return owner_; }

private:
    IWindow* owner_;
};
