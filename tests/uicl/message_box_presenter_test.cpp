#include "uicl/application.h"
#include "uicl/frame_window.h"
#include "uicl/message_box_presenter.h"
#include "uicl/ui_thread.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

namespace {

MessageBoxRequest question(WindowHandle owner) {
    MessageBoxRequest r;
    r.owner = owner;
    r.text = "C:\\A.TXT";
    r.title = "Tag This Entry?";
    r.buttons = {{"~Yes", boxbutton::yes},
                 {"Yes To ~All", boxbutton::yesToAll},
                 {"~No", boxbutton::no},
                 {"~Cancel", boxbutton::cancel}};
    r.defaultButton = boxbutton::yes;
    r.icon = boxicon::question;
    return r;
}

struct PresenterTest : ::testing::Test {
    QtMessageBoxPresenter& presenter = installMessageBoxPresenter();
    std::unique_ptr<IFrameWindow> frame = std::make_unique<IFrameWindow>(
        15000, IWindow::desktopWindow(), nullptr, IRectangle(10, 10, 400, 300),
        IFrameWindow::defaultStyle(), "Owner");
    std::atomic<uint32_t> answer{0};
    std::atomic<bool> answered{false};

    void SetUp() override { frame->show(); }
    void TearDown() override {
        presenter.setShownHook(nullptr);
        setMessageBoxPresenter(nullptr);
    }
    std::thread askFromWorker(WindowHandle owner) {
        return std::thread([this, owner] {
            answer = showMessageBox(question(owner));
            answered = true;
        });
    }
};

TEST_F(PresenterTest, AWorkersBoxShowsOnTheInterfaceThreadAndWaitsForTheAnswer) {
    std::string seenTitle;
    bool fromWorker = false;
    presenter.setShownHook([&](PresentedBox& box) {
        seenTitle = box.request().title;
        fromWorker = box.fromWorker();
        box.answer(boxbutton::yesToAll);
    });
    std::thread worker = askFromWorker(frame->handle());
    ASSERT_TRUE(IApplication::current().waitFor([&] { return answered.load(); }, 10000));
    worker.join();
    EXPECT_EQ(answer, boxbutton::yesToAll);
    EXPECT_EQ(seenTitle, "Tag This Entry?");
    EXPECT_TRUE(fromWorker);
    EXPECT_EQ(QtMessageBoxPresenter::openBoxes(), 0);
}

TEST_F(PresenterTest, ClosingTheOwnerAnswersAnOpenWorkerBoxWithCancel) {
    bool shown = false;
    presenter.setShownHook([&](PresentedBox&) {
        shown = true;
        // The user closes the main window while the box is up.
        QTimer::singleShot(20, [&] { frame->close(); });
    });
    std::thread worker = askFromWorker(frame->handle());
    ASSERT_TRUE(IApplication::current().waitFor([&] { return answered.load(); }, 10000));
    worker.join();
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, boxbutton::cancel);
    EXPECT_TRUE(frame->isClosed());
    // Once the owner is gone, a box is answered at once, unseen.
    shown = false;
    answered = false;
    std::thread late = askFromWorker(frame->handle());
    ASSERT_TRUE(IApplication::current().waitFor([&] { return answered.load(); }, 10000));
    late.join();
    EXPECT_FALSE(shown);
    EXPECT_EQ(answer, boxbutton::cancel);
}

TEST_F(PresenterTest, AfterTheInterfaceHasShutDownAWorkerIsAnsweredAtOnce) {
    uithread::shutDown();
    std::thread worker = askFromWorker(nullptr);
    worker.join(); // no event loop turns: it must not wait for one
    EXPECT_EQ(answer, boxbutton::cancel);
    uithread::start();
}

// The question of a box may stand in its title alone ("DELETE THIS FILE?"
// over a path): the box is wide enough for the desktop to draw the whole
// title, in bold, beside the window icon and three buttons.
TEST_F(PresenterTest, ABoxIsWideEnoughForItsWholeTitle) {
    struct Case {
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"DELETE THIS FILE?", "C:\\A.TXT"},
        {"Delete Complete", "1 (of 1) Files Deleted"},
        {"REMOVE ALL LINES FROM THIS GROUP?", "/* Group 1 */"},
        {"Overwrite OR Append To Existing File ?", "C:\\TwinsOut.Cmd"},
    };
    for (const Case& c : cases) {
        int boxWidth = 0;
        presenter.setShownHook([&](PresentedBox& box) {
            if (QWidget* shown = QApplication::activeModalWidget()) {
                boxWidth = shown->frameGeometry().width();
            }
            box.answer(boxbutton::no);
        });
        MessageBoxRequest request = question(frame->handle());
        request.title = c.title;
        request.text = c.text;
        request.buttons = {{"~Yes", boxbutton::yes}, {"~No", boxbutton::no}};
        showMessageBox(request);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int wanted = QFontMetrics(bold).horizontalAdvance(c.title) + 4 * bar;
        EXPECT_GE(boxWidth, wanted) << c.title;
    }
}

// A frame shown modally in front of the owner (a secondary window) holds the
// owner's questions: the box stands over that frame, not behind it.
TEST_F(PresenterTest, ABoxOverAModalWindowOfItsOwnerBelongsToThatWindow) {
    IFrameWindow secondary(15288, IWindow::desktopWindow(), frame.get(),
                           IRectangle(40, 40, 300, 200), IFrameWindow::defaultStyle(), "Second");
    QWidget* parentOfBox = nullptr;
    presenter.setShownHook([&](PresentedBox& box) {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            parentOfBox = shown->parentWidget();
        }
        box.answer(boxbutton::no);
    });
    QTimer::singleShot(0, [&] {
        showMessageBox(question(frame->handle()));
        secondary.close();
    });
    secondary.showModally();
    EXPECT_EQ(parentOfBox, secondary.widget());
    // Without it the box stands over its owner.
    parentOfBox = nullptr;
    showMessageBox(question(frame->handle()));
    EXPECT_EQ(parentOfBox, frame->widget());
}

} // namespace
