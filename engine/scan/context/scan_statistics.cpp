#include "engine/scan/context/scan_statistics.h"

ScanStatistics scanStats;

void ScanStatistics::clearForScan() {
    // The deleted counters run over the whole run of the program.
    for (auto* counter :
         {&dirsScanned, &filesExamined, &filesExcluded, &dirsExcluded, &zipsListed, &zipMembers,
          &duplicates, &filesReachedTwice, &filesUnreadable, &dirsUnreadable, &nonCrossHidden,
          &smallGroupsHidden, &largeGroupsHidden, &taggedCount})
        counter->store(0, std::memory_order_relaxed);
    taggedBytes.store(0, std::memory_order_relaxed);
}

void DriveStatistics::clear() {
    files.fill(0);
    bytes.fill(0);
}
