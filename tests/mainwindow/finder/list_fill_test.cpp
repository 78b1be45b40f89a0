// A worker fills the result list of the shown main window, as the scan's
// listing does; the figures are printed for the record, the test checks what
// arrives.
#include "tests/mainwindow/finder_fixture.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int lineCount = 32000;

// Builds line i in the listing's layout: the size i*7 is right-aligned in nine columns, and the
// folder number i%1000 and file number i are zero-padded. For example, i=15999 gives size 111993,
// DIR0999 and FILE15999.TXT.
std::string entryLine(int i) {
    char text[128];
    std::snprintf(text, sizeof text, "   %9d 25-Dec-1998 12:34:56   C:\\DIR%04d\\FILE%05d.TXT",
                  i * 7, i % 1000, i);
    return text;
}

struct Fill {
    double workerSeconds = 0; // until the worker's last call returned
    double shownSeconds = 0;  // until the screen shows every line
};

Fill fillFromWorker(Finder& finder, bool updatesOff) {
    using Clock = std::chrono::steady_clock;
    IListBox& list = *finder.listBox;
    Fill fill;
    const auto start = Clock::now();
    // The worker writes this flag and the waiting thread reads it, so it is atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        if (updatesOff) {
            list.enableUpdate(false);
        }
        for (int i = 0; i < lineCount; ++i) {
            list.addAsLast(entryLine(i));
        }
        if (updatesOff) {
            list.enableUpdate(true);
            list.refresh();
        }
        // This is set before done and read only after join, so the calling thread sees the final
        // value.
        fill.workerSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        done = true;
    });
    // Waits up to 60000 ms for two things: the worker must have finished and the screen must show
    // all 32000 lines. This makes shownSeconds cover the display catching up with the worker.
    const bool shown = IApplication::current().waitFor(
        [&] { return done && list.shownCount() == lineCount; }, 60000);
    fill.shownSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The thread must be joined before it is destroyed, because destroying a still-joinable
    // std::thread terminates the program.
    worker.join();
    EXPECT_TRUE(shown);
    return fill;
}

TEST_F(FinderTest, AWorkerFillsTheShownListInOrder) {
    finder->sizeTo({640, 390});
    // Runs the fill twice: first with updates switched off around the loop, then with them left
    // on.
    for (bool updatesOff : {true, false}) {
        // Empties the list so the second pass also starts from zero lines and the count check
        // holds.
        finder->listBox->removeAll();
        const Fill fill = fillFromWorker(*finder, updatesOff);
        std::printf("[ figure   ] %d lines from a worker, updates %s: worker done %.3f s, "
                    "on screen %.3f s\n",
                    lineCount, updatesOff ? "off" : "on", fill.workerSeconds, fill.shownSeconds);
        ASSERT_EQ(finder->listBox->count(), lineCount);
        // Samples the first, second, a middle and the last line rather than all 32000.
        for (int i : {0, 1, 15999, lineCount - 1}) {
            EXPECT_EQ(finder->listBox->shownText(i), entryLine(i));
        }
        EXPECT_TRUE(finder->listBox->isUpdateEnabled());
    }
}

TEST_F(FinderTest, WorkerReadsSeeTheirWritesWhileTheScreenFollows) {
    std::thread worker([&] {
        IListBox& list = *finder->listBox;
        for (int i = 0; i < 2000; ++i) {
            list.addAsLast(i % 2 ? "* tagged" : "  plain");
            // A list worker's read right after a write sees it.
            ASSERT_EQ(list.count(), i + 1);
        }
        int found = 0;
        int hits = 0;
        int last = 0;
        // Each hit is rewritten so it no longer starts with "*". The found > last check ends the
        // loop if a search ever returns a position at or before the previous hit, so the loop
        // cannot cycle.
        while ((found = list.locateText("*", true, IListBox::prefix, last)) != IListBox::notFound &&
               found > last) {
            list.setItemText(found, " untagged");
            last = found;
            ++hits;
        }
        // Every odd index was tagged, which is 1000 of the 2000 lines.
        EXPECT_EQ(hits, 1000);
        EXPECT_EQ(list.locateText("*", true, IListBox::prefix, 0), IListBox::notFound);
    });
    worker.join();
    ASSERT_TRUE(IApplication::current().waitFor(
        [&] { return finder->listBox->shownCount() == 2000; }, 10000));
    finder->listBox->flush();
    EXPECT_EQ(finder->listBox->shownText(1), " untagged");
}

} // namespace
