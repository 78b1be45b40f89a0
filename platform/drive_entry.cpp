#include "platform/drive_entry.h"

#include "platform/ascii.h"
#include "platform/drive_map.h"

#include <cerrno>
#include <string_view>
#include <vector>

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The names below the root; a fault when a name is "." or ".." or holds a
// zero byte.
DriveEntryFault namesOf(std::string_view rest, std::vector<std::string_view>& names) {
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        const std::string_view name = rest.substr(start, end - start);
        if (name == "." || name == "..")
            return DriveEntryFault::dotName;
        if (name.find('\0') != std::string_view::npos)
            return DriveEntryFault::notADrivePath;
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return DriveEntryFault::none;
}

} // namespace

DriveEntryFault openDriveEntry(const std::string& drivePath, DriveEntry& entry, int* error) {
    entry = DriveEntry{};
    int ignored = 0;
    int& code = error != nullptr ? *error : ignored;
    code = 0;
    if (drivePath.size() < 4 || drivePath[1] != ':' || drivePath[2] != '\\')
        return DriveEntryFault::notADrivePath;
    const char letter = upperAscii(drivePath[0]);
    if (letter < 'A' || letter > 'Z')
        return DriveEntryFault::notADrivePath;
    std::vector<std::string_view> names;
    if (const DriveEntryFault fault = namesOf(std::string_view(drivePath).substr(3), names);
        fault != DriveEntryFault::none)
        return fault;
    if (names.empty())
        return DriveEntryFault::notADrivePath;
    const std::optional<std::string> root = driveMap().hostRoot(letter);
    if (!root)
        return DriveEntryFault::unmappedDrive;

    // The root may be a link: the map names it, as the walk starts there.
    DirHandle folder = DirHandle::open(*root, true);
    for (std::size_t i = 0; folder.valid() && i + 1 < names.size(); ++i)
        folder = DirHandle::openChild(folder, std::string(names[i]));
    if (!folder.valid()) {
        code = errno;
        return DriveEntryFault::folderNotReached;
    }
    entry.folder = std::move(folder);
    entry.name.assign(names.back());
    return DriveEntryFault::none;
}
