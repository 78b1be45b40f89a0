#pragma once
#include "engine/scan/tree/duplicate_tree.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Links the new groups of a tree into it on a thread of its own, in the
// order they were made, while the inserting thread goes on with the next
// files. The descent to a new group's place is the largest part of an
// insert, and nothing else an insert does reads the tree's links: a group is
// found through the tree's look-up, its members are appended there. The
// shape is the one that linking each group as it is made gives.
//
// While it lives, the tree's inserts hand their new groups to it; only the
// inserting thread inserts, and nothing walks the tree. When it ends, every
// group it was handed is linked. Without a thread of its own, each group is
// linked as it is made.
class GroupLinker final : public NewGroupPost {
public:
    explicit GroupLinker(GroupTree& tree);
    ~GroupLinker();
    GroupLinker(const GroupLinker&) = delete;
    GroupLinker& operator=(const GroupLinker&) = delete;

    void reserveOne() override;
    void post(GroupNode* node) override;

private:
    static constexpr size_t groupsPerHandOver = 256;

    void handOver();
    void run();

    GroupTree& tree_;
    std::vector<GroupNode*> pending_; // the inserting side's, not yet handed over
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<GroupNode*> queued_; // handed over, oldest first
    bool closed_ = false;
    std::thread thread_;
};
