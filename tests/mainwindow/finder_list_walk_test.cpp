// The list workers over a list in the real list box, with Yes To All: every
// entry is tagged, untagged and removed. Their figures over a full list are
// in bench/list_walk_bench.cpp.
#include "finder_fixture.h"

#include "engine/scan_statistics.h"
#include "engine/worker_table.h"
#include "listops/list_workers.h"
#include "platform/message_box.h"

namespace {

// Long enough to pass the refresh rules' first pauses (counts below 10, then
// every 20th).
constexpr int listLines = 301;

void runWalk(Finder& finder, const ListCommand& command) {
    scriptMessageBoxAnswers({boxbutton::yesToAll});
    EXPECT_TRUE(startListCommand(command, ListWork{&finder, finder.listBox}, nullptr));
    EXPECT_TRUE(IApplication::current().waitFor(
        [] { return workerTable.listThread == 0 && workerTable.listRunning == 0; }, 120000));
    finder.listBox->flush();
}

} // namespace

TEST_F(FinderTest, WalksOverAListWithYesToAll) {
    setMessageBoxPresenter(nullptr);
    workerTable.reset();
    scanStats.taggedCount = 0;
    scanStats.taggedBytes = 0;
    finder->listBox->addAsLast("/****** Sorted List ******/");
    for (int i = 1; i < listLines; ++i)
        finder->listBox->addAsLast("D 4-Mar-2021 05:06:08     1,234 - C:\\DIR\\FILE" +
                                   std::to_string(i));
    const int entries = listLines - 1;

    runWalk(*finder, listcommand::tagAllDeleted);
    EXPECT_EQ(scanStats.taggedCount.load(), entries);
    runWalk(*finder, listcommand::untagAll);
    EXPECT_EQ(scanStats.taggedCount.load(), 0);
    runWalk(*finder, listcommand::removeAllNonTagged);
    EXPECT_EQ(finder->listBox->count(), 1);
    workerTable.reset();
}
