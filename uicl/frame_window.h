#pragma once
#include "uicl/window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FrameWidget;
class QEventLoop;

// Frame creation flags (IFrameWindow::Style).
class FrameStyle {
public:
    constexpr FrameStyle() = default;
    constexpr explicit FrameStyle(uint32_t bits) : bits_(bits) {}
    constexpr uint32_t asUnsignedLong() const { return bits_; }
    constexpr bool contains(const FrameStyle& s) const { return (bits_ & s.bits_) == s.bits_; }
    constexpr FrameStyle operator|(const FrameStyle& s) const {
        return FrameStyle(bits_ | s.bits_);
    }
    constexpr FrameStyle operator&(const FrameStyle& s) const {
        return FrameStyle(bits_ & s.bits_);
    }
    constexpr FrameStyle operator~() const { return FrameStyle(~bits_); }
    constexpr FrameStyle& operator|=(const FrameStyle& s) {
        bits_ |= s.bits_;
        return *this;
    }
    friend constexpr bool operator==(const FrameStyle&, const FrameStyle&) = default;

private:
    uint32_t bits_ = 0;
};

// A frame window on the desktop: title bar, borders, an optional menu bar and
// tool bars around its client window. Its position is its lower-left corner
// in desktop coordinates and its size includes the frame.
//
// Enter presses the frame's default push button, unless the control that has
// the focus takes Enter itself: a multi-line edit (a new line), a push button
// with the focus (it is pressed), an open drop-down list (it closes). Esc
// presses its Cancel button, or the one push button of a dialog frame that
// has only one; in a frame with neither (a main window) it does nothing.
//
// Events: "IFrameWindow::close" when the frame closes (from its close box,
// the system menu or close()), before it goes; "IWindow::systemCommand" after
// each system command of the frame (minimize, maximize, restore, a move or a
// size by the user, the close box) has taken effect, and on every change of
// the minimized state.
class IFrameWindow : public IWindow {
public:
    inline static const NotificationId closeId{"IFrameWindow::close"};

    using Style = FrameStyle;

    static constexpr Style titleBar{0x0001};
    static constexpr Style systemMenu{0x0002};
    static constexpr Style menuBar{0x0004};
    static constexpr Style minimizeButton{0x0008};
    static constexpr Style maximizeButton{0x0010};
    static constexpr Style hideButton{0x0020};
    static constexpr Style sizingBorder{0x0040};
    static constexpr Style dialogBorder{0x0080};
    static constexpr Style border{0x0100};
    static constexpr Style windowList{0x0200};
    static constexpr Style appDBCSStatus{0x0400};
    static constexpr Style autoIcon{0x0800};
    static constexpr Style horizontalScroll{0x1000};
    static constexpr Style verticalScroll{0x2000};
    static constexpr Style shellPosition{0x4000};
    static constexpr Style accelerator{0x8000};

    // The class default: title bar, system menu, minimize and maximize
    // buttons, sizing border, window-list entry and DBCS status area.
    static Style defaultStyle();
    static void setDefaultStyle(const Style& style);

    IFrameWindow(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                 const Style& style, const char* title);
    ~IFrameWindow() override;

    const Style& style() const { return style_; }
    bool isFrameWindow() const override { return true; }

    IFrameWindow& setClient(IWindow* client);
    IWindow* client() const { return client_; }
    IFrameWindow& setTitle(const std::string& title);
    std::string title() const;
    // The frame icon from a pointer resource.
    IFrameWindow& setIcon(unsigned long pointerResourceId);
    unsigned long iconId() const { return iconId_; }
    // The height of the sizing border (kept; the desktop draws its own).
    IFrameWindow& setBorderHeight(unsigned long pixels);
    unsigned long borderHeight() const { return borderHeight_; }

    // The height of the frame's title bar: what the desktop draws once the
    // frame is on the screen, before that the style's own.
    int32_t titleBarHeight() const;
    // The smallest size the frame takes, its borders included (as far as the
    // desktop has told them): what its layout needs at the present font.
    ISize minimumFrameSize() const;

    // For a frame whose first place comes from outside the run (the profile,
    // an earlier window of its kind): until the desktop has put the frame on
    // the screen, every place and size asked for is held to the screens
    // (heldToScreens) with the frame's own minimum and title bar, and again
    // once the desktop has told the frame's borders. A place the screens show
    // stays as it is.
    IFrameWindow& holdStartPlaceToScreens();

    // Desktop coordinates of the frame's lower-left corner; the size includes
    // the frame. Sizing keeps the lower-left corner where it is.
    IPoint position() const override;
    ISize size() const override;
    IWindow& moveTo(const IPoint& position) override;
    IWindow& sizeTo(const ISize& size) override;
    IWindow& moveSizeTo(const IRectangle& rect) override;

    // The owner frame keeps this frame in front of it.
    IWindow& setOwner(IWindow* owner) override;

    // A frame given the focus becomes the active window (once it is shown)
    // and hands the focus to the control that had it last, or to its first
    // control that the Tab key reaches, so that typing goes somewhere.
    IWindow& setFocus() override;

    bool isMinimized() const;
    bool isMaximized() const;
    IFrameWindow& minimize();
    IFrameWindow& maximize();
    IFrameWindow& restore();

    // Closes the frame: notifies "IFrameWindow::close", then the window goes,
    // and the frames it owns close with it.
    // May be called from any thread (it then runs on the user-interface thread).
    IFrameWindow& close();
    bool isClosed() const { return closed_; }
    // Shows the frame modal to the application and runs a local event loop
    // until it closes; returns the result given with dismiss (0 if none).
    unsigned long showModally();
    IFrameWindow& dismiss(unsigned long result);

    // For the library's menu bar and tool bars.
    FrameWidget* frameWidget() const;

protected:
    bool handleEvent(QEvent* event) override;

private:
    friend class FrameWidget;
    void closeRequested(bool fromDesktop);
    void closeOwnedFrames();
    bool pressDefaultButton();
    bool pressCancelButton();
    void place(const IRectangle& rect);
    IRectangle startPlace(const IRectangle& asked) const;

    Style style_;
    IWindow* client_ = nullptr;
    unsigned long iconId_ = 0;
    unsigned long borderHeight_ = 0;
    bool closed_ = false;
    bool closing_ = false;
    unsigned long result_ = 0;
    // The place asked for before the desktop knew the frame's borders; it is
    // applied again once they are known.
    std::optional<IRectangle> wanted_;
    bool settled_ = false;
    bool holdStartPlace_ = false;
    QEventLoop* modalLoop_ = nullptr;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
