#pragma once
#include "platform/message_box.h"
#include "uicl/color.h"
#include "uicl/command_event.h"
#include "uicl/font.h"
#include "uicl/geometry.h"
#include "uicl/notification.h"

#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QWidget;
class WindowGlue;

// The base of every window and control. A window is a notifier: once enabled
// for notification it sends its events ("IWindow::command" and the events of
// its class) to its observers. Positions are in the parent's coordinates with
// the origin at the lower left; the library re-places the children of a
// window whenever that window is resized, so they keep their distance from
// its lower edge.
//
// Windows belong to the user-interface thread. The list box, the static text
// and the progress indicator also take calls from other threads (see their
// classes); nothing else does unless its class says so.
class IWindow : public IStandardNotifier {
public:
    inline static const NotificationId commandId{"IWindow::command"};
    inline static const NotificationId systemCommandId{"IWindow::systemCommand"};
    inline static const NotificationId deleteId{"IWindow::delete"};

    // The platform's window id of a frame's client window.
    static constexpr unsigned long clientId = 0x8008;

    // The C++ object outlives its widget when the widget goes first (a closed
    // frame, a child whose parent widget was destroyed): it then answers from
    // what it last knew and changes nothing on screen. Deleting the object
    // first deletes the windows made with it as parent, the last made first,
    // each with the windows below it; then it notifies "IWindow::delete" and
    // its widget goes.
    ~IWindow() override;

    unsigned long id() const { return id_; }
    IWindow* parent() const { return parent_; }
    // The windows made with this one as parent, in the order they were made.
    const std::vector<IWindow*>& children() const { return children_; }
    // The window leaves its parent, which then neither places nor deletes it.
    void detachFromParent();
    // Turns notification on for every window below this one (its children,
    // theirs, and so on), so that a part's connections hear all its controls.
    void enableNotificationBelow();
    IWindow* owner() const { return owner_; }
    virtual IWindow& setOwner(IWindow* owner);

    // The desktop: the parent of frame windows, as big as the primary screen.
    static IWindow* desktopWindow();
    // The part of each screen that windows may take (the desktop's own panels
    // left out), in desktop coordinates, the primary screen first.
    static std::vector<IRectangle> screenAreas();

    virtual IPoint position() const;
    virtual ISize size() const;
    IRectangle rect() const { return IRectangle(position(), size()); }
    virtual IWindow& moveTo(const IPoint& position);
    virtual IWindow& sizeTo(const ISize& size);
    virtual IWindow& moveSizeTo(const IRectangle& rect);

    virtual IWindow& show(bool visible = true);
    IWindow& hide() { return show(false); }
    // The window's own show state (it may still be off screen because an
    // ancestor is hidden).
    bool isVisible() const;
    IWindow& enable(bool on = true);
    IWindow& disable() { return enable(false); }
    bool isEnabled() const;
    virtual IWindow& setFocus();
    bool hasFocus() const;

    virtual IWindow& setFont(const IFont& font);
    IFont font() const { return font_; }
    virtual IWindow& setForegroundColor(const IColor& color);
    IColor foregroundColor() const;
    virtual IWindow& setBackgroundColor(const IColor& color);
    IColor backgroundColor() const;

    // The size below which a layout does not shrink the window.
    IWindow& setMinimumSize(const ISize& size);
    virtual ISize minimumSize() const;

    // Notifies "IWindow::command" with this command id to this window's
    // observers only. The menu bar and the accelerator keys raise their
    // commands on the frame, a pop-up menu on the window that owns it.
    void raiseCommand(unsigned long commandId, CommandSource source);

    WindowHandle handle() const { return this; }
    // The live window with that handle (or a handle registered for it), or null.
    static IWindow* fromHandle(WindowHandle handle);
    // Another handle under which this window is known (a part's engine side).
    void addHandleAlias(WindowHandle alias);

    // True while the window's widget exists.
    bool isValid() const;

    // When on, the object deletes itself after its widget has been destroyed
    // (a closed frame), once control is back in the event loop that closed it.
    IWindow& setAutoDeleteObject(bool on = true);
    bool isAutoDeleteObject() const { return autoDelete_; }

    // For the library's own classes.
    QWidget* widget() const;
    // The window whose widget is w or its nearest ancestor, or null.
    static IWindow* windowOf(const QWidget* w);
    // The frame that this window lies in (itself for a frame), or null.
    virtual IWindow* frameWindow();
    virtual bool isFrameWindow() const { return false; }

protected:
    IWindow(unsigned long id, IWindow* parent, IWindow* owner);
    // Adopts the widget (the library's classes call it from their constructor).
    void setWidget(QWidget* widget);
    // Every event of the widget passes here first; return true to stop it.
    virtual bool handleEvent(QEvent* event);
    // The widget is about to be destroyed.
    virtual void widgetDestroyed() {}
    // The colour roles that foreground and background set (subclasses).
    virtual void applyColors();
    // A child's minimum size or font changed (a layout canvas lays out again).
    virtual void childChanged(IWindow*) {}
    void replaceChildren();

private:
    friend class WindowGlue;
    void placeInParent();
    void deleteChildren();

    unsigned long id_;
    IWindow* parent_;
    IWindow* owner_;
    std::vector<IWindow*> children_;
    std::unique_ptr<WindowGlue> glue_;
    IFont font_;
    std::optional<IColor> foreground_;
    std::optional<IColor> background_;
    std::optional<ISize> minimum_;
    std::optional<IRectangle> placement_; // lower-left rectangle in the parent
    bool autoDelete_ = false;
};
