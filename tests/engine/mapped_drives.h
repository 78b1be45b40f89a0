#pragma once
#include "platform/drive_map.h"

#include <utility>
#include <vector>

// Maps the drive letters for as long as it lives, then puts the process's
// map back as it was.
class MappedDrives {
public:
    explicit MappedDrives(std::vector<DriveMapping> mappings) : old_(driveMap().mappings()) {
        driveMap().set(std::move(mappings));
    }
    ~MappedDrives() { driveMap().set(old_); }
    MappedDrives(const MappedDrives&) = delete;
    MappedDrives& operator=(const MappedDrives&) = delete;

private:
    std::vector<DriveMapping> old_;
};
