#pragma once
#include "platform/dir_handle.h"

#include <string>

// A name on a drive, reached the way the walk reaches it, for whatever acts
// on a path of the list: the drive letter must be one the map maps, and the
// folder that holds the name is opened beneath the drive's root one name at
// a time, never through a symbolic link and never into another mount. The
// folder is then held by its handle, so a folder renamed or swapped for a
// link afterwards cannot lead the caller anywhere else. The last name is
// left for the caller to look at on that handle, without following it.
struct DriveEntry {
    DirHandle folder; // the folder that holds the name
    std::string name; // the last name of the path, in that folder
};

enum class DriveEntryFault {
    none,
    notADrivePath,   // no letter, colon and backslash, or no name
    dotName,         // a "." or ".." among the names: it would climb or stay put
    unmappedDrive,   // the letter names no drive of the map
    folderNotReached // a folder is missing, a symbolic link, another mount or unreadable
};

// Opens the folder of "C:\DIR\NAME" (backslashes or slashes between the
// names; an empty name between two is skipped). On a fault `entry` is left
// invalid and `error`, when given, holds the errno of the step that failed
// (0 where no system call failed). Depth is no limit: a path longer than the
// host's path limit is reached like any other.
DriveEntryFault openDriveEntry(const std::string& drivePath, DriveEntry& entry,
                               int* error = nullptr);
