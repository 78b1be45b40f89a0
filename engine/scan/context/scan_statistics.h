#pragma once
#include <array>
#include <atomic>
#include <cstdint>

// What a scan counts as it goes. Written by the scan's threads (the walk and
// its archive lister, the inserts, the CRC pass, the listing), one writer at a
// time for each counter; read by the progress thread and the statistics line
// while the scan writes, hence relaxed atomics; Save and Restore Contents on
// the window's thread keep and set them when no scan runs.
struct ScanStatistics {
    std::atomic<int32_t> dirsScanned{0};
    std::atomic<int32_t> filesExamined{0};
    std::atomic<int32_t> filesExcluded{0};
    std::atomic<int32_t> dirsExcluded{0};
    std::atomic<int32_t> zipsListed{0};
    std::atomic<int32_t> zipMembers{0};
    std::atomic<int32_t> duplicates{0};
    std::atomic<int32_t> filesReachedTwice{0}; // another path to a member already found
    std::atomic<int32_t> filesUnreadable{0};   // left out: not read as the walk saw them
    std::atomic<int32_t> dirsUnreadable{0};    // not read for want of descriptors
    std::atomic<int32_t> nonCrossHidden{0};
    std::atomic<int32_t> smallGroupsHidden{0};
    std::atomic<int32_t> largeGroupsHidden{0};

    // Every counter, as a scan starts.
    void clearForScan();
};

struct DriveStatistics {
    std::array<int32_t, 26> files{}; // indexed by drive letter - 'A'
    std::array<int64_t, 26> bytes{};
    void clear();
};

extern ScanStatistics scanStats;
