#pragma once
#include "uicl/window.h"

#include <string>

// A frame with a title drawn around controls that are its siblings (they
// share its parent and are made after it, so they lie on top).
class IGroupBox : public IWindow {
public:
    IGroupBox(unsigned long id, IWindow* parent, IWindow* owner,
              const IRectangle& rect = IRectangle());
    IGroupBox& setText(const std::string& text);
    std::string text() const { return text_; }

private:
    std::string text_;
};

// A plain frame around a block of controls.
class IOutlineBox : public IWindow {
public:
    IOutlineBox(unsigned long id, IWindow* parent, IWindow* owner,
                const IRectangle& rect = IRectangle());
};

// A bitmap of the executable's resources.
class IBitmapControl : public IWindow {
public:
    IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner, unsigned long bitmapId,
                   const IRectangle& rect = IRectangle());
    IBitmapControl& setBitmap(unsigned long bitmapId);
    unsigned long bitmap() const { return bitmap_; }
    // True when the bitmap was found.
    bool hasBitmap() const;

private:
    unsigned long bitmap_ = 0;
};
