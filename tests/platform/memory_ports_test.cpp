#include "platform/memory_ports.h"

#include "platform/threads.h"
#include "tests/wait_until.h"

#include <gmock/gmock.h>

#include <set>

using ::testing::ElementsAre;

TEST(MemoryListBox, KeepsLinesAndTheSelectionWithTheirText) {
    MemoryListBox box;
    EXPECT_EQ(box.addAsLast("a"), 0);
    EXPECT_EQ(box.addAsLast("c"), 1);
    box.insertAt(1, "b");
    box.insertAt(99, "d"); // past the end: appended
    box.insertAt(-1, "e");
    EXPECT_THAT(box.lines(), ElementsAre("a", "b", "c", "d", "e"));
    EXPECT_EQ(box.itemText(5), "");
    EXPECT_EQ(box.itemText(-1), "");

    box.select(2); // "c"
    box.insertAt(0, "top");
    EXPECT_EQ(box.itemText(box.selection()), "c");
    box.remove(0);
    EXPECT_EQ(box.itemText(box.selection()), "c");
    box.remove(4);
    EXPECT_EQ(box.itemText(box.selection()), "c");
    box.setItemText(2, "C");
    box.setItemText(40, "ignored");
    EXPECT_THAT(box.lines(), ElementsAre("a", "b", "C", "d"));
    box.remove(2);
    EXPECT_EQ(box.selection(), -1);
    box.select(7);
    EXPECT_EQ(box.selection(), -1);
    box.select(0);
    box.removeAll();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.selection(), -1);
}

TEST(MemoryListBox, CountsUpdatesAndRefreshes) {
    MemoryListBox box;
    EXPECT_TRUE(box.updatesEnabled());
    box.enableUpdate(false);
    box.enableUpdate(false);
    EXPECT_FALSE(box.updatesEnabled());
    box.enableUpdate(true);
    box.refresh();
    box.refresh();
    EXPECT_EQ(box.updateOffCount(), 1);
    EXPECT_EQ(box.refreshCount(), 2);
}

TEST(MemoryListBox, ManyWritersLoseNoLine) {
    MemoryListBox box;
    constexpr int threads = 4, lines = 2000;
    std::atomic<int> finished{0};
    std::mutex indexMutex;
    std::set<int> indices;
    for (int t = 0; t < threads; ++t) {
        (void)startThread(
            [&, t] {
                for (int i = 0; i < lines; ++i) {
                    const int index = box.addAsLast(std::to_string(t) + ":" + std::to_string(i));
                    std::lock_guard lock(indexMutex);
                    indices.insert(index);
                }
                ++finished;
            },
            64 * 1024);
    }
    // 10 s: the other threads need milliseconds.
    waitUntil([&] { return finished == threads; }, std::chrono::seconds(10));
    ASSERT_EQ(finished.load(), threads);
    EXPECT_EQ(box.count(), threads * lines);
    EXPECT_EQ(indices.size(), std::size_t(threads * lines)); // every index handed out once
}

TEST(MemoryText, KeepsTheLastTextAndTheHistory) {
    MemoryText t;
    EXPECT_EQ(t.text(), "");
    t.setText("one");
    t.setText("two");
    EXPECT_EQ(t.text(), "two");
    EXPECT_THAT(t.history(), ElementsAre("one", "two"));
    EXPECT_EQ(t.setCount(), 2);
}

TEST(MemoryProgress, RecordsMovesWithinItsTicks) {
    MemoryProgress p;
    EXPECT_EQ(p.numberOfTicks(), 33);
    p.moveArmToTick(16);
    p.moveArmToTick(40);
    p.moveArmToTick(-3);
    EXPECT_THAT(p.moves(), ElementsAre(16, 32, 0));
    EXPECT_EQ(p.moveCount(), 3);
    EXPECT_EQ(p.armTickOffset(), 0);
    MemoryProgress small(5);
    small.moveArmToTick(9);
    EXPECT_EQ(small.armTickOffset(), 4);
}
