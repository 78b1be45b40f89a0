// The life every window part shares: what initializePart does in which
// order, and that the destructor takes the connections down first, then the
// objects the part lets go of in its order, and its windows last.
#include "uicl/application.h"
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/part.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An object beside the windows that says when it goes.
struct Noted {
    Log* log;
    std::string name;
    ~Noted() { log->push_back(name + " goes"); }
};

// Says when each window it watches goes.
struct Goodbye : IObserver {
    Log* log = nullptr;
    IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
        if (e.is(IWindow::deleteId)) {
            log->push_back("window " +
                           std::to_string(static_cast<const IWindow&>(e.notifier()).id()) +
                           " goes");
        }
        return *this;
    }
};

class SmallPart : public IPart<SmallPart> {
public:
    inline static const NotificationId readyId{"SmallPart::readyId"};

    explicit SmallPart(Log& log)
        : IPart(200, IWindow::desktopWindow(), nullptr, {40, 50, 300, 200},
                IFrameWindow::defaultStyle(), "Small"),
          log_(log) {
        canvas = new ICanvas(IWindow::clientId, this, this);
        button = new IPushButton(201, canvas, canvas);
        first.reset(new Noted{&log, "first"});
        second.reset(new Noted{&log, "second"});
        // clang-format off
        static const EventRow<SmallPart> rows[] = {
            // source                                 event                 offset     action
            {partItself<SmallPart>,                   &SmallPart::readyId,  noCommand, callMember<SmallPart, &SmallPart::ready>},
            {partMember<SmallPart, &SmallPart::button>, &IWindow::deleteId, noCommand, callMember<SmallPart, &SmallPart::buttonGoneSeen>},
        };
        // clang-format on
        connections.addEvents(rows, id());
        setClient(canvas);
    }
    ~SmallPart() override { tearDown(second, first); }

    void ready() {
        log_.push_back(std::string("ready, button ") +
                       (button->isEnabledForNotification() ? "heard" : "not heard"));
    }
    void buttonGoneSeen() { log_.push_back("a connection ran on a half-destroyed part"); }

    ICanvas* canvas;
    IPushButton* button;
    std::unique_ptr<Noted> first;
    std::unique_ptr<Noted> second;

private:
    void beforeConnections() override { log_.push_back("own observing"); }
    Log& log_;
};

TEST(PartTest, InitializeObservesItselfThenConnectsThenAnnouncesReady) {
    Log log;
    auto part = std::make_unique<SmallPart>(log);
    EXPECT_FALSE(part->button->isEnabledForNotification()) << "nothing is wired by building";
    EXPECT_EQ(&part->initializePart(), part.get());
    EXPECT_EQ(log, (Log{"own observing", "ready, button heard"}));
}

TEST(PartTest, TeardownDetachesConnectionsThenLetsGoInOrderThenDeletesTheWindows) {
    Log log;
    auto part = std::make_unique<SmallPart>(log);
    part->initializePart();
    Goodbye goodbye;
    goodbye.log = &log;
    goodbye.handleNotificationsFor(*part->button);
    goodbye.handleNotificationsFor(*part->canvas);
    log.clear();
    part.reset();
    EXPECT_EQ(log, (Log{"second goes", "first goes", "window 201 goes",
                        "window " + std::to_string(IWindow::clientId) + " goes"}));
}

} // namespace
