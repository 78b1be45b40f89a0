#pragma once
#include "platform/drive_map.h"

#include <cstdint>
#include <optional>
#include <string>

// What the start tells the user of the drive map's notes (a map that could
// not be read, lines that map no drive, drives whose folder cannot be
// opened): one box for all of them, and an entry in TWINSIFT.ERR for each.
struct DriveMapBox {
    std::string title;
    std::string text;
    uint32_t icon = 0; // boxicon:: value
};

// Nothing when the map has nothing to say.
std::optional<DriveMapBox> driveMapBox(const DriveMap& map);
void logDriveMapNotes(const DriveMap& map);
