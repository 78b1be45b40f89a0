#include "uicl/notification.h"

#include <algorithm>

IObserver::~IObserver() {
    stopHandlingAllNotifications();
}

IObserver& IObserver::handleNotificationsFor(INotifier& notifier) {
    notifier.attach(*this);
    return *this;
}

IObserver& IObserver::stopHandlingNotificationsFor(INotifier& notifier) {
    notifier.detach(*this);
    return *this;
}

IObserver& IObserver::stopHandlingAllNotifications() {
    // Copy: detaching edits the list.
    for (INotifier* notifier : std::vector<INotifier*>(notifiers_)) {
        notifier->detach(*this);
    }
    return *this;
}

bool IObserver::isObserving(const INotifier& notifier) const {
    return std::find(notifiers_.begin(), notifiers_.end(), &notifier) != notifiers_.end();
}

INotifier::INotifier() : life_(std::make_shared<int>(0)) {}

INotifier::~INotifier() {
    removeAllObservers();
}

INotifier& INotifier::removeAllObservers() {
    for (IObserver* observer : std::vector<IObserver*>(observers_)) {
        detach(*observer);
    }
    return *this;
}

INotifier& INotifier::enableNotification(bool enable) {
    enabled_ = enable;
    return *this;
}

void INotifier::attach(IObserver& observer) {
    if (std::find(observers_.begin(), observers_.end(), &observer) != observers_.end()) {
        return;
    }
    observers_.push_back(&observer);
    observer.notifiers_.push_back(this);
}

void INotifier::detach(IObserver& observer) {
    auto it = std::find(observers_.begin(), observers_.end(), &observer);
    if (it == observers_.end()) {
        return;
    }
    observers_.erase(it);
    auto& mine = observer.notifiers_;
    mine.erase(std::find(mine.begin(), mine.end(), this));
}

INotifier& INotifier::notifyObservers(const INotificationEvent& event) {
    if (!enabled_) {
        return *this;
    }
    // An observer may detach itself or others, attach new ones, or destroy
    // this notifier; the round goes over the observers attached when it
    // began that are still attached.
    std::weak_ptr<int> alive = life_;
    const std::vector<IObserver*> round = observers_;
    for (IObserver* observer : round) {
        if (alive.expired()) {
            break;
        }
        if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
            continue;
        }
        observer->dispatchNotificationEvent(event);
    }
    return *this;
}

INotifier& INotifier::notifyObservers(const NotificationId& id, IEventData data) {
    return notifyObservers(INotificationEvent(&id, *this, data));
}
