#include "platform/message_box.h"

#include "platform/threads.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

MessageBoxRequest yesNo(const std::string& text) {
    MessageBoxRequest r;
    r.text = text;
    r.title = "Title";
    r.buttons = {{"~Yes", boxbutton::yes}, {"~No", boxbutton::no}};
    r.defaultButton = boxbutton::no;
    r.icon = boxicon::question;
    return r;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        setMessageBoxPresenter(nullptr);
        scriptMessageBoxAnswers({});
        clearRecordedMessageBoxes();
    }
    void TearDown() override { SetUp(); }
};

// Shows the box for "wait" only once released; every other box at once.
class GatedPresenter : public MessageBoxPresenter {
public:
    uint32_t present(const MessageBoxRequest& request) override {
        if (request.text == "wait") {
            std::unique_lock lock(mutex);
            entered = true;
            cv.notify_all();
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
            return boxbutton::cancel;
        }
        return boxbutton::retry;
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false, released = false;
};

} // namespace

TEST_F(MessageBoxTest, ScriptAnswersInOrderThenTheDefaultButton) {
    scriptMessageBoxAnswers({boxbutton::yes, boxbutton::cancel});
    EXPECT_EQ(showMessageBox(yesNo("one")), boxbutton::yes);
    EXPECT_EQ(showMessageBox(yesNo("two")), boxbutton::cancel);
    EXPECT_EQ(showMessageBox(yesNo("three")), boxbutton::no);

    const auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "one");
    EXPECT_EQ(boxes[2].text, "three");
    EXPECT_EQ(boxes[1].title, "Title");
    EXPECT_EQ(boxes[1].icon, boxicon::question);
    ASSERT_EQ(boxes[1].buttons.size(), 2u);
    EXPECT_EQ(boxes[1].buttons[0].text, "~Yes");
    clearRecordedMessageBoxes();
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST_F(MessageBoxTest, PresenterAnswersAndTheBoxIsStillRecorded) {
    GatedPresenter presenter;
    setMessageBoxPresenter(&presenter);
    scriptMessageBoxAnswers({boxbutton::yes}); // not used while a presenter shows boxes
    EXPECT_EQ(showMessageBox(yesNo("shown")), boxbutton::retry);
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    setMessageBoxPresenter(nullptr);
    EXPECT_EQ(showMessageBox(yesNo("scripted")), boxbutton::yes);
}

TEST_F(MessageBoxTest, AWaitingBoxDoesNotHoldUpOtherThreads) {
    GatedPresenter presenter;
    setMessageBoxPresenter(&presenter);
    std::atomic<uint32_t> waitingAnswer{0};
    std::atomic<bool> waitingDone{false};
    (void)startThread(
        [&] {
            waitingAnswer = showMessageBox(yesNo("wait"));
            waitingDone = true;
        },
        64 * 1024);
    {
        std::unique_lock lock(presenter.mutex);
        ASSERT_TRUE(presenter.cv.wait_for(lock, std::chrono::seconds(10),
                                          [&] { return presenter.entered; }));
    }
    // Another box is shown and answered while the first one waits.
    EXPECT_EQ(showMessageBox(yesNo("meanwhile")), boxbutton::retry);
    EXPECT_FALSE(waitingDone.load());
    {
        std::lock_guard lock(presenter.mutex);
        presenter.released = true;
        presenter.cv.notify_all();
    }
    // 10 s: the other threads need milliseconds.
    waitUntil([&] { return waitingDone.load(); }, std::chrono::seconds(10));
    EXPECT_TRUE(waitingDone.load());
    EXPECT_EQ(waitingAnswer.load(), boxbutton::cancel);
    EXPECT_EQ(recordedMessageBoxes().size(), 2u);
}

TEST_F(MessageBoxTest, BoxWithoutADefaultAnswersItsFirstButton) {
    MessageBoxRequest ok;
    ok.buttons = {{"OK", boxbutton::ok}};
    EXPECT_EQ(showMessageBox(ok), boxbutton::ok);
}
