#pragma once
#include <cstdint>

struct GroupTree;
struct DriveStatistics;

// The list box holds at most 32,767 lines; the listings stop adding groups
// and entries at these counts so that the scan's closing lines still fit.
inline constexpr int32_t listLimitGroups = 32701;
inline constexpr int32_t listLimitCrcGroups = 32702;

// Writes the groups of fileTree (no CRC pass) in descending key order, with
// the CRC column computed now when showCrc is on.
void listGroups(GroupTree& root);
// Writes the groups of crcTree; every entry carries its stored CRC.
void listCrcGroups(GroupTree& root);
// One line per drive letter with listed entries.
void listDriveTotals(const DriveStatistics& statistics);
