#include "uicl/connection.h"
#include "uicl/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const NotificationId commandId{"Test::command"};
const NotificationId clickId{"Test::click"};
const NotificationId valueAId{"Test::valueA"};
const NotificationId valueBId{"Test::valueB"};

// A small part: itself, a button and a menu it owns as sources, and two
// attributes that a two-way connection ties together.
struct Part : IStandardNotifier {
    IStandardNotifier buttonObject;
    IStandardNotifier* button = &buttonObject;
    std::unique_ptr<IStandardNotifier> menu = std::make_unique<IStandardNotifier>();
    std::vector<std::string> log;
    int a = 0;
    int b = 0;
    int copiesAtoB = 0;

    void setA(int v) {
        if (v != a) {
            a = v;
            notifyObservers(valueAId);
        }
    }
    void setB(int v) {
        if (v != b) {
            b = v;
            button->notifyObservers(valueBId);
        }
    }
    void open() { log.push_back("open"); }
    void fail() {
        log.push_back("fail");
        throw IAccessError("bad index");
    }
    void crash() { throw std::logic_error("not ours"); }
    void page(int n) { log.push_back("page " + std::to_string(n)); }
};

void command(IStandardNotifier& n, unsigned long id) {
    ICommandEvent event(id, CommandSource::menu);
    n.notifyObservers(INotificationEvent(&commandId, n, IEventData(&event)));
}

// clang-format off
const EventRow<Part> events[] = {
    {partItself<Part>,                &commandId, 40,        callMember<Part, &Part::open>},
    {partItself<Part>,                &commandId, 41,        callMember<Part, &Part::fail>},
    {partItself<Part>,                &commandId, 41,        callMember<Part, &Part::open>},
    {partItself<Part>,                &commandId, 42,        callMember<Part, &Part::crash>},
    {partItself<Part>,                &commandId, 367,       callMember<Part, &Part::page, 1>},
    {partMember<Part, &Part::button>, &clickId,   noCommand, callMember<Part, &Part::page, 12>},
    {partMember<Part, &Part::menu>,   &commandId, 43,        callMember<Part, &Part::page, 43>},
};

// a follows b and b follows a; a copy must not bounce back.
const AttributeRow<Part> attributes[] = {
    {{partItself<Part>, partMember<Part, &Part::button>}, nullptr, {{
        {&valueBId, partMember<Part, &Part::button>, [](Part& p) { p.setA(p.b); }},
        {&valueAId, partItself<Part>,                [](Part& p) { ++p.copiesAtoB; p.setB(p.a); }},
        {nullptr,   nullptr,                         nullptr},
    }}},
};
// clang-format on

struct ConnectionTest : ::testing::Test {
    Part part;
    ConnectionList<Part> list;
    void SetUp() override {
        part.enableNotification();
        part.button->enableNotification();
        part.menu->enableNotification();
        list.addEvents(events, 15000);
        list.addAttributes(attributes);
        part.b = 7;
        list.attachAll(part);
    }
};

TEST_F(ConnectionTest, ACommandRowRunsOnlyForItsIdOnItsWindow) {
    command(part, 15040);
    command(part, 15367);
    command(part, 15099);          // waited for nowhere
    command(*part.button, 15040);  // waited for on the part only
    part.notifyObservers(clickId); // the click row listens to the button
    part.button->notifyObservers(clickId);
    command(part, 15043);       // waited for on the menu only
    command(*part.menu, 15043); // a source the part holds through a unique_ptr
    EXPECT_EQ(part.log, (std::vector<std::string>{"open", "page 1", "page 12", "page 43"}));
}

TEST_F(ConnectionTest, AClassLibraryFailureIsDroppedAndTheNextObserverRuns) {
    command(part, 15041);
    EXPECT_EQ(part.log, (std::vector<std::string>{"fail", "open"}));
    command(part, 15040); // still usable
    EXPECT_EQ(part.log.back(), "open");
}

TEST_F(ConnectionTest, OtherExceptionsPassOnToTheSender) {
    EXPECT_THROW(command(part, 15042), std::logic_error);
}

TEST_F(ConnectionTest, TwoWayAttributeCopiesNeverBounce) {
    // The transfer when attached copies the first way only (b into a), and
    // the change it announces does not copy a back.
    EXPECT_EQ(part.a, 7);
    EXPECT_EQ(part.copiesAtoB, 0);
    part.setA(5);
    EXPECT_EQ(part.b, 5);
    EXPECT_EQ(part.copiesAtoB, 1);
    part.setB(9);
    EXPECT_EQ(part.a, 9);
    EXPECT_EQ(part.copiesAtoB, 1);
}

TEST_F(ConnectionTest, DetachedConnectionsRunNothing) {
    list.detachAll();
    command(part, 15040);
    part.setA(3);
    EXPECT_TRUE(part.log.empty());
    EXPECT_EQ(part.b, 7);
}

} // namespace
