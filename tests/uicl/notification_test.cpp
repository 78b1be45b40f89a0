#include "uicl/notification.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const NotificationId pingId{"Test::ping"};
const NotificationId sameTextId{"Test::ping"}; // same text, another id

class Recorder : public IObserver {
public:
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
        log_.push_back(name_ + (event.is(pingId) ? ":ping" : event.hasNoId() ? ":none" : ":other"));
        if (onEvent) {
            onEvent(event);
        }
        return *this;
    }
    std::function<void(const INotificationEvent&)> onEvent;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

struct NotifierTest : ::testing::Test {
    std::vector<std::string> log;
    IStandardNotifier notifier;
    Recorder a{"a", log}, b{"b", log}, c{"c", log};
    void SetUp() override { notifier.enableNotification(); }
};

TEST_F(NotifierTest, ObserversRunInAttachOrderAndOnlyWhileEnabled) {
    c.handleNotificationsFor(notifier);
    a.handleNotificationsFor(notifier);
    b.handleNotificationsFor(notifier);
    a.handleNotificationsFor(notifier); // twice: no second call
    notifier.notifyObservers(pingId);
    EXPECT_EQ(log, (std::vector<std::string>{"c:ping", "a:ping", "b:ping"}));
    log.clear();
    notifier.disableNotification();
    notifier.notifyObservers(pingId);
    EXPECT_TRUE(log.empty());
}

TEST_F(NotifierTest, IdsCompareByIdentityNotByText) {
    a.handleNotificationsFor(notifier);
    notifier.notifyObservers(sameTextId);
    notifier.notifyObservers(INotificationEvent(nullptr, notifier));
    EXPECT_EQ(log, (std::vector<std::string>{"a:other", "a:none"}));
}

TEST_F(NotifierTest, AnObserverDetachedDuringARoundIsNotCalled) {
    a.handleNotificationsFor(notifier);
    b.handleNotificationsFor(notifier);
    c.handleNotificationsFor(notifier);
    a.onEvent = [&](const INotificationEvent&) { b.stopHandlingNotificationsFor(notifier); };
    notifier.notifyObservers(pingId);
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping", "c:ping"}));
}

TEST_F(NotifierTest, ANotifierDestroyedDuringItsRoundStops) {
    auto* doomed = new IStandardNotifier;
    doomed->enableNotification();
    a.handleNotificationsFor(*doomed);
    b.handleNotificationsFor(*doomed);
    a.onEvent = [&](const INotificationEvent&) { delete doomed; };
    doomed->notifyObservers(pingId);
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping"}));
    EXPECT_FALSE(b.isObserving(notifier));
}

TEST_F(NotifierTest, ExceptionsPassOnToTheSender) {
    a.handleNotificationsFor(notifier);
    b.handleNotificationsFor(notifier);
    a.onEvent = [](const INotificationEvent&) { throw std::runtime_error("no"); };
    EXPECT_THROW(notifier.notifyObservers(pingId), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a:ping"}));
}

TEST(Observer, DestroyedObserverLeavesItsNotifiers) {
    std::vector<std::string> log;
    IStandardNotifier notifier;
    notifier.enableNotification();
    {
        Recorder gone("gone", log);
        gone.handleNotificationsFor(notifier);
        EXPECT_EQ(notifier.numberOfObservers(), 1u);
    }
    EXPECT_EQ(notifier.numberOfObservers(), 0u);
    notifier.notifyObservers(pingId);
    EXPECT_TRUE(log.empty());
}

} // namespace
