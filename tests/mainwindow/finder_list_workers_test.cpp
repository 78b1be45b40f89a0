// The list workers over a full list in the real list box, with Yes To All:
// every line acted on, and the screen showing the same lines as the list once
// it has caught up. (How long they take: bench/twinsift-window-waits.)
#include "tests/mainwindow/finder_fixture.h"

#include "engine/list/list_counters.h"
#include "engine/state/worker_table.h"
#include "listops/list_workers.h"
#include "platform/message_box.h"

namespace {

// The list box holds at most this many lines.
constexpr int fullList = 32701;

void runWalk(Finder& finder, const ListCommand& command) {
    scriptMessageBoxAnswers({boxbutton::yesToAll});
    ASSERT_TRUE(startListCommand(command, ListWork{&finder, finder.listBox}, nullptr));
    ASSERT_TRUE(IApplication::current().waitFor(
        [&] {
            return workerTable.listThread == 0 && workerTable.listRunning == 0 &&
                   finder.listBox->isShownUpToDate();
        },
        120000));
}

void expectScreenShowsTheList(IListBox& list) {
    ASSERT_EQ(list.shownCount(), list.count());
    for (int i = 0; i < list.count(); ++i)
        ASSERT_EQ(list.shownText(i), list.itemText(i)) << i;
}

} // namespace

TEST_F(FinderTest, WalksOverAFullListWithYesToAll) {
    setMessageBoxPresenter(nullptr);
    workerTable.reset();
    listCounters.clearTags();
    finder->listBox->addAsLast("/****** Sorted List ******/");
    for (int i = 1; i < fullList; ++i)
        finder->listBox->addAsLast("D 4-Mar-2021 05:06:08     1,234 - C:\\DIR\\FILE" +
                                   std::to_string(i));
    const int entries = fullList - 1;

    runWalk(*finder, listcommand::tagAllDeleted);
    EXPECT_EQ(listCounters.taggedCount(), entries);
    EXPECT_EQ(listCounters.taggedBytes(), int64_t(entries) * 1234);
    EXPECT_EQ(finder->listBox->locateText("D", true, IListBox::prefix, 0), IListBox::notFound);
    expectScreenShowsTheList(*finder->listBox);

    runWalk(*finder, listcommand::untagAll);
    EXPECT_EQ(listCounters.taggedCount(), 0);
    EXPECT_EQ(listCounters.taggedBytes(), 0);
    expectScreenShowsTheList(*finder->listBox);

    runWalk(*finder, listcommand::removeAllNonTagged);
    EXPECT_EQ(finder->listBox->count(), 1);
    expectScreenShowsTheList(*finder->listBox);
    workerTable.reset();
}
