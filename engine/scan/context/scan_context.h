#pragma once
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/members/folder_handles.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "platform/window_ports.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

class FinderCore;
struct SettingsHolder;

// Where a scan writes: the main window's list, its status and statistics
// lines and its progress bar (through FinderCore), or a test's stand-ins; any
// may be missing.
struct ScanPorts {
    FinderCore* finder = nullptr;
    ListBoxPort* list = nullptr;
    TextPort* status = nullptr;
    TextPort* statistics = nullptr;

    // The main window's, as the window references stand now.
    static ScanPorts ofTheMainWindow();

    void addLine(const std::string& line) const;
    void setProgress(long current, long total) const;
    // A StatusLine (status_lines.h).
    void showStatus(const std::string& text) const;
    // The StatisticsLine; a non-zero flag calls the duplicates "Possible".
    void showStatistics(int possible) const;
};

// What the listing numbers and counts, through the whole scan: the insert
// counts the lines the groups will take, the listing what it has added.
struct ListingCounts {
    int32_t nextGroupNumber = 1;
    int32_t nextEntryNumber = 1;
    int32_t linesExpected = 1; // the progress bar's whole while the list is written
    int32_t linesAdded = 0;
    int32_t pass1Duplicates = 0; // what the walk found, for the CRC pass's bar
};

// What one scan builds and reads on its own threads, made when the scan
// begins and handed to each of its steps (the walk, the CRC pass, the
// listing): its settings, its two trees and the texts of their members, its
// phase, the listing's counts and drive totals, and where it writes. What
// other threads and windows read of a scan (its statistics, its stop request
// and text, the directory it is in) stays in the shared records
// (engine_state.h, scan_statistics.h, worker_table.h).
struct ScanContext {
    ScanContext(const SettingsHolder& settings, const ScanPorts& ports);
    ScanContext(const ScanContext&) = delete;
    ScanContext& operator=(const ScanContext&) = delete;

    const SettingsHolder& settings; // the scan's own copy (worker_settings.h)
    ScanPorts ports;
    MemberTexts texts;  // shared by both trees: the CRC pass moves members over
    GroupTree fileTree; // pass 1: SortKey and MemberKey
    GroupTree crcTree;  // the CRC pass: CrcKey
    // The walk's handles of the members' folders, for the CRC pass's opens.
    FolderHandles folderHandles;
    ListingCounts counts;
    // 1 while the walk fills the first tree, 2 in the CRC pass: the walk's
    // inserting side reads it.
    std::atomic<int16_t> phase{0};
    DriveStatistics driveTotals; // what the listing lists, per drive
    std::time_t startTime = 0;
    std::time_t endTime = 0;

    // Empties both trees and the texts of their members, and closes the
    // folders' handles.
    void clearTrees();
};
