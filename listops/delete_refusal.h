#pragma once
#include "platform/drive_entry.h"

#include <sys/stat.h>

// Why a delete did not remove what its line names, for the error log: the
// reason, and the errno of the step that failed (0 where none did).
struct DeleteRefusal {
    const char* reason = nullptr;
    long code = 0;
    bool refused() const { return reason != nullptr; }
};

// The error-log texts of a delete that was refused before anything changed.
namespace refusal {
inline constexpr const char* noDrive = "Delete Refused: No Such Drive";
inline constexpr const char* dotName = "Delete Refused: \".\" Or \"..\" In The Path";
inline constexpr const char* folderNotReached = "Delete Refused: Folder Not Reached Safely";
inline constexpr const char* gone = "Delete Refused: File Not Found";
inline constexpr const char* link = "Delete Refused: Symbolic Link";
inline constexpr const char* notFile = "Delete Refused: Not A Regular File";
inline constexpr const char* sizeChanged = "Delete Refused: Size Changed Since The Scan";
inline constexpr const char* dateChanged = "Delete Refused: Date Changed Since The Scan";
inline constexpr const char* notArchive = "Delete Refused: Not A Zip Archive";
inline constexpr const char* archiveChanged = "Delete Refused: Archive Changed During The Delete";
// An archive member that is not the one its line names, as the scan listed it.
inline constexpr const char* memberChanged = "Delete Refused: Member Changed Since The Scan";
inline constexpr const char* memberTwice =
    "Delete Refused: Archive Holds The Member More Than Once";
inline constexpr const char* memberGone = "Delete Refused: Member Not In The Archive";
// The unzip program could not list the archive, so the member is not known.
inline constexpr const char* archiveNotListed = "Delete Refused: Archive Not Listed";
// Another delete kept the archive's lock for longer than a delete may run,
// or the file system has no such lock.
inline constexpr const char* archiveNotLocked = "Delete Refused: Archive Not Locked";
// Abort (or the window's close) ended the delete before anything changed.
inline constexpr const char* aborted = "Delete Stopped: Aborted By User";
// The system refused to remove the file (a folder without write permission).
inline constexpr const char* notRemoved = "Delete Failed: File Not Removed";
} // namespace refusal

// The two checks every delete makes before it touches a name: the folder of
// the drive path reached as the walk reaches it (openDriveEntry), and the
// name there still a regular file, looked at without following it.
DeleteRefusal reachDriveEntry(const std::string& drivePath, DriveEntry& entry);
DeleteRefusal checkRegularFile(const DriveEntry& entry, struct stat& status);
