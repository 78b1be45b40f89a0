#pragma once
#include "engine/scan/tree/folder_table.h"
#include "engine/scan/tree/text_arena.h"
#include "engine/scan/tree/tree_pool.h"
#include "platform/dir_handle.h"
#include "platform/file_attributes.h"

#include <cstddef>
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
