#pragma once
#include "uicl/button.h"
#include "uicl/window.h"

#include <QPointer>

#include <vector>

class IFrameWindow;
class QWidget;

// A tool bar of a frame: a row of buttons above, below, left or right of the
// client area, in a small window of its own (floating), or hidden.
class IToolBar : public IWindow {
public:
    enum Location {
        aboveClient = 0,
        belowClient = 1,
        leftOfClient = 2,
        rightOfClient = 3,
        floating = 4,
        hidden = 5,
    };

    IToolBar(unsigned long id, IFrameWindow* frame, Location location = aboveClient,
             bool groupWithPreceding = false);
    ~IToolBar() override;

    IToolBar& addAsLast(IWindow* control, bool startsGroup = false);
    const std::vector<IWindow*>& controls() const { return controls_; }

    IToolBar& setLocation(Location location);
    Location location() const { return location_; }
    bool isFloating() const { return location_ == floating; }
    // The floating window's position (desktop coordinates), while it floats.
    IPoint floatingPosition() const;

    IFrameWindow* frame() const { return frame_; }

private:
    void place();

    IFrameWindow* frame_;
    Location location_;
    std::vector<IWindow*> controls_;
    QPointer<QWidget> floatWindow_;
    bool floatPlaced_ = false;
};

// A button of a tool bar: a bitmap and a text below it.
class IToolBarButton : public IButton {
public:
    IToolBarButton(unsigned long id, IWindow* parent, IWindow* owner,
                   const IRectangle& rect = IRectangle());

    IToolBarButton& setBitmap(unsigned long bitmapId);
    unsigned long bitmap() const { return bitmap_; }

private:
    unsigned long bitmap_ = 0;
};
