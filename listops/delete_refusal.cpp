/*
 * Maps the faults of opening a drive path to delete refusals, and checks that a reached name is
 * itself a regular file, never what a link there points to.
 */
#include "listops/delete_refusal.h"

#include <cerrno>
#include <fcntl.h>

DeleteRefusal reachDriveEntry(const std::string& drivePath, DriveEntry& entry) {
    int error = 0;
    switch (openDriveEntry(drivePath, entry, &error)) {
    case DriveEntryFault::none:
        return {};
    case DriveEntryFault::notADrivePath:
    case DriveEntryFault::unmappedDrive:
        return {refusal::noDrive, 0};
    case DriveEntryFault::dotName:
        return {refusal::dotName, 0};
    case DriveEntryFault::folderNotReached:
        break;
    }
    // Only an unreached folder gets here: ENOENT reads as gone, any other error as not reached,
    // with its errno.
    return {error == ENOENT ? refusal::gone : refusal::folderNotReached, error};
}

DeleteRefusal checkRegularFile(const DriveEntry& entry, struct stat& status) {
    // Links are not followed, so a link at the name is refused as one; `status` is left filled for
    // the caller.
    if (::fstatat(entry.folder.fd(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {refusal::gone, errno};
    if (S_ISLNK(status.st_mode))
        return {refusal::link, 0};
    if (!S_ISREG(status.st_mode))
        return {refusal::notFile, 0};
    return {};
}
