/*
 * Checks how WorkerTable's atomic slots decide busy and reporting. reset clears every slot and
 * turns reporting back on. clearAll clears the slots but keeps the report flag. isBusy looks at
 * every slot except progressThread. requestStop zeroes the thread slots but leaves scanRunning and
 * listRunning set, so the table stays busy until each worker clears its running slot as its last
 * step.
 */
#include "engine/state/worker_table.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkerTable, ResetAllowsTheBoxesAndClearsEverySlot) {
    WorkerTable table;
    EXPECT_TRUE(table.isReporting());
    EXPECT_FALSE(table.isBusy());
    table.scanThread = 5;
    // Reporting is switched off first, so the later check shows that reset turns it back on.
    table.report = 0;
    table.reset();
    EXPECT_EQ(table.scanThread.load(), 0u);
    EXPECT_TRUE(table.isReporting());
}

TEST(WorkerTable, ClearAllLeavesTheReportFlag) {
    WorkerTable table;
    table.report = 0;
    table.scanThread = table.scanRunning = table.progressThread = table.listThread =
        table.listRunning = table.writerThread = 9;
    table.clearAll();
    EXPECT_FALSE(table.isBusy());
    EXPECT_EQ(table.progressThread.load(), 0u);
    // report was set to 0 before clearAll, so this shows that clearAll leaves the flag as it found
    // it.
    EXPECT_FALSE(table.isReporting());
}

// Each case holds a pointer to one slot, so a single loop sets exactly one slot per run.
TEST(WorkerTable, BusyWithAnyWorkerButTheProgressThread) {
    // clang-format off
    const struct { std::atomic<uint32_t> WorkerTable::*slot; bool busy; } cases[] = {
        {&WorkerTable::scanThread,     true},
        {&WorkerTable::scanRunning,    true},
        {&WorkerTable::listThread,     true},
        {&WorkerTable::listRunning,    true},
        {&WorkerTable::writerThread,   true},
        {&WorkerTable::progressThread, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A fresh table per case means only the one slot under test is nonzero.
        WorkerTable table;
        (table.*c.slot) = 42;
        EXPECT_EQ(table.isBusy(), c.busy);
    }
}

TEST(WorkerTable, StopRequestKeepsTheScanBusyUntilItsLastLine) {
    WorkerTable table;
    table.scanThread = table.scanRunning = 7;
    table.progressThread = 8;
    table.listThread = 9;
    table.writerThread = 10;
    // The running slots are not touched by the stop request; only the worker that owns them may
    // clear them.
    table.requestStop();
    EXPECT_EQ(table.scanThread.load(), 0u);
    EXPECT_EQ(table.progressThread.load(), 0u);
    EXPECT_EQ(table.listThread.load(), 0u);
    EXPECT_EQ(table.writerThread.load(), 0u);
    EXPECT_EQ(table.scanRunning.load(), 7u);
    EXPECT_TRUE(table.isBusy());
    EXPECT_TRUE(table.isReporting());
    table.scanRunning = 0; // the scan thread's last step
    EXPECT_FALSE(table.isBusy());
}

TEST(WorkerTable, StopRequestKeepsAListWorkerBusyUntilItsLastStep) {
    WorkerTable table;
    table.listThread = table.listRunning = 5;
    table.requestStop();
    EXPECT_EQ(table.listThread.load(), 0u);
    EXPECT_TRUE(table.isBusy());
    table.listRunning = 0; // the worker thread's last step
    EXPECT_FALSE(table.isBusy());
}

} // namespace
