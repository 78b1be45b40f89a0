#include "uicl/variable_part.h"
#include "uicl/window.h"

IVBVariablePartBase::~IVBVariablePartBase() {
    if (window_ != nullptr) {
        stopHandlingNotificationsFor(*window_);
    }
}

IVBVariablePartBase& IVBVariablePartBase::setTarget(IFrameWindow* window) {
    if (window != window_) {
        if (window_ != nullptr) {
            stopHandlingNotificationsFor(*window_);
        }
        window_ = window;
        if (window_ != nullptr) {
            window_->enableNotification();
            handleNotificationsFor(*window_);
        }
    }
    notifyObservers(INotificationEvent(nullptr, *this));
    notifyObservers(targetId);
    return *this;
}

IObserver& IVBVariablePartBase::dispatchNotificationEvent(const INotificationEvent& event) {
    const bool gone = event.is(IWindow::deleteId) || event.is(IStandardNotifier::deleteId);
    notifyObservers(event);
    if (gone && &event.notifier() == window_) {
        stopHandlingNotificationsFor(*window_);
        window_ = nullptr;
    }
    return *this;
}
