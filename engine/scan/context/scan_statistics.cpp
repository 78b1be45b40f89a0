/*
 * Defines the single scanStats record that all scan threads share, with resets for it and for the
 * per-drive totals.
 */
#include "engine/scan/context/scan_statistics.h"

ScanStatistics scanStats;

void ScanStatistics::clearForScan() {
    // All thirteen counters are listed; a counter added to ScanStatistics stays uncleared unless
    // it is added here.
    for (auto* counter : {&dirsScanned, &filesExamined, &filesExcluded, &dirsExcluded, &zipsListed,
                          &zipMembers, &duplicates, &filesReachedTwice, &filesUnreadable,
                          &dirsUnreadable, &nonCrossHidden, &smallGroupsHidden, &largeGroupsHidden})
        counter->store(0, std::memory_order_relaxed);
}

void DriveStatistics::clear() {
    files.fill(0);
    bytes.fill(0);
}
