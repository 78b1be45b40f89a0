// The factories make their windows with their ids, initialize them while they
// have no owner, announce them, and stay inert until their part is bound.
#include "finder_fixture.h"

#include "dialogs/info.h"

#include <string>
#include <vector>

namespace {

// A secondary window as the part protocol makes one.
class TestPart : public IFrameWindow {
public:
    // Notified at the end of initializePart, after its log line is written.
    inline static const NotificationId readyId{"TestPart::readyId"};
    // Points at the running test's log. SetUp sets it, so both constructors and initializePart
    // write into that test's vector.
    inline static std::vector<std::string>* log = nullptr;
    // When true, initializePart throws before it logs or notifies anything. SetUp resets it, so
    // one test's setting does not carry into the next.
    inline static bool failInitialize = false;

    TestPart(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
             const IFrameWindow::Style& style, const char* title)
        : IFrameWindow(id, parent, owner, rect, style, title) {}
    // As the Information window is made: with the file it describes.
    TestPart(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
             const IFrameWindow::Style& style, const char* title, const InfoRequest& request)
        : IFrameWindow(id, parent, owner, rect, style, title) {
        // This is logged during construction, before initializePart runs, which puts "made for"
        // ahead of that window's "ready" line in the expected log.
        log->push_back("made for " + request.fileName);
    }
    static std::string defaultTitle() { return "Test Part"; }
    static IFrameWindow::Style defaultStyle() { return IFrameWindow::defaultStyle(); }
    static IRectangle defaultFramingSpec() { return IRectangle(32, 32, 200, 100); }
    TestPart& initializePart() {
        if (failInitialize) {
            throw IInvalidRequest("cannot build");
        }
        // Records the window id and whether the window has an owner while it is being initialized.
        // The factory tests expect "unowned".
        log->push_back("ready " + std::to_string(id()) + (owner() ? " owned" : " unowned"));
        notifyObservers(readyId);
        return *this;
    }
};

struct Announcements : IObserver {
    std::vector<std::string>& log;
    std::vector<IFrameWindow*> windows;
    explicit Announcements(std::vector<std::string>& l) : log(l) {}
    IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
        // The event data carries the new window itself, so it is cast back to an IFrameWindow.
        auto* window = static_cast<IFrameWindow*>(e.eventData().asObject());
        windows.push_back(window);
        log.push_back(std::string(e.notificationId()->name()) + " " + std::to_string(window->id()));
        window->close(); // as if shown and dismissed
        return *this;
    }
};

// Every test starts with no factory bound, whatever ran before it in this
// process, and gives the bindings back as it found them.
struct FactoryTest : ::testing::Test {
    std::vector<std::string> log;
    // Member initializers run before SetUp, so these copies hold whatever bindings the process had
    // before this test cleared them.
    PartMaker<> saved[4] = {FinderSettingsFacFactory::maker, FinderWriteCmdFacFactory::maker,
                            FinderSearchTagFacFactory::maker, FinderAboutDFacFactory::maker};
    PartMaker<const InfoRequest&> savedInfo = FinderInfoFacFactory::maker;
    void SetUp() override {
        TestPart::log = &log;
        TestPart::failInitialize = false;
        // The empty braces value-initialize all four makers and the info maker is set to null,
        // which leaves every factory unbound.
        setMakers({}, nullptr);
    }
    void TearDown() override {
        // Queued events run while this test's bindings are still in place. Only after that are the
        // saved bindings put back.
        IApplication::current().processEvents();
        setMakers(saved, savedInfo);
    }
    static void setMakers(const PartMaker<> (&makers)[4], PartMaker<const InfoRequest&> info) {
        FinderSettingsFacFactory::maker = makers[0];
        FinderWriteCmdFacFactory::maker = makers[1];
        FinderSearchTagFacFactory::maker = makers[2];
        FinderAboutDFacFactory::maker = makers[3];
        FinderInfoFacFactory::maker = info;
    }
};

TEST_F(FactoryTest, TheFirstFactoryOfAClassFixesItsId) {
    FinderAboutDFacFactory first(15000);
    FinderAboutDFacFactory second(17000);
    // Only the first construction sets the shared id. The 17000 passed to the second factory is
    // ignored.
    EXPECT_EQ(FinderAboutDFacFactory::id, 15000u);
    EXPECT_TRUE(first.isEnabledForNotification());
}

TEST_F(FactoryTest, AnUnboundFactoryMakesNothing) {
    FinderWriteCmdFacFactory factory(15000);
    Announcements seen(log);
    seen.handleNotificationsFor(factory);
    // With no maker bound, create returns null and sends no announcement, so the observer never
    // writes to the log.
    EXPECT_EQ(factory.create(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(FactoryTest, CreateInitializesTheWindowUnownedThenAnnouncesIt) {
    // bindPart is called on the class rather than on an object, so it applies to the factory
    // objects constructed below.
    FinderSearchTagFacFactory::bindPart<TestPart>();
    FinderInfoFacFactory::bindPart<TestPart>();
    FinderSearchTagFacFactory search(15000);
    FinderInfoFacFactory info(15000);
    Announcements seen(log);
    seen.handleNotificationsFor(search);
    seen.handleNotificationsFor(info);
    InfoPlace place;
    // Each create logs "ready" from initializePart before the factory's announcement: the window
    // is initialized first, then announced. With base 15000, the search-tag window gets id 15015
    // and the info window gets 15288.
    search.create();
    // The request reaches TestPart's second constructor, so its "made for" line comes before that
    // window's "ready" line.
    info.create(InfoRequest{"C:\\A.TXT", place});
    search.create();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "ready 15015 unowned",
                       "FinderSearchTagFacFactory::newObjectCreatedId 15015",
                       "made for C:\\A.TXT",
                       "ready 15288 unowned",
                       "FinderInfoFacFactory::newObjectCreatedId 15288",
                       "ready 15015 unowned",
                       "FinderSearchTagFacFactory::newObjectCreatedId 15015",
                   }));
    // Two openings, two window objects.
    EXPECT_NE(seen.windows[0], seen.windows[2]);
}

TEST_F(FactoryTest, AFailureWhileBuildingEndsCreateBeforeTheAnnouncement) {
    FinderSearchTagFacFactory::bindPart<TestPart>();
    FinderSearchTagFacFactory search(15000);
    Announcements seen(log);
    seen.handleNotificationsFor(search);
    TestPart::failInitialize = true;
    // The IInvalidRequest thrown by initializePart must leave create as an IException.
    EXPECT_THROW(search.create(), IException);
    // The throw comes before initializePart logs and before any announcement, so nothing was
    // recorded.
    EXPECT_TRUE(log.empty());
}

} // namespace
