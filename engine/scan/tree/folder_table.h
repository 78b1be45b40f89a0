#pragma once
#include "engine/scan/tree/text_arena.h"

#include <cstdint>
#include <string_view>

// The folders the members of a scan are in, each kept once: what a member's
// path has before its own name, "C:\DIR\SUB\" for a file, "C:\DIR\A.ZIP->"
// for an archive's member. A member keeps its folder's number and its name,
// and its path is the two together.
//
// Only one thread adds folders; a number, once handed out, names the same
// text for every thread until the table is cleared.
class FolderTable {
public:
    using Index = TextArena::Place;
    // The empty folder: a path that is only a name, or no path at all.
    static constexpr Index none = TextArena::none;

    // The number of a folder, added when it is not one of the last two
    // added: the walk hands over the files of one directory after another,
    // and an archive's members come between two files of its directory.
    // Throws std::bad_alloc when the folder cannot be kept.
    Index folderOf(std::string_view text);
    std::string_view text(Index folder) const { return texts_.text(folder); }
    void clear();

private:
    TextArena texts_;
    Index last_ = none;
    Index beforeLast_ = none;
};
