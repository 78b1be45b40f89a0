#pragma once
#include "uicl/command_event.h"
#include "uicl/exception.h"
#include "uicl/notification.h"
#include "uicl/owned.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// Connections are data: a part keeps one table of rows (the window listened
// to, the notification id, for a command the offset of its id, the operation
// to run) and the classes below run a row. A connection is created by the
// part's constructor, attached by makeConnections (which also gives it its
// target) and detached and deleted by the part's destructor.
//
// Running an operation is guarded: an IException raised inside it, however
// deep, is caught and dropped there, and the connection returns normally;
// any other exception passes on to whoever sent the notification.

// For rows whose event is not "IWindow::command".
inline constexpr unsigned long noCommand = ~0ul;

// Runs fn and drops an IException.
template <class Fn> void runGuarded(Fn&& fn) {
    try {
        fn();
    } catch (const IException&) {
        // The class library's failures end the operation quietly.
    }
}

// The pieces rows are made of.
template <class Part> using SourceOf = INotifier* (*)(Part&);
template <class Part> using ActionOf = void (*)(Part&, const INotificationEvent&);
template <class Part> using CopyOf = void (*)(Part&);
template <class Part> using GuardOf = bool (*)(Part&);

// The part itself as a source.
template <class Part> INotifier* partItself(Part& part) {
    return &part;
}
// A pointer member of the part as a source (a plain pointer or a
// std::unique_ptr).
template <class Part, auto Member> INotifier* partMember(Part& part) {
    return objectOf(part.*Member);
}
// A member action of the part, with constant arguments.
template <class Part, auto Member, auto... Args>
void callMember(Part& part, const INotificationEvent&) {
    (part.*Member)(Args...);
}

class IConnection : public IObserver, public IStandardNotifier {
public:
    virtual void transferValue() {}
    // Stops observing every source.
    void detach() { stopHandlingAllNotifications(); }
};

// One row of a part's event connections.
template <class Part> struct EventRow {
    SourceOf<Part> source;
    const NotificationId* id;
    unsigned long commandOffset; // noCommand for other events
    ActionOf<Part> action;
    GuardOf<Part> guard = nullptr; // when given and false, the row does nothing
};

template <class Part> class EventConnection : public IConnection {
public:
    // commandBase: the part's window id, for command rows.
    EventConnection(const EventRow<Part>& row, unsigned long commandBase)
        : row_(row), commandBase_(commandBase) {}

    void attach(Part& target) {
        target_ = &target;
        if (INotifier* source = row_.source(target)) {
            handleNotificationsFor(*source);
        }
    }

    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
        if (target_ == nullptr || !event.is(*row_.id)) {
            return *this;
        }
        if (row_.commandOffset != noCommand) {
            const ICommandEvent* command = ICommandEvent::of(event);
            if (command == nullptr || command->commandId() != commandBase_ + row_.commandOffset) {
                return *this;
            }
        }
        if (row_.guard != nullptr && !row_.guard(*target_)) {
            return *this;
        }
        runGuarded([&] { row_.action(*target_, event); });
        return *this;
    }

private:
    EventRow<Part> row_;
    unsigned long commandBase_;
    Part* target_ = nullptr;
};

// One row of a part's attribute connections: it keeps one value equal to
// another. It listens to up to two sources; each trigger names the event
// (nullptr: the event without id) and, when given, the notifier that must
// send it, and the copy it runs. transferValue runs the first trigger's copy.
// One re-entry flag serves every copy of the row, so the notification that a
// copy sets off is ignored while the copy runs: a value never bounces back.
template <class Part> struct AttributeRow {
    struct Trigger {
        const NotificationId* id;
        SourceOf<Part> sender; // nullptr: any
        CopyOf<Part> copy;
    };
    std::array<SourceOf<Part>, 2> listensTo;
    GuardOf<Part> guard; // nullptr: always; else the row waits until it holds
    std::array<Trigger, 3> triggers;
};

template <class Part> class AttributeConnection : public IConnection {
public:
    explicit AttributeConnection(const AttributeRow<Part>& row) : row_(row) {}

    void attach(Part& target) {
        target_ = &target;
        reentered_ = 0;
        for (SourceOf<Part> source : row_.listensTo) {
            if (source != nullptr) {
                if (INotifier* n = source(target)) {
                    handleNotificationsFor(*n);
                }
            }
        }
    }

    void transferValue() override {
        if (target_ != nullptr && row_.triggers[0].copy != nullptr && ready()) {
            copy(row_.triggers[0].copy);
        }
    }

    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
        if (target_ == nullptr || !ready()) {
            return *this;
        }
        for (const auto& trigger : row_.triggers) {
            if (trigger.copy == nullptr) {
                continue;
            }
            const bool idMatches = trigger.id == nullptr ? event.hasNoId() : event.is(*trigger.id);
            if (!idMatches) {
                continue;
            }
            if (trigger.sender != nullptr && &event.notifier() != trigger.sender(*target_)) {
                continue;
            }
            copy(trigger.copy);
            break;
        }
        return *this;
    }

private:
    bool ready() const { return row_.guard == nullptr || row_.guard(*target_); }
    void copy(CopyOf<Part> fn) {
        if (reentered_ != 0) {
            return;
        }
        reentered_ = 1;
        runGuarded([&] { fn(*target_); });
        reentered_ = 0;
    }

    AttributeRow<Part> row_;
    Part* target_ = nullptr;
    int32_t reentered_ = 0;
};

// A part's connections in declaration order.
template <class Part> class ConnectionList {
public:
    ConnectionList() = default;
    ConnectionList(const ConnectionList&) = delete;
    ConnectionList& operator=(const ConnectionList&) = delete;
    // Detaches and deletes in declaration order.
    ~ConnectionList() { clear(); }

    // Creation (the part's constructor): one connection per row.
    void addEvents(std::span<const EventRow<Part>> rows, unsigned long base) {
        for (const auto& row : rows) {
            auto c = std::make_unique<EventConnection<Part>>(row, base);
            attachers_.push_back([p = c.get()](Part& target) { p->attach(target); });
            connections_.push_back(std::move(c));
        }
    }
    template <std::size_t N> void addAttributes(const AttributeRow<Part> (&rows)[N]) {
        for (const auto& row : rows) {
            auto c = std::make_unique<AttributeConnection<Part>>(row);
            attachers_.push_back([p = c.get()](Part& target) { p->attach(target); });
            connections_.push_back(std::move(c));
        }
    }

    // makeConnections: each connection in declaration order is enabled, given
    // its target and attached; then every attribute transfer runs once.
    void attachAll(Part& target) {
        for (std::size_t i = 0; i < connections_.size(); ++i) {
            connections_[i]->enableNotification();
            attachers_[i](target);
        }
        for (auto& c : connections_) {
            c->transferValue();
        }
    }

    // The destructor's two steps.
    void detachAll() {
        for (auto& c : connections_) {
            c->detach();
        }
    }
    void clear() {
        detachAll();
        attachers_.clear();
        while (!connections_.empty()) {
            connections_.erase(connections_.begin());
        }
    }

    std::size_t size() const { return connections_.size(); }
    IConnection& at(std::size_t i) const { return *connections_[i]; }

private:
    std::vector<std::unique_ptr<IConnection>> connections_;
    std::vector<std::function<void(Part&)>> attachers_;
};
