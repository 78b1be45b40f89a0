// How long the list workers take over a full list in the real list box, with
// Yes To All: printed, not asserted (the machine's load decides the figure).
#include "finder_fixture.h"

#include "engine/scan_statistics.h"
#include "engine/worker_table.h"
#include "listops/list_workers.h"
#include "platform/message_box.h"
#include "platform/threads.h"

#include <chrono>
#include <cstdio>

namespace {

// The list box holds at most this many lines.
constexpr int fullList = 32701;

double runWalk(Finder& finder, const ListCommand& command) {
    scriptMessageBoxAnswers({boxbutton::yesToAll});
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(startListCommand(command, ListWork{&finder, finder.listBox}, nullptr));
    EXPECT_TRUE(IApplication::current().waitFor(
        [] { return workerTable.listThread == 0 && workerTable.listRunning == 0; }, 120000));
    finder.listBox->flush();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace

TEST_F(FinderTest, WalksOverAFullListWithYesToAll) {
    setMessageBoxPresenter(nullptr);
    workerTable.reset();
    scanStats.taggedCount = 0;
    scanStats.taggedBytes = 0;
    finder->listBox->addAsLast("/****** Sorted List ******/");
    for (int i = 1; i < fullList; ++i)
        finder->listBox->addAsLast("D 4-Mar-2021 05:06:08     1,234 - C:\\DIR\\FILE" +
                                   std::to_string(i));
    const int entries = fullList - 1;
    // Pauses the refresh rules make: tagging at counts below 10 and at 20k + 7;
    // untagging below 10 and at every 20th after the box.
    const int tagPauses = 9 + (entries - 27) / 20 + 1;
    const int untagPauses = 9 + (entries - 9 + 19) / 20;

    const double tag = runWalk(*finder, listcommand::tagAllDeleted);
    EXPECT_EQ(scanStats.taggedCount.load(), entries);
    const double untag = runWalk(*finder, listcommand::untagAll);
    EXPECT_EQ(scanStats.taggedCount.load(), 0);
    const double remove = runWalk(*finder, listcommand::removeAllNonTagged);
    EXPECT_EQ(finder->listBox->count(), 1);
    // What one pause of 3 ms really takes here, to tell the work from the pauses.
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i)
        sleepMs(3);
    const double pause =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / 200;
    std::printf("[ figures  ] %d lines, Yes To All: Tag All 'D'eleted %.2f s (%d pauses, %.2f s "
                "of work), Untag All %.2f s (%d pauses, %.2f s of work), Remove All Non-tagged "
                "%.2f s (no pauses); one 3 ms pause takes %.2f ms\n",
                fullList, tag, tagPauses, tag - tagPauses * pause, untag, untagPauses,
                untag - untagPauses * pause, remove, pause * 1000);
    workerTable.reset();
}
