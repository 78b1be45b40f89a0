#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct GroupNode;
struct GroupTree;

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
class GroupLinker {
public:
    explicit GroupLinker(GroupTree& tree);
    ~GroupLinker();
    GroupLinker(const GroupLinker&) = delete;
    GroupLinker& operator=(const GroupLinker&) = delete;

    // On the inserting side: makes room for one more group, so that post
    // cannot fail. May throw std::bad_alloc; nothing is lost then.
    void reserveOne();
    // A group made (and in the look-up) but not yet linked.
    void post(GroupNode* node);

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
