#include "engine/profile/settings_holder.h"
#include "engine/scan/context/group_inserts.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/scan/tree/group_linker.h"
#include "engine/state/worker_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

size_t walkHelpersInTable() {
    size_t count = 0;
    for (const auto& slot : workerTable.walkReadAheadThreads)
        count += slot.load() != 0 ? 1 : 0;
    return count;
}

// The linking thread takes a slot of the worker table while it runs, so that
// a change of priority during the walk reaches it, and gives it back when it
// ends; every group it was handed is linked by then.
TEST(GroupLinker, ItsThreadIsInTheWorkerTableWhileItRunsAndLinksEverythingByItsEnd) {
    workerTable.clearAll();
    SettingsHolder settings;
    settings.sameSize = 1;
    ScanContext scan{settings, {}};
    GroupTree& tree = scan.fileTree;
    {
        GroupLinker linker(tree);
        ASSERT_EQ(tree.linker, &linker);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (walkHelpersInTable() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(walkHelpersInTable(), 1u);
        for (int i = 0; i < 1000; ++i)
            insertFile(scan, tree, "k" + std::to_string(i * 7919 % 1000),
                       "C:\\F" + std::to_string(i), 1, " 1-Jan-2020 00:00:00", 0);
    }
    EXPECT_EQ(tree.linker, nullptr);
    EXPECT_EQ(walkHelpersInTable(), 0u);
    size_t groups = 0;
    std::vector<const GroupNode*> stack{&tree};
    while (!stack.empty()) {
        const GroupNode* node = stack.back();
        stack.pop_back();
        ++groups;
        for (const GroupNode* child : {node->less, node->greater})
            if (child != nullptr)
                stack.push_back(child);
    }
    EXPECT_EQ(groups, 1000u);
}

} // namespace
