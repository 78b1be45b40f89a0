#pragma once
#include "listops/delete_refusal.h"
#include "platform/drive_entry.h"

#include <cstdint>
#include <optional>
#include <string>

// What a list line says of the file it names, for the checks before a delete.
struct ListedFile {
    std::string path;                    // the drive path ("C:\DIR\NAME")
    int64_t size = 0;                    // the line's size field
    std::optional<std::string> dateText; // the line's last-write date, where it shows one
};

// Reaches the folder of a drive path the way the walk does (openDriveEntry)
// and checks the name there without following it: a regular file of the
// listed size and, where the line shows it, of the listed last-write date
// and time. A file that changed since the scan is no longer known to be a
// duplicate.
[[nodiscard]] DeleteRefusal reachListedFile(const ListedFile& file, DriveEntry& entry);

// Removes the file a line names, by its name in the folder held by handle,
// once reachListedFile has found it as listed. Returns why it did not.
[[nodiscard]] DeleteRefusal removeListedFile(const ListedFile& file);
