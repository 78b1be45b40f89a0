#pragma once
#include "uicl/frame_window.h"
#include "uicl/notification.h"

// A variable that holds a window made elsewhere (by a factory) and passes on
// its events. It observes the window it holds and notifies its own observers
// with every event of that window, unchanged (the notifier stays the window).
// Setting a window notifies an event without id (the variable changed as a
// whole), then "IVBVariableClassBase::targetId". It never deletes its window;
// when the window goes ("IWindow::delete"), it holds nothing.
class IVBVariablePartBase : public IStandardNotifier, public IObserver {
public:
    inline static const NotificationId targetId{"IVBVariableClassBase::targetId"};

    IVBVariablePartBase() = default;
    ~IVBVariablePartBase() override;

    IFrameWindow* window() const { return window_; }
    IVBVariablePartBase& setTarget(IFrameWindow* window);

    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

private:
    IFrameWindow* window_ = nullptr;
};

// The variable over a part class. The part's class need only be complete
// where target() is used.
template <class Part> class IVBVariablePart : public IVBVariablePartBase {
public:
    Part* target() const { return static_cast<Part*>(window()); }
};
