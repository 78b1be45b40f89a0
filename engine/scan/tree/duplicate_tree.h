#pragma once
#include "engine/scan/tree/file_entry.h"
#include "engine/scan/tree/sort_key.h"
#include "engine/scan/tree/text_arena.h"
#include "engine/scan/tree/tree_pool.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TreeIndex;
struct GroupNode;

// What an insert hands its new groups to while a tree has a linker
// (group_linker.h), which hangs them in the tree on a thread of its own.
class NewGroupPost {
public:
    // On the inserting side: makes room for one more group, so that post
    // cannot fail. May throw std::bad_alloc; nothing is lost then.
    virtual void reserveOne() = 0;
    // A group made (and in the look-up) but not yet linked.
    virtual void post(GroupNode* node) = 0;

protected:
    ~NewGroupPost() = default;
};

// One group of files with the same key, and the node of a binary search tree
// of groups. The tree is not balanced: its shape is the one the inserts give,
// because the walks' stop rules depend on it.
struct GroupNode {
    // What a descent reads comes first, in one cache line.
    std::string_view key; // kept by the tree
    GroupNode* less = nullptr;
    GroupNode* greater = nullptr;
    FileEntry* last = nullptr; // last member, so that appending does not walk the chain
    int32_t count = 0;
    FileEntry entries; // the first member; the others follow it

    GroupNode() = default;
    ~GroupNode();
    static void* operator new(size_t bytes) { return treePool::makeRoom(bytes); }
    static void operator delete(void* node, size_t bytes) noexcept {
        treePool::freeRoom(node, bytes);
    }
    GroupNode(const GroupNode&) = delete;
    GroupNode& operator=(const GroupNode&) = delete;

    // A node without members holds no group (only a root can be so).
    bool empty() const { return count == 0; }
    // Deletes both subtrees with all their nodes and the members; the node
    // stays, empty.
    void clear();
};

// A tree of groups: its root node, and what the tree keeps beside its nodes
// (the insert's look-up, the text of the keys).
struct GroupTree : GroupNode {
    TreeIndex* index = nullptr;
    TextArena keys;
    // While set, the tree's new groups are linked by it (group_linker.h).
    NewGroupPost* linker = nullptr;

    GroupTree() = default;
    ~GroupTree();
    // A tree is larger than a node and made as anything else.
    static void* operator new(size_t bytes) { return ::operator new(bytes); }
    static void operator delete(void* tree) noexcept { ::operator delete(tree); }

    // Empties the tree: nodes, members, look-up and keys.
    void clear();
    // Exchanges everything two trees hold.
    void swapContents(GroupTree& other);
};

// Where a member went under its key (placeMember).
struct Placed {
    GroupNode* group = nullptr; // nullptr: its group holds the same path already
    bool joined = false;        // it joined a group that had the key: a duplicate
};

// Puts a member under its key into a tree: into the group whose key is equal
// (without regard to case) unless that group already holds the same path
// (compared exactly; `pathIsNew` spares the test for a file no member can
// be), else into a new group. `keyHash` is foldedKeyHash(key). Throws
// std::bad_alloc, having placed nothing, when memory runs out. The scan's
// inserts (group_inserts.h) count what it places.
Placed placeMember(GroupTree& root, const MemberTexts& texts, std::string_view key,
                   uint64_t keyHash, const FileEntry& member, bool pathIsNew);

// Brings what an insert under a key of this hash reads into the cache, ahead
// of the insert, one step a call: the look-up's slot, then the group's node,
// then its key and its last member. Each step reads what the one before
// brought in, so a caller asks for them a few inserts apart, in this order.
enum class GroupPrefetch : uint8_t { slot, node, keyAndLastMember };
void prefetchGroupOf(const GroupTree& root, uint64_t keyHash, GroupPrefetch step);

// Hangs a group made by an insert where descending from the root puts it
// among the groups linked before it; the tree's linker calls it, in the
// order the groups were made.
void linkNewGroup(GroupTree& root, GroupNode& node);

// Drops the insert's look-up of a tree. The walks that free members as they
// go call it first, since the look-up refers to the members.
void dropTreeIndex(GroupTree& root);

// Whether a group's members lie on more than one drive (their paths begin
// with different letters): what a cross-drive hit is.
bool membersOnSeveralDrives(const MemberTexts& texts, const GroupNode& node);
