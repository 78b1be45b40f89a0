#pragma once
#include <cstdint>

struct DriveStatistics;
struct ScanContext;
struct ScanPorts;

// The list box holds at most 32,767 lines; the listings stop adding groups
// and entries at these counts so that the scan's closing lines still fit.
inline constexpr int32_t listLimitGroups = 32701;
inline constexpr int32_t listLimitCrcGroups = 32702;

// Writes the groups of the scan's fileTree (no CRC pass) in descending key
// order, with the CRC column computed now when showCrc is on. The groups'
// members are freed as they are written.
void listGroups(ScanContext& scan);
// Writes the groups of the scan's crcTree; every entry carries its stored CRC.
void listCrcGroups(ScanContext& scan);
// One line per drive letter with listed entries.
void listDriveTotals(const ScanPorts& ports, const DriveStatistics& statistics);
