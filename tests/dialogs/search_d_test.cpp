// The Find/Tag dialog: its phrases and histories, the order of what a click
// runs, its clipboard group, its choice and where it opens.
#include "dialog_fixture.h"
#include "screenshot_fixture.h"

#include "dialogs/search_d.h"
#include "tests/real_input.h"
#include "uicl/clipboard.h"

namespace {

using namespace dialogtest;

// Records the dialog's own events in the order they come.
struct EventLog : IObserver {
    // Holds the name of each notification the dialog sends, in the order they arrive. An event
    // with no id is logged as "(none)", so counts and positions in the list still match what was
    // sent.
    std::vector<std::string> names;
    IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
        names.push_back(e.notificationId() ? e.notificationId()->name() : "(none)");
        return *this;
    }
};

// Fills every history slot with a different K or N value, so a test can tell by name which entry
// moved where. Clears the remembered close position before and after each test, so a move in one
// test cannot change where the next dialog opens.
class SearchDTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        searchClosePosition = {};
        // Slot i gets "K" + i and "N" + i; for example, slot 3 holds "K3" and "N3".
        for (int i = 0; i < SettingsHolder::historyCount; ++i) {
            settings.keys[i] = "K" + std::to_string(i);
            settings.keyNots[i] = "N" + std::to_string(i);
        }
    }
    void TearDown() override {
        searchClosePosition = {};
        DialogTest::TearDown();
    }
};

TEST_F(SearchDTest, OpensWithBothPhrasesAndTheirHistories) {
    // An empty slot in the middle of the history must stay as an empty item and not be dropped.
    // Slot 7 shows up as item 6 below, because slot 0 is only the field's text and items start at
    // slot 1.
    settings.keys[7] = "";
    SearchD* d = open<SearchD>();
    EXPECT_EQ(d->id(), 15015u);
    EXPECT_EQ(d->title(), "Twinsift -- Find / Tag");
    EXPECT_EQ(d->buttonRc(), 0);
    EXPECT_EQ(d->hasBox->text(), "K0");
    EXPECT_EQ(d->hasNotBox->text(), "N0");
    // 19 items, slots 1 to 19; slot 0 appears only in the edit field.
    ASSERT_EQ(d->hasBox->count(), 19);
    ASSERT_EQ(d->hasNotBox->count(), 19);
    EXPECT_EQ(d->hasBox->itemText(0), "K1");
    EXPECT_EQ(d->hasBox->itemText(6), "");
    // Item 18 is slot 19, the last slot.
    EXPECT_EQ(d->hasNotBox->itemText(18), "N19");
    EXPECT_EQ(d->hasBox->limit(), 32u);
    EXPECT_EQ(d->hasNotBox->limit(), 32u);
    EXPECT_EQ(d->hasNotBox->backgroundColor(), IColor(IColor::red));
    EXPECT_EQ(d->hasLabel->foregroundColor(), IColor(IColor::darkGreen));
    EXPECT_EQ(d->hasNotLabel->foregroundColor(), IColor(IColor::red));
    EXPECT_EQ(d->explanationText->font().name(), "System VIO");
    d->close();
}

TEST_F(SearchDTest, CancelChangesNothing) {
    // A copy of all the settings, taken before the dialog opens, so the check covers whatever the
    // constructor or Cancel might write.
    const SettingsHolder before = settings;
    SearchD* d = open<SearchD>();
    EventLog log;
    // Attached after open, so only events from the click onward are logged.
    log.handleNotificationsFor(*d);
    d->hasBox->setText("typed");
    realinput::click(*d->cancelButton);
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(settings.keys, before.keys);
    EXPECT_EQ(settings.keyNots, before.keyNots);
    // Cancel sends the close notification and nothing else: no find or tag event and no buttonRc
    // change.
    EXPECT_EQ(log.names, std::vector<std::string>{"IFrameWindow::close"});
}

TEST_F(SearchDTest, FindNextMovesAPhraseFromTheHistoryToTheTop) {
    SearchD* d = open<SearchD>();
    EventLog log;
    log.handleNotificationsFor(*d);
    // K3 is slot 3. Find Next moves it rather than copying it, so it must appear exactly once in
    // slots 1 onward.
    d->hasBox->setText("K3"); // third in the history
    d->hasNotBox->setText("new not");
    realinput::click(*d->findNextButton);
    // The order matters: the click event comes first, then the buttonRc change, and the close
    // comes last. Observers therefore see the choice before the dialog goes away.
    EXPECT_EQ(log.names, (std::vector<std::string>{"SearchD::findButtonClickEvent",
                                                   "SearchD::buttonRc", "IFrameWindow::close"}));
    // The chosen phrase sits in slot 0 and slot 1. The entries that were above K3 shift down into
    // its gap, so slots 2 to 4 read K1, K2, K4.
    EXPECT_EQ(settings.keys[0], "K3");
    EXPECT_EQ(settings.keys[1], "K3");
    const std::vector<std::string> keys(settings.keys.begin() + 1, settings.keys.end());
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "K3"), 1);
    EXPECT_EQ(settings.keys[2], "K1");
    EXPECT_EQ(settings.keys[3], "K2");
    EXPECT_EQ(settings.keys[4], "K4");
    // A new phrase is pushed: every old entry shifts down one slot and the last one, N19, falls
    // off, so slot 19 ends up as N18.
    EXPECT_EQ(settings.keyNots[0], "new not");
    EXPECT_EQ(settings.keyNots[1], "new not");
    EXPECT_EQ(settings.keyNots[2], "N1");
    EXPECT_EQ(settings.keyNots[19], "N18");
}

TEST_F(SearchDTest, EachChoiceSetsItsValueOnceAndCloses) {
    struct Case {
        // A pointer to a member picks which button to click on each new dialog.
        IPushButton* SearchD::*button;
        int32_t value;
        const char* event;
    };
    const Case cases[] = {
        {&SearchD::findNextButton, 1, "SearchD::findButtonClickEvent"},
        {&SearchD::tagButton, 2, "SearchD::tagButtonClickEvent"},
        {&SearchD::findNextButton, 1, "SearchD::findButtonClickEvent"}, // a new dialog starts at 0
    };
    for (const Case& c : cases) {
        SearchD* d = open<SearchD>();
        EventLog log;
        log.handleNotificationsFor(*d);
        realinput::click(*(d->*c.button));
        // buttonRc holds the choice: 1 for Find Next, 2 for Tag.
        EXPECT_EQ(d->buttonRc(), c.value);
        EXPECT_EQ(log.names.front(), c.event);
        // Exactly one buttonRc notification per click, even though the same click also closes the
        // dialog.
        EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "SearchD::buttonRc"), 1);
        EXPECT_TRUE(d->isClosed());
        // Lets the closed dialog finish going away before the next one opens.
        app().processEvents();
    }
    SearchD* d = open<SearchD>();
    EventLog log;
    log.handleNotificationsFor(*d);
    // A new dialog starts at 0, so setting 0 again changes nothing and must send no notification.
    d->setButtonRc(0);
    EXPECT_TRUE(log.names.empty()) << "the same value notifies nothing";
    d->close();
}

TEST_F(SearchDTest, ClearAllEmptiesTheHasHistoryOnly) {
    SearchD* d = open<SearchD>();
    // Clear All empties only the Has list. The Has field then shows "?", and the Has Not side
    // keeps its 19 items and N0.
    realinput::click(*d->clearAllButton);
    EXPECT_EQ(d->hasBox->count(), 0);
    EXPECT_EQ(d->hasBox->text(), "?");
    EXPECT_EQ(d->hasNotBox->count(), 19);
    EXPECT_EQ(d->hasNotBox->text(), "N0");
    // Find Next after Clear All stores "?" only in slots 0 and 1. From slot 2 onward each entry
    // stays in its own slot, so the cleared list is not what gets written back.
    realinput::click(*d->findNextButton);
    EXPECT_EQ(settings.keys[0], "?");
    EXPECT_EQ(settings.keys[1], "?");
    for (int i = 2; i < SettingsHolder::historyCount; ++i) {
        EXPECT_EQ(settings.keys[i], "K" + std::to_string(i)) << "older entries stay";
    }
}

TEST_F(SearchDTest, OpensWithTheFocusInTheHasBox) {
    SearchD* d = open<SearchD>();
    EXPECT_EQ(realinput::focusedWindow(), d->hasBox);
    // End moves the cursor past "K0", so the typed x is added at the end instead of replacing the
    // selected text.
    realinput::key(*d, Qt::Key_End);
    realinput::key(*d, Qt::Key_X);
    EXPECT_EQ(d->hasBox->text(), "K0x") << "typing goes into the Has box at once";
    d->close();
}

// Tab goes through the two phrases first, then the buttons, and comes round.
TEST_F(SearchDTest, TabGoesFromHasToHasNotThenTheButtons) {
    SearchD* d = open<SearchD>();
    // The expected focus after each Tab, starting from the Has box. The last entry is the Has box
    // again, which shows that the cycle wraps around.
    const std::vector<IWindow*> order{d->hasNotBox,    d->findNextButton, d->tagButton,
                                      d->cancelButton, d->helpButton,     d->pasteButton,
                                      d->copyButton,   d->clearAllButton, d->hasBox};
    ASSERT_EQ(realinput::focusedWindow(), d->hasBox);
    for (IWindow* next : order) {
        realinput::key(*d, Qt::Key_Tab);
        EXPECT_EQ(realinput::focusedWindow(), next) << next->id();
    }
    // Shift+Backtab from the Has box goes back one step, to Clear All, the last button.
    realinput::key(*d, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(realinput::focusedWindow(), d->clearAllButton);
    d->close();
}

// Esc is Cancel: nothing typed is kept and no choice is made.
TEST_F(SearchDTest, EscClosesAsCancelDoes) {
    const SettingsHolder before = settings;
    SearchD* d = open<SearchD>();
    realinput::key(*d, Qt::Key_End);
    realinput::key(*d, Qt::Key_X);
    // Tab moves into the Has Not box, so both fields hold typed text before Esc is pressed.
    realinput::key(*d, Qt::Key_Tab);
    realinput::key(*d, Qt::Key_End);
    realinput::key(*d, Qt::Key_Y);
    ASSERT_EQ(d->hasNotBox->text(), "N0y");
    // Esc must close the dialog with buttonRc still 0 and leave both histories exactly as they
    // were, even though both fields were edited.
    realinput::key(*d, Qt::Key_Escape);
    EXPECT_TRUE(d->isClosed());
    EXPECT_EQ(d->buttonRc(), 0);
    EXPECT_EQ(settings.keys, before.keys);
    EXPECT_EQ(settings.keyNots, before.keyNots);
}

// Clicked with the mouse, as a user does: the click must not take the focus,
// and the Has box's selection with it, before the button acts on it.
TEST_F(SearchDTest, CopyAndPasteOfTheHasBoxWithMouseClicks) {
    IClipboard clipboard;
    clipboard.setText("before");
    SearchD* d = open<SearchD>();
    d->hasBox->setText("abcdef");
    // With nothing selected, Copy must leave the clipboard alone rather than clearing it.
    realinput::click(*d->copyButton); // nothing selected: nothing happens
    EXPECT_EQ(clipboard.text(), "before");
    // selectRange takes a start and a length: 3 characters from index 1 gives "bcd". Later, (4, 2)
    // selects "ef".
    d->hasBox->selectRange(1, 3);
    realinput::click(*d->copyButton);
    EXPECT_EQ(clipboard.text(), "bcd");
    // After the mouse click on Copy, the focus is still in the Has box.
    EXPECT_EQ(realinput::focusedWindow(), d->hasBox);
    clipboard.setText("XY");
    d->hasBox->selectRange(4, 2);
    // Paste replaces the selected "ef" with "XY", giving "abcdXY".
    realinput::click(*d->pasteButton);
    EXPECT_EQ(d->hasBox->text(), "abcdXY");
    // Twice in a row: the second paste goes in at the cursor.
    realinput::click(*d->pasteButton);
    EXPECT_EQ(d->hasBox->text(), "abcdXYXY");
    d->close();
}

TEST_F(SearchDTest, OpensWhereTheLastOneClosed) {
    SearchD* d = open<SearchD>();
    // With nothing remembered, the dialog opens at (32, 32).
    EXPECT_EQ(d->position(), (IPoint{32, 32}));
    d->moveTo({300, 200});
    d->close();
    // Closing stores the position in searchClosePosition, which the next open reads.
    EXPECT_EQ(searchClosePosition, (IPoint{300, 200}));
    d = open<SearchD>();
    EXPECT_EQ(d->position(), (IPoint{300, 200}));
    d->close();
    // One pixel past the desktop's width: the remembered place is rejected and the default (32,
    // 32) is used again.
    searchClosePosition = {IWindow::desktopWindow()->size().width + 1, 200};
    d = open<SearchD>();
    EXPECT_EQ(d->position(), (IPoint{32, 32}));
    d->close();
}

TEST_F(SearchDTest, HelpOpensItsTopic) {
    SearchD* d = open<SearchD>();
    realinput::click(*d->helpButton);
    // The help request goes to the main window, which records each topic it is asked for.
    EXPECT_EQ(main_->helpTopics, std::vector<std::string>{"Find/Tag Dialog"});
    d->close();
}

TEST_F(DialogScreenshot, DISABLED_ShowsSearchDForAScreenshot) {
    auto* search = open<SearchD>();
    // What a user does: part of the Has phrase selected, Copy clicked;
    // the selection and the focus stay in the Has box.
    search->hasBox->selectRange(0, 4);
    realinput::click(*search->copyButton);
    // Waits for TWINSIFT_SHOW_MS, 6000 ms by default, and then closes the dialog.
    showForAWhile(*search);
}

} // namespace
