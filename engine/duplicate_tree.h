#pragma once
#include "platform/dir_handle.h"

#include <cstdint>
#include <string>
#include <string_view>

// One member of a group: a file, or a ZIP member ("C:\DIR\A.ZIP->dir/x.txt").
// The chain does not own its successors by type: FileEntry::clear frees it,
// without recursion, however long it is.
struct FileEntry {
    static constexpr size_t dateTextSize = 32; // 31 characters and the end

    std::string path;
    FileEntry* next = nullptr;
    int64_t size = 0;
    uint32_t crc = 0;
    uint8_t evidence = 0; // the CRC pass's note on the member, nothing outside it
    // An archive member, whose CRC and size are the listing's. Held here, not
    // read from "->" in the path: a host file name may hold "->" itself.
    bool archiveMember = false;
    uint16_t pathTag =
        0; // a hash of the path: the same-path test reads a path only when it matches
    char dateText[dateTextSize] = {};
    // The file the walk saw (device and inode): the CRC pass reads only that
    // file, and a second path to it is no second member. Zero for archive members.
    FileIdentity identity;

    FileEntry() = default;
    FileEntry(const FileEntry&) = delete;
    FileEntry& operator=(const FileEntry&) = delete;

    void set(const std::string& path, int64_t size, const std::string& dateText, uint32_t crc,
             bool archiveMember = false);
    void set(std::string&& path, int64_t size, const std::string& dateText, uint32_t crc,
             bool archiveMember = false);

    // Attaches a new entry after the last one of the chain that starts at first.
    static FileEntry* append(FileEntry& first, const std::string& path, int64_t size,
                             const std::string& dateText, uint32_t crc);
    // Frees the entry's path and deletes every entry after it; the entry
    // itself stays, with no path.
    static void clear(FileEntry& entry);
};

struct TreeIndex;

// One group of files with the same key, and the node of a binary search tree
// of groups. The tree is not balanced: its shape is the one the inserts give,
// because the walks' stop rules depend on it.
struct GroupNode {
    // What a descent reads comes first, in one cache line.
    std::string key;
    GroupNode* less = nullptr;
    GroupNode* greater = nullptr;
    int32_t count = 0;
    FileEntry* last = nullptr;  // last member, so that appending does not walk the chain
    TreeIndex* index = nullptr; // on a root only: the insert's look-up of keys and paths
    FileEntry entries;          // the first member; the others follow it

    GroupNode() = default;
    ~GroupNode();
    GroupNode(const GroupNode&) = delete;
    GroupNode& operator=(const GroupNode&) = delete;

    // A node without members holds no group (only a root can be so).
    bool empty() const { return count == 0; }
    // Deletes both subtrees with all their nodes, frees the key and the
    // members; the node stays, empty.
    void clear();
    // Exchanges everything two roots hold (their trees, groups and look-ups).
    void swapContents(GroupNode& other);
};

// Key order, without regard to case: ASCII letters folded to lower case; in a
// key that is valid UTF-8 its characters compared, every letter with a
// simple case mapping folded; in any other key its other bytes as they are.
// The sign gives the subtree (negative: less).
int compareKeys(std::string_view a, std::string_view b);

// Inserts one file or member under its key. A key equal to a group's (without
// regard to case) joins that group unless the group already holds the same
// path (compared exactly); joining counts a duplicate. `archiveMember` marks a
// ZIP member (its crc is the listing's).
void insertFile(GroupNode& root, const std::string& key, const std::string& path, int64_t size,
                const std::string& dateText, uint32_t crc, bool archiveMember = false);

// The same, telling which group took the member (nullptr: none did).
GroupNode* insertFileInto(GroupNode& root, const std::string& key, const std::string& path,
                          int64_t size, const std::string& dateText, uint32_t crc,
                          bool archiveMember = false);
// The same, taking the path over instead of copying it (it is left empty
// only when a group took the member).
GroupNode* insertFileInto(GroupNode& root, const std::string& key, std::string&& path, int64_t size,
                          const std::string& dateText, uint32_t crc, bool archiveMember = false);

// The same for a file that no member of the tree can be (the walk knows
// each file it has inserted by its device and inode): no same-path test.
GroupNode* insertNewFile(GroupNode& root, const std::string& key, const std::string& path,
                         int64_t size, const std::string& dateText);

// Drops the insert's look-up of a tree. The walks that free members as they
// go call it first, since the look-up refers to the members' paths.
void dropTreeIndex(GroupNode& root);

// What a failed allocation does on the scan's threads: the stop text
// "/* Memory Error !!! */" and the scan's stop request. Once made, the scan's
// passes enter nothing more; beginning a scan clears it and puts a little
// memory aside that the failure gives back for the scan's last lines.
void reportMemoryFailure();
bool memoryFailed();
void clearMemoryFailure();

// The duplicate limit (SettingsHolder::stopCount) reached: the stop text
// "/* Stopped N Duplicates Found (Limit = L) */" and the scan's stop request,
// so that a list of the first duplicates does not pass for the whole.
void stopAtDuplicateLimit(int32_t duplicates, int32_t limit);

// Whether a group's members lie on more than one drive (their paths begin
// with different letters): what a cross-drive hit is.
bool membersOnSeveralDrives(const GroupNode& node);

// The two trees of a scan.
extern GroupNode fileTree; // pass 1: SortKey and MemberKey
extern GroupNode crcTree;  // the CRC pass: CrcKey
