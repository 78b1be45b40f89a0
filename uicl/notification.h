#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// The notification framework: notifiers send events to the observers attached
// to them, synchronously and in the order of attachment. Notification ids are
// objects compared by identity, never by their text.

class NotificationId {
public:
    explicit constexpr NotificationId(const char* name) : name_(name) {}
    NotificationId(const NotificationId&) = delete;
    NotificationId& operator=(const NotificationId&) = delete;
    const char* name() const { return name_; }

private:
    const char* name_;
};

// What an event carries besides its id: a number or an object.
class IEventData {
public:
    IEventData() = default;
    IEventData(unsigned long number) : number_(number) {}
    IEventData(void* object) : object_(object) {}

    unsigned long asUnsignedLong() const { return number_; }
    void* asObject() const { return object_; }

private:
    unsigned long number_ = 0;
    void* object_ = nullptr;
};

class INotifier;

class INotificationEvent {
public:
    // id may be null: an event without id (a variable part that changed as a
    // whole).
    INotificationEvent(const NotificationId* id, INotifier& notifier, IEventData data = {})
        : id_(id), notifier_(&notifier), data_(data) {}

    const NotificationId* notificationId() const { return id_; }
    bool is(const NotificationId& id) const { return id_ == &id; }
    bool hasNoId() const { return id_ == nullptr; }
    INotifier& notifier() const { return *notifier_; }
    IEventData eventData() const { return data_; }

private:
    const NotificationId* id_;
    INotifier* notifier_;
    IEventData data_;
};

class IObserver {
public:
    IObserver() = default;
    IObserver(const IObserver&) = delete;
    IObserver& operator=(const IObserver&) = delete;
    // Stops observing every notifier it still observes.
    virtual ~IObserver();

    // Attaching twice has no further effect.
    virtual IObserver& handleNotificationsFor(INotifier& notifier);
    virtual IObserver& stopHandlingNotificationsFor(INotifier& notifier);
    virtual IObserver& dispatchNotificationEvent(const INotificationEvent& event) = 0;

    bool isObserving(const INotifier& notifier) const;
    // Stops observing every notifier it observes, in the order it began.
    IObserver& stopHandlingAllNotifications();

private:
    friend class INotifier;
    std::vector<INotifier*> notifiers_;
};

class INotifier {
public:
    INotifier();
    INotifier(const INotifier&) = delete;
    INotifier& operator=(const INotifier&) = delete;
    // Detaches every observer.
    virtual ~INotifier();

    virtual INotifier& enableNotification(bool enable = true);
    virtual INotifier& disableNotification() { return enableNotification(false); }
    bool isEnabledForNotification() const { return enabled_; }

    // Calls every attached observer in attach order, each to completion, while
    // notification is enabled. Exceptions pass on to the caller; an observer
    // detached (or the notifier destroyed) during the round is not called.
    virtual INotifier& notifyObservers(const INotificationEvent& event);
    INotifier& notifyObservers(const NotificationId& id, IEventData data = {});

    std::size_t numberOfObservers() const { return observers_.size(); }
    // Detaches every observer.
    INotifier& removeAllObservers();

private:
    friend class IObserver;
    void attach(IObserver& observer);
    void detach(IObserver& observer);

    std::vector<IObserver*> observers_;
    bool enabled_ = false;
    std::shared_ptr<int> life_;
};

class IStandardNotifier : public INotifier {
public:
    inline static const NotificationId deleteId{"IStandardNotifier::delete"};
};
