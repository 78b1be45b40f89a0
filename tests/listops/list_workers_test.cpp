/*
 * Drives the list's walking commands (tag, untag, remove and search-tag) through the shared list
 * fixture and checks what each leaves behind: the lines, the question and end boxes, the tagged
 * counters, the status line, the redraw flag and the progress bar. A test loads lines with
 * prepare, may set search phrases or turn reporting off, then calls run with a queue of scripted
 * button answers and reads the results afterwards. Two parameterised suites cover the per-command
 * walks and the group headers that go with their last member. Two tests install a presenter that
 * holds each question box, so a second command or a stop request arrives while the worker thread
 * waits.
 */
#include "list_fixture.h"

#include "engine/list/list_counters.h"
#include "engine/list/status_lines.h"
#include "platform/threads.h"

#include <condition_variable>
#include <mutex>

using namespace listtest;

namespace {

// Short names for the button ids the answer scripts are built from; in these tables each question
// box takes the next answer in the queue.
constexpr uint32_t yes = boxbutton::yes;
constexpr uint32_t no = boxbutton::no;
constexpr uint32_t all = boxbutton::yesToAll;
constexpr uint32_t cancel = boxbutton::cancel;

// Two groups with every mark: tagged b1, a2, c2 (1,040 bytes), deleted c1,
// b2, d2, plain a1; a banner first and a drive total last.
Lines mixedList() {
    return {
        "/* Twinsift V2.50 */",
        "/* Group 1 (1 - 3) */",
        entry(' ', 1000, "C:\\ONE\\a1"),
        entry('*', 1000, "C:\\ONE\\b1"),
        entry('D', 1000, "C:\\TWO\\c1"),
        "/* Group 2 (4 - 7) */",
        entry('*', 20, "C:\\ONE\\a2"),
        entry('D', 20, "C:\\TWO\\b2"),
        entry('*', 20, "C:\\one\\c2"),
        entry('D', 20, "C:\\SKIP\\d2"),
        "/* Drive C:         7 Files,         3,080 Bytes */",
    };
}

// One walk of a command over mixedList: its scripted answers, the expected lines afterwards, how
// many question boxes appear, the one end box, and the tagged counters over the whole list
// afterwards.
struct WalkCase {
    const char* name;
    const ListCommand* command;
    std::deque<uint32_t> answers;
    // As the tables read it, one token per list line: G and the number for a group header, / for
    // any other comment line, otherwise the mark (. plain, * tagged, D deleted) followed by the
    // last name of the path.
    const char* shape;
    const char* question; // every box but the end box
    // A cancel still counts here, since the box it answers was shown: {yes, yes, cancel} gives 3.
    size_t questions;
    const char* endTitle;
    // "N (of M)": N lines changed, M lines offered; a stop after the first line gives 1 (of 1), as
    // the abort test shows.
    const char* endText;
    // Counters cover lines the walk never touched, so an untouched mixed list keeps 3 and 1,040;
    // TagCancelOnThird adds c1 and b2 to b1, a2 and c2, giving 5 and 1,000 + 1,000 + 20 + 20 + 20
    // = 2,060.
    int32_t taggedCount;
    int64_t taggedBytes;
};

// clang-format off
const WalkCase walkCases[] = {
    {"TagNoEverywhere",     &listcommand::tagAllDeleted,     {no, no, no},    "/ G1 .a1 *b1 Dc1 G2 *a2 Db2 *c2 Dd2 /", "Tag This Entry?",    3, "Tag Complete",    "0 (of 3) Entries Tagged",    3, 1040},
    {"TagYesToAllFirst",    &listcommand::tagAllDeleted,     {all},           "/ G1 .a1 *b1 *c1 G2 *a2 *b2 *c2 *d2 /", "Tag This Entry?",    1, "Tag Complete",    "3 (of 3) Entries Tagged",    6, 2080},
    {"TagCancelOnThird",    &listcommand::tagAllDeleted,     {yes, yes, cancel}, "/ G1 .a1 *b1 *c1 G2 *a2 *b2 *c2 Dd2 /", "Tag This Entry?", 3, "Tag Complete",    "2 (of 3) Entries Tagged",    5, 2060},
    {"UntagNoEverywhere",   &listcommand::untagAll,          {no, no, no},    "/ G1 .a1 *b1 Dc1 G2 *a2 Db2 *c2 Dd2 /", "Untag This Entry?",  3, "Untag Complete",  "0 (of 3) Entries Untagged",  3, 1040},
    {"UntagYesToAllFirst",  &listcommand::untagAll,          {all},           "/ G1 .a1 .b1 Dc1 G2 .a2 Db2 .c2 Dd2 /", "Untag This Entry?",  1, "Untag Complete",  "3 (of 3) Entries Untagged",  0, 0},
    {"UntagCancelOnThird",  &listcommand::untagAll,          {yes, yes, cancel}, "/ G1 .a1 .b1 Dc1 G2 .a2 Db2 *c2 Dd2 /", "Untag This Entry?", 3, "Untag Complete", "2 (of 3) Entries Untagged", 1, 20},
    {"RemoveDNoEverywhere", &listcommand::removeAllDeleted,  {no, no, no},    "/ G1 .a1 *b1 Dc1 G2 *a2 Db2 *c2 Dd2 /", "Remove This Entry?", 3, "Remove Complete", "0 (of 3) Entries Removed",   3, 1040},
    {"RemoveDYesToAll",     &listcommand::removeAllDeleted,  {all},           "/ G1 .a1 *b1 G2 *a2 *c2 /",             "Remove This Entry?", 1, "Remove Complete", "3 (of 3) Entries Removed",   3, 1040},
    {"RemoveDCancelOnThird",&listcommand::removeAllDeleted,  {yes, yes, cancel}, "/ G1 .a1 *b1 G2 *a2 *c2 Dd2 /",     "Remove This Entry?", 3, "Remove Complete", "2 (of 3) Entries Removed",   3, 1040},
    {"RemoveTaggedAll",     &listcommand::removeAllTagged,   {all},           "/ G1 .a1 Dc1 G2 Db2 Dd2 /",             "Remove This Entry?", 1, "Remove Complete", "3 (of 3) Entries Removed",   0, 0},
    {"RemoveTaggedSome",    &listcommand::removeAllTagged,   {no, yes, cancel}, "/ G1 .a1 *b1 Dc1 G2 Db2 *c2 Dd2 /",  "Remove This Entry?", 3, "Remove Complete", "1 (of 3) Entries Removed",   2, 1020},
    {"RemoveNonTagged",     &listcommand::removeAllNonTagged,{yes},           "/ G1 *b1 Dc1 G2 *a2 Db2 *c2 Dd2 /",     "Remove This Entry?", 1, "Remove Complete", "1 (of 1) Entries Removed",   3, 1040},
};
// clang-format on

class ListWorkers : public ListFixture, public ::testing::WithParamInterface<WalkCase> {};

} // namespace

TEST_P(ListWorkers, WalkAnswersAndEndMessage) {
    const WalkCase& c = GetParam();
    prepare(mixedList());
    // Stops the case at once if run reports failure, since every check below reads what the
    // command left.
    ASSERT_TRUE(run(*c.command, c.answers));
    EXPECT_EQ(shape(list.lines()), c.shape);
    EXPECT_EQ(boxesTitled(c.question).size(), c.questions);
    const auto ends = boxesTitled(c.endTitle);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].text, c.endText);
    EXPECT_EQ(ends[0].icon, boxicon::information);
    EXPECT_EQ(listCounters.taggedCount(), c.taggedCount);
    EXPECT_EQ(listCounters.taggedBytes(), c.taggedBytes);
    // The end shows the counters as they are, the list draws again and the
    // bar is full.
    EXPECT_EQ(status.text(), statusLineText(tagSummaryText()));
    EXPECT_TRUE(list.updatesEnabled());
    // The arm counts ticks from 0, so a full bar puts it on numberOfTicks() - 1.
    EXPECT_EQ(progress.armTickOffset(), progress.numberOfTicks() - 1);
}

// Each instance is named after its case, which is why the names hold only letters and digits: the
// test names gtest builds must be identifiers.
INSTANTIATE_TEST_SUITE_P(Walks, ListWorkers, ::testing::ValuesIn(walkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListFixture, EachQuestionShowsItsLineAndSelectsIt) {
    prepare(mixedList());
    // Answering no everywhere leaves the list as built, so mixedList() can be indexed below: the
    // deleted lines c1, b2 and d2 sit at 4, 7 and 9.
    ASSERT_TRUE(run(listcommand::tagAllDeleted, {no, no, no}));
    const auto asked = boxesTitled("Tag This Entry?");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, mixedList()[4]);
    EXPECT_EQ(asked[1].text, mixedList()[7]);
    EXPECT_EQ(asked[2].text, mixedList()[9]);
    // The last line offered stays selected; the redrawing was off for the walk.
    EXPECT_EQ(list.selection(), 9);
    // Counts how often redrawing was turned off; at least one such call must have happened during
    // the walk.
    EXPECT_GE(list.updateOffCount(), 1);
}

TEST_F(ListFixture, LineZeroIsNeverOffered) {
    for (const ListCommand* command :
         {&listcommand::tagAllDeleted, &listcommand::removeAllDeleted}) {
        prepare({entry('D', 5, "C:\\ZERO"), "/* Group 1 (1 - 2) */", entry('D', 5, "C:\\X\\a"),
                 entry(' ', 5, "C:\\X\\b")});
        // Cleared per command, so index 0 is the question for a and index 1 the end box of this
        // run.
        clearRecordedMessageBoxes();
        ASSERT_TRUE(run(*command, {all}));
        EXPECT_EQ(list.lines()[0], entry('D', 5, "C:\\ZERO"));
        ASSERT_EQ(recordedMessageBoxes().size(), 2u);
        EXPECT_EQ(recordedMessageBoxes()[0].text, entry('D', 5, "C:\\X\\a"));
        // Only the count is matched, since the verb in the end text differs between tagging and
        // removing.
        EXPECT_NE(recordedMessageBoxes()[1].text.find("1 (of 1)"), std::string::npos);
    }
    // Only line 0 has the mark: nothing at all is offered.
    prepare({entry('D', 5, "C:\\ZERO"), entry(' ', 5, "C:\\X\\b")});
    clearRecordedMessageBoxes();
    // No answers are passed: no question is expected, only the end box.
    ASSERT_TRUE(run(listcommand::tagAllDeleted));
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].text, "0 (of 0) Entries Tagged");
}

TEST_F(ListFixture, EmptyListsAndStartFailures) {
    struct Case {
        const ListCommand* command;
        Lines lines;
        bool beeps;
    };
    // On an empty list tagAllDeleted and deleteAllNonTagged end silently while untagAll and
    // removeAllDeleted beep; untagAll also beeps on a list with nothing tagged.
    const Case cases[] = {
        {&listcommand::tagAllDeleted, {}, false},
        {&listcommand::untagAll, {}, true},
        {&listcommand::untagAll, {"/", entry(' ', 1, "C:\\a")}, true}, // nothing tagged
        {&listcommand::removeAllDeleted, {}, true},
        {&listcommand::deleteAllNonTagged, {}, false},
    };
    for (const Case& c : cases) {
        prepare(c.lines);
        clearRecordedMessageBoxes();
        clearRecordedTones();
        // Moves the arm off zero so the beeping cases can show that the refusal puts the bar back
        // to tick 0.
        progress.moveArmToTick(5);
        ASSERT_TRUE(run(*c.command));
        EXPECT_TRUE(recordedMessageBoxes().empty()) << recordedMessageBoxes()[0].text;
        EXPECT_EQ(beeped(), c.beeps) << c.command->busyText;
        if (c.beeps) {
            EXPECT_EQ(progress.armTickOffset(), 0);
        }
        // No case may change the lines, whether it beeps or not.
        EXPECT_EQ(list.lines(), c.lines);
    }
}

TEST_F(ListFixture, NoTaggedEntriesRefusesTheTaggedCommands) {
    prepare({"/", entry(' ', 1, "C:\\a"), entry('D', 1, "C:\\b")});
    for (const ListCommand* command :
         {&listcommand::removeAllTagged, &listcommand::deleteAllTagged}) {
        clearRecordedMessageBoxes();
        clearRecordedTones();
        // Unlike the beeping cases above, run reports false here and a Notice box explains the
        // refusal.
        EXPECT_FALSE(run(*command));
        EXPECT_TRUE(beeped());
        ASSERT_EQ(recordedMessageBoxes().size(), 1u);
        EXPECT_EQ(recordedMessageBoxes()[0].text, "No Tagged Entries");
        EXPECT_EQ(recordedMessageBoxes()[0].title, "Notice");
        EXPECT_EQ(recordedMessageBoxes()[0].icon, boxicon::information);
    }
    // Without reporting the beep comes alone.
    workerTable.report = 0;
    clearRecordedMessageBoxes();
    EXPECT_FALSE(run(listcommand::removeAllTagged));
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

// Lines for removeAllNonTagged with yes to all, and the shape left, in the notation of WalkCase.
struct GroupCase {
    const char* name;
    Lines lines;
    const char* shape;
};

// clang-format off
const GroupCase groupCases[] = {
    // The first group's header is line 1; its last member's going takes it.
    {"FirstGroup",  {"/", "/* Group 1 (1 - 2) */", entry(' ', 1, "C:\\x1"), entry(' ', 1, "C:\\x2"),
                     "/* Group 2 (3 - 4) */", entry('*', 1, "C:\\y1"), entry('*', 1, "C:\\y2"), "/* Drive */"},
                    "/ G2 *y1 *y2 /"},
    {"MiddleGroup", {"/", "/* Group 1 (1 - 1) */", entry('*', 1, "C:\\y1"),
                     "/* Group 2 (2 - 3) */", entry(' ', 1, "C:\\x1"), entry(' ', 1, "C:\\x2"),
                     "/* Group 3 (4 - 4) */", entry('*', 1, "C:\\z1")},
                    "/ G1 *y1 G3 *z1"},
    // A group at the very end keeps its header: no line after it is read.
    {"LastGroup",   {"/", "/* Group 1 (1 - 2) */", entry('*', 1, "C:\\y1"), entry('*', 1, "C:\\y2"),
                     "/* Group 2 (3 - 4) */", entry(' ', 1, "C:\\x1"), entry(' ', 1, "C:\\x2")},
                    "/ G1 *y1 *y2 G2"},
    // A member left behind keeps the header.
    {"MemberLeft",  {"/", "/* Group 1 (1 - 2) */", entry(' ', 1, "C:\\x1"), entry('*', 1, "C:\\y1"),
                     "/* Group 2 (3 - 4) */", entry('*', 1, "C:\\y2")},
                    "/ G1 *y1 G2 *y2"},
};
// clang-format on

class EmptiedGroup : public ListFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(EmptiedGroup, HeaderGoesWithItsLastMember) {
    prepare(GetParam().lines);
    // Yes to all removes every plain line, so a group holding only plain lines is emptied.
    ASSERT_TRUE(run(listcommand::removeAllNonTagged, {all}));
    EXPECT_EQ(shape(list.lines()), GetParam().shape);
    // The line where the last removal happened (or the last line) is selected.
    const int selected = list.selection();
    EXPECT_GE(selected, 0);
    // Only a range check, since the selected index differs between the cases.
    EXPECT_LT(selected, list.count());
}

INSTANTIATE_TEST_SUITE_P(Groups, EmptiedGroup, ::testing::ValuesIn(groupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListFixture, RemovingTheLastLineSelectsTheLineBefore) {
    // The one removable line is also the last, so only the banner at 0 remains to be selected.
    prepare({"/", entry('D', 1, "C:\\a")});
    ASSERT_TRUE(run(listcommand::removeAllDeleted, {all}));
    EXPECT_EQ(shape(list.lines()), "/");
    EXPECT_EQ(list.selection(), 0);
}

TEST_F(ListFixture, TagBySearchHasAndHasNot) {
    struct Case {
        const char* has;
        const char* hasNot;
        const char* shape;
        const char* end;
    };
    // Plain lines only; the phrases match in any case ("one" finds ONE and one).
    const Case cases[] = {
        {"one", "", "/ G1 *a1 *b1 Dc1 G2 *a2 Db2 *c2 Dd2 /", "1 (of 1) Entries Tagged"},
        {"", "skip", "/ G1 *a1 *b1 Dc1 G2 *a2 Db2 *c2 Dd2 /", "1 (of 1) Entries Tagged"},
        {"c:", "ONE", "/ G1 .a1 *b1 Dc1 G2 *a2 Db2 *c2 Dd2 /", "0 (of 0) Entries Tagged"},
        {"two", "", "/ G1 .a1 *b1 Dc1 G2 *a2 Db2 *c2 Dd2 /", "0 (of 0) Entries Tagged"},
    };
    // a1 is the only plain line: "one" finds its C:\ONE, an empty has with "skip" as has-not still
    // takes it, "ONE" as has-not shuts it out and "two" misses it, the last two ending with 0 (of
    // 0).
    for (const Case& c : cases) {
        // Each case starts from a fresh mixed list, so one case's tag cannot leak into the next.
        Lines lines = mixedList();
        prepare(lines);
        settings.keys[0] = c.has;
        settings.keyNots[0] = c.hasNot;
        clearRecordedMessageBoxes();
        // Yes to all answers the single question where one comes; with nothing offered the answer
        // goes unused.
        ASSERT_TRUE(run(listcommand::tagBySearch, {all}));
        EXPECT_EQ(shape(list.lines()), c.shape) << c.has << "/" << c.hasNot;
        const auto ends = boxesTitled("Tag Complete");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].text, c.end) << c.has << "/" << c.hasNot;
    }
}

TEST_F(ListFixture, TagBySearchPassesOverTheHasNotLinesUncounted) {
    prepare({"/", "/* Group 1 (1 - 4) */", entry(' ', 3, "C:\\Photos\\a.jpg"),
             entry(' ', 3, "C:\\PHOTOS\\Old\\b.jpg"), entry(' ', 3, "C:\\photos\\c.jpg"),
             entry(' ', 3, "C:\\Other\\d.jpg")});
    settings.keys[0] = "photos";
    settings.keyNots[0] = "old";
    // b.jpg holds photos but also Old, so it is passed over without a question and left out of the
    // count; a.jpg is answered yes, c.jpg no, and d.jpg never matches, giving 1 (of 2).
    ASSERT_TRUE(run(listcommand::tagBySearch, {yes, no}));
    EXPECT_EQ(shape(list.lines()), "/ G1 *a.jpg .b.jpg .c.jpg .d.jpg");
    EXPECT_EQ(boxesTitled("Tag Complete").at(0).text, "1 (of 2) Entries Tagged");
    EXPECT_EQ(listCounters.taggedCount(), 1);
    // Only a.jpg became tagged: one line of 3 bytes.
    EXPECT_EQ(listCounters.taggedBytes(), 3);
}

// Names are UTF-8: both phrases find their letters in any case, and the list
// box's search and the "Has NOT" test agree on it.
TEST_F(ListFixture, TagBySearchIgnoresTheCaseOfLettersBeyondAscii) {
    const Lines lines = {"/",
                         "/* Group 1 (1 - 4) */",
                         entry(' ', 5, "C:\\Büro\\a"),
                         entry(' ', 5, "C:\\BÜRO\\Ölmühle\\b"),
                         entry(' ', 5, "C:\\Buro\\c"),
                         entry(' ', 5, "C:\\büro\\ΑΡΧΕΙΟ\\d")};
    struct Case {
        const char* has;
        const char* hasNot;
        const char* shape;
        const char* end;
    };
    const Case cases[] = {
        {"BÜRO", "", "/ G1 *a *b .c *d", "3 (of 3) Entries Tagged"},
        {"büro", "ölmühle", "/ G1 *a .b .c *d", "2 (of 2) Entries Tagged"},
        {"c:\\", "αρχειο", "/ G1 *a *b *c .d", "3 (of 3) Entries Tagged"},
        {"ölmühle", "", "/ G1 .a *b .c .d", "1 (of 1) Entries Tagged"},
    };
    for (const Case& c : cases) {
        prepare(lines);
        settings.keys[0] = c.has;
        settings.keyNots[0] = c.hasNot;
        clearRecordedMessageBoxes();
        ASSERT_TRUE(run(listcommand::tagBySearch, {all}));
        EXPECT_EQ(shape(list.lines()), c.shape) << c.has << "/" << c.hasNot;
        EXPECT_EQ(boxesTitled("Tag Complete").at(0).text, c.end) << c.has << "/" << c.hasNot;
    }
}

TEST_F(ListFixture, TagBySearchWithBothPhrasesEmptyBeepsAndTagsNothing) {
    prepare(mixedList());
    settings.keys[0] = "";
    settings.keyNots[0] = "";
    // Moves the arm off zero so the check below shows the refusal puts the bar back to 0.
    progress.moveArmToTick(3);
    ASSERT_TRUE(run(listcommand::tagBySearch));
    EXPECT_TRUE(beeped());
    EXPECT_EQ(list.lines(), mixedList());
    EXPECT_TRUE(recordedMessageBoxes().empty());
    EXPECT_EQ(progress.armTickOffset(), 0);
}

TEST_F(ListFixture, TagBySearchShowsTheSummaryEvenWithoutReporting) {
    prepare(mixedList());
    workerTable.report = 0;
    settings.keys[0] = "a1";
    // Emptied first, so the check below proves the command wrote the summary itself.
    status.setText("");
    ASSERT_TRUE(run(listcommand::tagBySearch));
    EXPECT_TRUE(boxesTitled("Tag Complete").empty());
    // a1's 1,000 bytes join the 1,040 already tagged on b1, a2 and c2: 4 files, 2,040 bytes.
    EXPECT_EQ(status.text(),
              statusLineText("4 Files Tagged (2,040 bytes), 0 Files Deleted (0 bytes)"));
}

namespace {

// A presenter that holds every question box until the test lets it go, so
// that the test acts while a worker waits on its box.
class HeldBoxes : public MessageBoxPresenter {
public:
    // Boxes with fewer than four buttons, such as end and notice boxes, pass straight through with
    // their default; only the question boxes are held.
    uint32_t present(const MessageBoxRequest& request) override {
        if (request.buttons.size() < 4)
            return request.defaultButton;
        std::unique_lock lock(mutex_);
        // Counted and announced before waiting, so waitForBox on the test thread sees a worker
        // inside a box.
        waiting_ += 1;
        changed_.notify_all();
        // Waits at most 20 s; with no answer by then the box returns cancel, so the walk can end
        // instead of hanging the test.
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return !answers_.empty(); });
        waiting_ -= 1;
        if (answers_.empty())
            return boxbutton::cancel;
        const uint32_t answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // Returns false if no box was entered within 20 s; while a worker is still held it returns at
    // once.
    bool waitForBox() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return waiting_ > 0; });
    }
    // Queues the answer and wakes the held present call, which takes answers in the order given.
    void answer(uint32_t id) {
        std::lock_guard lock(mutex_);
        answers_.push_back(id);
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<uint32_t> answers_;
    // Number of present calls now waiting, guarded by mutex_ like the answer queue.
    int waiting_ = 0;
};

} // namespace

TEST_F(ListFixture, ASecondCommandWhileAWorkerRunsIsBusy) {
    prepare(mixedList());
    HeldBoxes held;
    setMessageBoxPresenter(&held);
    // Started directly rather than through run, so the test thread keeps going while the worker
    // walks.
    ASSERT_TRUE(startListCommand(listcommand::tagAllDeleted, work(), busyReport));
    // The worker now waits inside the first question, so a list worker is certainly running.
    ASSERT_TRUE(held.waitForBox());
    // Emptied so that only the refusals below are recorded.
    busyTexts().clear();
    // Kept to show that the refused commands leave the running worker's entry as it was.
    const uint32_t running = workerTable.listThread;
    struct Case {
        const ListCommand* command;
        const char* text;
    };
    const Case cases[] = {{&listcommand::untagAll, "Change Tags"},
                          {&listcommand::tagAllDeleted, "Change Tags"},
                          {&listcommand::removeAllDeleted, "Remove Entries"},
                          {&listcommand::removeAllTagged, "Remove Entries"},
                          {&listcommand::deleteAllNonTagged, "Delete Files"},
                          {&listcommand::tagBySearch, "Find/Tag"}};
    for (const Case& c : cases)
        EXPECT_FALSE(startListCommand(*c.command, work(), busyReport)) << c.text;
    // One busy text per refused command, in the order they were tried.
    ASSERT_EQ(busyTexts().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(busyTexts()[i], cases[i].text);
    EXPECT_EQ(workerTable.listThread.load(), running);
    // Cancel ends the walk so the worker can finish before the test returns.
    held.answer(cancel);
    EXPECT_TRUE(workerEnded());
}

TEST_F(ListFixture, AbortDuringAWalkEndsItAfterTheLineAtHand) {
    prepare(mixedList());
    HeldBoxes held;
    setMessageBoxPresenter(&held);
    ASSERT_TRUE(startListCommand(listcommand::tagAllDeleted, work(), busyReport));
    // The worker now waits on the question for c1, the first deleted line.
    ASSERT_TRUE(held.waitForBox());
    {
        CritSecGuard inside; // what Abort does
        workerTable.requestStop();
    }
    // The stop is seen only after the line at hand: yes still tags c1, and no later line is
    // offered.
    held.answer(yes);
    ASSERT_TRUE(workerEnded());
    EXPECT_TRUE(waitUntil([] { return !boxesTitled("Tag Complete").empty(); }, workerBound));
    EXPECT_EQ(shape(list.lines()), "/ G1 .a1 *b1 *c1 G2 *a2 Db2 *c2 Dd2 /");
    // "1 (of 1)": only c1 was offered before the stop.
    EXPECT_EQ(boxesTitled("Tag Complete").at(0).text, "1 (of 1) Entries Tagged");
    EXPECT_EQ(boxesTitled("Tag This Entry?").size(), 1u);
}

TEST_F(ListFixture, TaggedCountersFollowMixedOperations) {
    prepare(mixedList());
    // c1 and d2 tagged; then of b1 c1 a2 c2 d2, c1 and c2 untagged; then the
    // plain lines under ONE or one (a1, c2) tagged; then of a1 b1 a2 c2 d2,
    // a1 and a2 removed.
    ASSERT_TRUE(run(listcommand::tagAllDeleted, {yes, no, yes}));
    ASSERT_TRUE(run(listcommand::untagAll, {no, yes, no, yes, no}));
    settings.keys[0] = "one";
    ASSERT_TRUE(run(listcommand::tagBySearch, {all}));
    ASSERT_TRUE(run(listcommand::removeAllTagged, {yes, no, yes, no, no}));
    int32_t count = 0;
    int64_t bytes = 0;
    // Recounts the tagged lines and their sizes from the list itself, to show the counters kept
    // pace with all four commands.
    for (const std::string& line : list.lines())
        if (line[0] == '*') {
            count += 1;
            bytes += entryLineSize(line);
        }
    // c1, tagged and then untagged, now reads plain, not D; the tagged lines b1, c2 and d2 make 3
    // and 1,000 + 20 + 20 = 1,040.
    EXPECT_EQ(shape(list.lines()), "/ G1 *b1 .c1 G2 Db2 *c2 *d2 /");
    EXPECT_EQ(listCounters.taggedCount(), count);
    EXPECT_EQ(listCounters.taggedBytes(), bytes);
    EXPECT_EQ(status.text(), statusLineText(tagSummaryText()));
}
