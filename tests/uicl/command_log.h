#pragma once
#include "uicl/command_event.h"
#include "uicl/window.h"

#include <vector>

// Collects the command ids that reach one window.
class CommandLog : public IObserver {
public:
    explicit CommandLog(IWindow& window) {
        window.enableNotification();
        handleNotificationsFor(window);
    }
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
        if (event.is(IWindow::commandId)) {
            ids.push_back(ICommandEvent::of(event)->commandId());
        }
        return *this;
    }
    std::vector<unsigned long> take() {
        auto taken = ids;
        ids.clear();
        return taken;
    }
    std::vector<unsigned long> ids;
};
