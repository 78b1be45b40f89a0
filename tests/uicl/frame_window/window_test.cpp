/*
 * Tests the frame window and the parts around it on a live desktop: coordinates that count up from
 * the lower-left corner, a start place held to the screens, children keeping their distance from
 * the lower edge, close and system commands announced to observers, modal showing under an owner,
 * an auto-deleted window seen through a variable part, and a floating tool bar that follows its
 * frame. Most tests build a frame with makeFrame, attach an observer such as Log, act on the
 * frame, then run the event loop with processEvents or waitFor before checking.
 */
#include "uicl/application.h"
#include "uicl/canvas.h"
#include "uicl/frame_window.h"
#include "uicl/system_command.h"
#include "uicl/tool_bar.h"
#include "uicl/ui_thread.h"
#include "uicl/variable_part.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records the name of each notification it receives, or "(none)" for an event without an id, so a
// test can compare the whole sequence at once.
struct Log : IObserver {
    std::vector<std::string> entries;
    IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
        entries.push_back(e.notificationId() ? e.notificationId()->name() : "(none)");
        return *this;
    }
};

// Builds a frame on the desktop in the default style and turns notification on before returning,
// as the tests that attach observers expect events from it.
std::unique_ptr<IFrameWindow> makeFrame(unsigned long id = 100,
                                        IRectangle rect = {40, 50, 300, 200}) {
    auto frame = std::make_unique<IFrameWindow>(id, IWindow::desktopWindow(), nullptr, rect,
                                                IFrameWindow::defaultStyle(), "Test");
    frame->enableNotification();
    return frame;
}

TEST(FrameWindow, PositionIsTheLowerLeftCornerOnTheDesktop) {
    auto frame = makeFrame();
    frame->show();
    IApplication::current().processEvents();
    EXPECT_EQ(frame->rect(), IRectangle(40, 50, 300, 200));
    // Sizing keeps the lower-left corner.
    frame->sizeTo({320, 260});
    EXPECT_EQ(frame->rect(), IRectangle(40, 50, 320, 260));
    const int desktopHeight = IWindow::desktopWindow()->size().height;
    // The y of 50 counts up from the desktop's foot, so the widget's bottom edge (bottom() is
    // inclusive, hence + 1) lies 50 above it: on a desktop 1080 high, at 1030.
    EXPECT_EQ(frame->widget()->frameGeometry().bottom() + 1, desktopHeight - 50);
}

// A start place from outside the run is held to the screens until the frame
// is on the screen; after that a place is the program's or the user's own,
// and a frame not asked to hold its start place is never held.
TEST(FrameWindow, AHeldStartPlaceIsHeldUntilTheFrameIsShown) {
    // pastTheCorner overhangs the first screen area by 290 to the right and 190 above; inTheCorner
    // has the same size with its right and top edges on the area's own.
    const IRectangle area = IWindow::screenAreas().front();
    const IRectangle pastTheCorner(area.right() - 10, area.top() - 10, 300, 200);
    const IRectangle inTheCorner(area.right() - 300, area.top() - 200, 300, 200);
    auto frame = makeFrame(100);
    // Asked for before the place is set, so moveSizeTo is held at once, as the check right after
    // it expects.
    frame->holdStartPlaceToScreens();
    frame->moveSizeTo(pastTheCorner);
    EXPECT_EQ(frame->rect(), inTheCorner) << "before it is shown";
    frame->show();
    IApplication::current().processEvents();
    EXPECT_EQ(frame->rect(), inTheCorner) << "with its borders";
    // Once the frame has been shown, the same overhang is left where it was put.
    const IRectangle pastTheRight(area.right() - 10, 50, 300, 200);
    frame->moveSizeTo(pastTheRight);
    EXPECT_EQ(frame->rect(), pastTheRight) << "once shown";

    auto plain = makeFrame(101, pastTheRight);
    plain->show();
    IApplication::current().processEvents();
    EXPECT_EQ(plain->rect(), pastTheRight);
}

// A part whose controls go with it: the frame deletes them itself.
class PartWithControls : public IFrameWindow {
public:
    // The canvas is the client and the two canvases inside it are its controls; all three are made
    // with new and never deleted here, so only the part's destruction removes them.
    PartWithControls()
        : IFrameWindow(100, IWindow::desktopWindow(), nullptr, {40, 50, 300, 200},
                       IFrameWindow::defaultStyle(), "Test") {
        canvas = new ICanvas(IWindow::clientId, this, this);
        first = new ICanvas(7, canvas, canvas, IRectangle(10, 20, 50, 30));
        second = new ICanvas(8, canvas, canvas, IRectangle(70, 20, 50, 30));
        setClient(canvas);
    }
    // Kept for the test to reach the controls; the test does not own them.
    ICanvas* canvas;
    ICanvas* first;
    ICanvas* second;
};

TEST(FrameWindow, APartNotifiesAndDeletesItsControlsThroughItsOwnList) {
    auto part = std::make_unique<PartWithControls>();
    EXPECT_FALSE(part->first->isEnabledForNotification());
    // Controls start without notification; this turns it on for every window below the part.
    part->enableNotificationBelow();
    for (IWindow* w : {static_cast<IWindow*>(part->canvas), static_cast<IWindow*>(part->first),
                       static_cast<IWindow*>(part->second)})
        EXPECT_TRUE(w->isEnabledForNotification()) << w->id();

    // The controls go the last made first, each after the windows below it.
    std::vector<unsigned long> gone;
    // Records the id of each window whose delete notification arrives, so the order of destruction
    // can be checked.
    struct Goodbye : IObserver {
        std::vector<unsigned long>* gone;
        IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
            if (e.is(IWindow::deleteId))
                gone->push_back(static_cast<const IWindow&>(e.notifier()).id());
            return *this;
        }
    } goodbye;
    goodbye.gone = &gone;
    for (IWindow* w : {static_cast<IWindow*>(part->canvas), static_cast<IWindow*>(part->first),
                       static_cast<IWindow*>(part->second)})
        goodbye.handleNotificationsFor(*w);
    // Expected order 8, 7, then the client: the controls before the canvas that holds them, the
    // later-made one first.
    part.reset();
    EXPECT_EQ(gone, (std::vector<unsigned long>{8, 7, IWindow::clientId}));
}

TEST(FrameWindow, ChildrenKeepTheirDistanceFromTheLowerEdge) {
    auto frame = makeFrame();
    auto* canvas = new ICanvas(IWindow::clientId, frame.get(), frame.get());
    frame->setClient(canvas);
    // Declared after the frame, so this child is destroyed before the frame and its canvas.
    ICanvas child(7, canvas, canvas, IRectangle(10, 20, 50, 30));
    frame->show();
    IApplication::current().processEvents();
    const int before = canvas->size().height;
    // The child's y of 20 counts from the canvas's lower edge, so in the widget's own terms its
    // bottom is the canvas height less 20.
    EXPECT_EQ(child.widget()->geometry().bottom() + 1, before - 20);
    // After the resize the child keeps (10, 20) while its widget geometry follows the new height.
    frame->sizeTo({300, 300});
    IApplication::current().processEvents();
    EXPECT_EQ(child.position(), (IPoint{10, 20}));
    EXPECT_EQ(child.widget()->geometry().bottom() + 1, canvas->size().height - 20);
}

TEST(FrameWindow, CloseNotifiesItsObserversThenTheWindowGoes) {
    auto frame = makeFrame();
    Log log;
    log.handleNotificationsFor(*frame);
    frame->show();
    frame->close();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"IFrameWindow::close"}));
    EXPECT_TRUE(frame->isClosed());
    // The close is announced at once but the window goes later, so the loop runs until isValid
    // turns false, for up to 5000 ms.
    ASSERT_TRUE(IApplication::current().waitFor([&] { return !frame->isValid(); }, 5000));
    frame->close(); // a closed frame: nothing more
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(FrameWindow, CloseFromAWorkerRunsOnTheInterfaceThread) {
    auto frame = makeFrame();
    frame->show();
    std::thread worker([&] { frame->close(); });
    // The loop runs here, before the join, so a close carried over to this thread can be done
    // while the worker is still inside close.
    ASSERT_TRUE(IApplication::current().waitFor([&] { return frame->isClosed(); }, 5000));
    worker.join();
}

TEST(FrameWindow, MinimizeAndRestoreAnnounceASystemCommand) {
    auto frame = makeFrame();
    frame->show();
    std::vector<unsigned long> commands;
    struct Commands : IObserver {
        std::vector<unsigned long>& out;
        explicit Commands(std::vector<unsigned long>& o) : out(o) {}
        // Keeps the command number carried in the event data of each system command notification.
        IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
            if (e.is(IWindow::systemCommandId)) {
                out.push_back(e.eventData().asUnsignedLong());
            }
            return *this;
        }
    } observer(commands);
    observer.handleNotificationsFor(*frame);
    frame->minimize();
    EXPECT_TRUE(frame->isMinimized());
    frame->restore();
    frame->maximize();
    EXPECT_EQ(commands,
              (std::vector<unsigned long>{static_cast<unsigned long>(SystemCommand::minimize),
                                          static_cast<unsigned long>(SystemCommand::restore),
                                          static_cast<unsigned long>(SystemCommand::maximize)}));
}

TEST(FrameWindow, ShowModallyReturnsOnceTheWindowIsClosed) {
    auto owner = makeFrame(1);
    auto dialog = makeFrame(2);
    owner->show();
    // Setting the owner also makes the dialog's widget a child of the owner's widget.
    dialog->setOwner(owner.get());
    EXPECT_EQ(dialog->owner(), owner.get());
    EXPECT_EQ(dialog->widget()->parentWidget(), owner->widget());
    // Fires inside the modal loop of showModally; dismiss(7) ends it and 7 is what showModally
    // returns.
    QTimer::singleShot(20, [&] {
        EXPECT_TRUE(dialog->widget()->isVisible());
        dialog->dismiss(7);
    });
    EXPECT_EQ(dialog->showModally(), 7u);
    EXPECT_TRUE(dialog->isClosed());
}

TEST(FrameWindow, ClosingTheOwnerClosesTheModalWindowItOwns) {
    auto owner = makeFrame(1);
    auto dialog = makeFrame(2);
    owner->show();
    dialog->setOwner(owner.get());
    Log log;
    log.handleNotificationsFor(*dialog);
    // Closing the owner during the dialog's modal loop ends that loop, and the dialog announces
    // its own close only once.
    QTimer::singleShot(10, [&] { owner->close(); });
    dialog->showModally();
    EXPECT_TRUE(owner->isClosed());
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(log.entries, std::vector<std::string>{"IFrameWindow::close"});
}

TEST(FrameWindow, AnAutoDeletedWindowGoesAfterItsModalLoopAndItsVariableLetsGo) {
    // Released from the unique_ptr, since an auto-deleted window is destroyed by itself after it
    // closes.
    auto* dialog = makeFrame(3).release();
    dialog->setAutoDeleteObject(true);
    IVBVariablePart<IFrameWindow> variable;
    variable.enableNotification();
    Log log;
    log.handleNotificationsFor(variable);
    variable.setTarget(dialog);
    // Setting the target gives two entries: one with no id, then the target change.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"(none)", "IVBVariableClassBase::targetId"}));
    QTimer::singleShot(10, [&] { dialog->close(); });
    dialog->showModally();
    // Still there right after the modal loop: the caller may look at it.
    EXPECT_EQ(variable.target(), dialog);
    // Once the window is deleted, the variable lets go of it and its target becomes null.
    ASSERT_TRUE(
        IApplication::current().waitFor([&] { return variable.target() == nullptr; }, 5000));
    // The variable passed on the window's events, its close and delete too.
    EXPECT_EQ(log.entries.back(), "IWindow::delete");
    EXPECT_NE(std::find(log.entries.begin(), log.entries.end(), "IFrameWindow::close"),
              log.entries.end());
}

TEST(VariablePart, SettingAWindowAgainStillAnnouncesAndANewOneReplacesTheOld) {
    auto first = makeFrame(4);
    auto second = makeFrame(5);
    IVBVariablePart<IFrameWindow> variable;
    variable.enableNotification();
    variable.setTarget(first.get());
    Log log;
    log.handleNotificationsFor(variable);
    variable.setTarget(first.get());
    // Setting the same window again is announced a second time.
    EXPECT_EQ(log.entries.size(), 2u);
    variable.setTarget(second.get());
    // Cleared only after the second window replaces the first, so any entry after this comes from
    // closing one of them.
    log.entries.clear();
    first->close(); // no longer observed
    EXPECT_TRUE(log.entries.empty());
    second->close();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"IFrameWindow::close"}));
}

} // namespace

TEST(ToolBar, FloatingSetWhileTheFrameIsHiddenAppearsWithTheFrame) {
    auto frame = makeFrame();
    IToolBar toolBar(101, frame.get());
    toolBar.setLocation(IToolBar::floating);
    frame->show();
    IApplication::current().processEvents();
    EXPECT_TRUE(toolBar.isVisible());
    // Another location taken meanwhile is not undone by the next show.
    toolBar.setLocation(IToolBar::hidden);
    frame->show(false);
    frame->show();
    IApplication::current().processEvents();
    EXPECT_FALSE(toolBar.isVisible());
}
