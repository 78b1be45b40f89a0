#pragma once
#include "engine/scan/tree/folder_table.h"
#include "platform/dir_handle.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class FolderHandles;
struct FileEntry;
struct MemberTexts;

// Opens the files of the members of a scan as the walk saw them: beneath the
// root of the member's drive, without following a link or crossing a mount
// point, and only when the path still names the same file (device and
// inode). A path replaced meanwhile, by anything, is not opened. A member
// whose folder the walk's handle holds is opened by its name in it, and only
// while the folder's path from the drive's root still leads to that handle
// (looked at once per folder): else it is not opened either.
class MemberFiles {
public:
    // Opens the root of every mapped drive once; the members' paths are in
    // `texts`, and their folders' handles, where kept, in `folders`.
    explicit MemberFiles(const MemberTexts& texts, const FolderHandles* folders = nullptr);
    // The descriptor, which the caller closes, or -1; and, when asked, what
    // the open file says of itself.
    [[nodiscard]] int open(const FileEntry& member, FileFacts* facts = nullptr) const;
    // The same for a file at a drive path ("C:\DIR\NAME").
    [[nodiscard]] int open(std::string_view drivePath, const FileIdentity& identity,
                           FileFacts* facts = nullptr) const;
    // The same without the look at what was opened (openBeneathUnlooked):
    // the caller looks (OpenFile::firstBytes) before it trusts what it reads.
    [[nodiscard]] int openUnlooked(const FileEntry& member) const;
    // The descriptors of the drives' roots and of the folders' handles, in
    // ascending order: what a thread with a table of its own must keep.
    std::vector<int> descriptors() const;

private:
    // The drive's root and the names below it (joined by '/') of a drive
    // path; nullptr for a path that names no drive.
    const DirHandle* beneathRoot(std::string_view drivePath, std::string& relative) const;
    // The handle of the member's folder, or nullptr: it is then opened by
    // its path. `named` false: the folder's path leads elsewhere now.
    const DirHandle* folderOf(const FileEntry& member, bool& named) const;
    // Whether the path of `folder` leads beneath its drive's root to `handle`.
    bool leadsTo(FolderTable::Index folder, const DirHandle& handle) const;

    const MemberTexts& texts_;
    const FolderHandles* folders_;
    std::array<DirHandle, 26> roots_;
};
