#pragma once
#include "platform/dir_handle.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct FileEntry;
struct MemberTexts;

// Opens the files of the members of a scan as the walk saw them: beneath the
// root of the member's drive, without following a link or crossing a mount
// point, and only when the path still names the same file (device and
// inode). A path replaced meanwhile, by anything, is not opened.
class MemberFiles {
public:
    // Opens the root of every mapped drive once; the members' paths are in `texts`.
    explicit MemberFiles(const MemberTexts& texts);
    // The descriptor, which the caller closes, or -1; and, when asked, what
    // the open file says of itself.
    [[nodiscard]] int open(const FileEntry& member, FileFacts* facts = nullptr) const;
    // The same for a file at a drive path ("C:\DIR\NAME").
    [[nodiscard]] int open(std::string_view drivePath, const FileIdentity& identity,
                           FileFacts* facts = nullptr) const;
    // The same without the look at what was opened (openBeneathUnlooked):
    // the caller looks (OpenFile::firstBytes) before it trusts what it reads.
    [[nodiscard]] int openUnlooked(const FileEntry& member) const;
    // The descriptors of the drives' roots, in ascending order.
    std::vector<int> descriptors() const;

private:
    // The drive's root and the names below it (joined by '/') of a drive
    // path; nullptr for a path that names no drive.
    const DirHandle* beneathRoot(std::string_view drivePath, std::string& relative) const;

    const MemberTexts& texts_;
    std::array<DirHandle, 26> roots_;
};
