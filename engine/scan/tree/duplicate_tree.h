#pragma once
#include "engine/scan/tree/folder_table.h"
#include "engine/scan/tree/sort_key.h"
#include "engine/scan/tree/text_arena.h"
#include "engine/scan/tree/tree_pool.h"
#include "platform/dir_handle.h"
#include "platform/file_attributes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where the members of a scan keep their paths: the folders, each once, and
// the names (and the dates given as text). Both trees of a scan share them,
// since a member moves from one tree to the other as its numbers.
struct MemberTexts {
    FolderTable folders;
    TextArena names;

    void clear() {
        folders.clear();
        names.clear();
    }
};

// One member of a group: a file, or a ZIP member ("C:\DIR\A.ZIP->dir/x.txt").
// Its path is its folder's text and its name, kept once for the scan in its
// MemberTexts; the member holds their numbers, and reads them there. The chain
// does not own its successors by type: FileEntry::clear frees it, without
// recursion, however long it is. A member copies as its facts: copying keeps
// the same folder and name.
struct FileEntry {
    static constexpr size_t dateTextSize = 32; // 31 characters and the end

    FileEntry* next = nullptr;
    int64_t size = 0;
    // The file the walk saw (device and inode): the CRC pass reads only that
    // file, and a second path to it is no second member. Zero for archive members.
    FileIdentity identity;
    FolderTable::Index folder = FolderTable::none;
    TextArena::Place name = TextArena::none;
    uint32_t crc = 0;
    // The walk's date, packed as it was found and written out only when
    // listed; or, with dateIsText, the place in the names of a date text
    // (an archive member's, or one given as text).
    uint32_t date = 0;
    uint8_t evidence = 0; // the CRC pass's note on the member, nothing outside it
    // An archive member, whose CRC and size are the listing's. Held here, not
    // read from "->" in the path: a host file name may hold "->" itself.
    bool archiveMember = false;
    bool dateIsText = false;
    // The digest of the file's size and times (FileFacts::digest) as the
    // walk saw them, which every read of the CRC pass must find again; 0 for
    // a member the walk did not stamp, whose first read then sets it. Takes
    // room the fields above leave.
    uint32_t readStamp = 0;

    // Made in the trees' pool (tree_pool.h), like the nodes.
    static void* operator new(size_t bytes) { return treePool::makeRoom(bytes); }
    static void operator delete(void* entry, size_t bytes) noexcept {
        treePool::freeRoom(entry, bytes);
    }

    std::string path(const MemberTexts& texts) const;
    void appendPath(const MemberTexts& texts, std::string& text) const;
    bool hasPath(const MemberTexts& texts, std::string_view path) const;
    bool samePath(const MemberTexts& texts, const FileEntry& other) const;
    // The path's first byte (its drive letter), or '\0' for no path.
    char pathStart(const MemberTexts& texts) const;
    // The DateText, at most 31 characters.
    std::string dateText(const MemberTexts& texts) const;

    // Attaches a new entry after the last one of the chain that starts at first.
    static FileEntry* append(MemberTexts& texts, FileEntry& first, std::string_view path,
                             int64_t size, std::string_view dateText, uint32_t crc);
    // Frees the entry's path and deletes every entry after it; the entry
    // itself stays, with no path.
    static void clear(FileEntry& entry);

    // A member's facts, its texts kept in `texts`: from its whole path and
    // its date text (crc given, for an archive member the listing's)...
    static FileEntry of(MemberTexts& texts, std::string_view path, int64_t size,
                        std::string_view dateText, uint32_t crc, bool archiveMember);
    // ...or from what the walk found of a file in `folder` ("C:\DIR\"): its
    // date kept as found and `stamp` as its readStamp.
    static FileEntry found(MemberTexts& texts, std::string_view folder, std::string_view name,
                           int64_t size, const FileDateTime& date, const FileIdentity& identity,
                           uint32_t stamp);
};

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
