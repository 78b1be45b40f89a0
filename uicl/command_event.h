#pragma once
#include "uicl/notification.h"

// Where a command came from.
enum class CommandSource { menu, accelerator, pushButton, other };

// The event data of "IWindow::command": the command id is the low 16 bits of
// the first parameter.
class ICommandEvent {
public:
    ICommandEvent(unsigned long parameter1, CommandSource source)
        : parameter1_(parameter1), source_(source) {}

    unsigned long commandId() const { return parameter1_ & 0xFFFFu; }
    unsigned long parameter1() const { return parameter1_; }
    CommandSource source() const { return source_; }

    // The command event that a "IWindow::command" event carries, or null.
    static const ICommandEvent* of(const INotificationEvent& event) {
        return static_cast<const ICommandEvent*>(event.eventData().asObject());
    }

private:
    unsigned long parameter1_;
    CommandSource source_;
};
