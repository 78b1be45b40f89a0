#include "engine/scan/tree/group_linker.h"

#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/worker_table.h"

#include <system_error>

GroupLinker::GroupLinker(GroupTree& tree) : tree_(tree) {
    pending_.reserve(groupsPerHandOver);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return; // no thread: the tree links each group as it is made
    }
    tree_.linker = this;
}

GroupLinker::~GroupLinker() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        // What is pending goes last; a failed allocation here would lose
        // groups that are in the look-up, so they are linked here instead.
        try {
            queued_.insert(queued_.end(), pending_.begin(), pending_.end());
            pending_.clear();
        } catch (const std::bad_alloc&) {
        }
        closed_ = true;
    }
    changed_.notify_all();
    thread_.join();
    for (GroupNode* node : pending_)
        linkNewGroup(tree_, *node);
    tree_.linker = nullptr;
}

void GroupLinker::reserveOne() {
    if (pending_.size() < pending_.capacity())
        return;
    if (pending_.size() >= groupsPerHandOver)
        handOver();
    pending_.reserve(groupsPerHandOver);
}

void GroupLinker::post(GroupNode* node) {
    pending_.push_back(node); // room made by reserveOne: no allocation
}

void GroupLinker::handOver() {
    {
        std::lock_guard lock(mutex_);
        if (queued_.empty())
            queued_.swap(pending_);
        else
            queued_.insert(queued_.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    changed_.notify_all();
}

void GroupLinker::run() {
    const WalkHelperSlot registered;
    std::vector<GroupNode*> linking;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queued_.empty() || closed_; });
            if (queued_.empty())
                return;
            linking.swap(queued_);
        }
        for (GroupNode* node : linking)
            linkNewGroup(tree_, *node);
        linking.clear();
    }
}
