#pragma once
#include "platform/window_ports.h"

#include <functional>
#include <string>

// What the two scan benchmarks share: the command line, the settings and the
// drive map taken as the program takes them, the moments of the phases, and
// one whole scan with its report.
//
//   twinsift-scan [--profile FILE] [--set KEY=VALUE]... [--drive LETTER=DIR]...
//                 [--abort-after SECONDS]
//
// The settings: every key's default, then the [Twinsift] section of FILE,
// then each --set over it. The drive map: the program directory's Drives.Map
// (or the mounted disks when there is none; what the map cannot use is said
// on stderr and in TWINSIFT.ERR, as the program's start does); --drive
// replaces it. The list's final lines go to
// stdout, one per line, as the list holds them; the time of each phase and
// the peak memory go to stderr.

// Reads the command line, fills settingsHolder and the drive map; on bad
// arguments or when no drive is selected it says why and ends the program.
void prepareScan(int argc, char** argv, const char* program);

// The phases as the list and the status line show them. The list and status
// line that the scan writes through call these with every text.
void noteListLine(const std::string& text);
void noteStatusText(const std::string& text);

// The window references the scan writes through. The list and the status
// line must pass their texts to the two notes above.
struct ScanPorts {
    ListBoxPort* list = nullptr;
    TextPort* status = nullptr;
    TextPort* statistics = nullptr;
    ProgressPort* progress = nullptr;
};

// Runs one scan as Start Scanning does, with the end-of-job boxes off as
// after the main window has closed. `waitUntil` returns once the condition
// holds (turning the event loop where there is one). Prints the list and the
// report; returns the exit code.
int runScan(const ScanPorts& ports,
            const std::function<void(const std::function<bool()>&)>& waitUntil);
