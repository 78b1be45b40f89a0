#pragma once
#include "engine/state/shared_text.h"

#include <atomic>
#include <cstdint>
#include <string>

// Flags and texts shared by the main window and the scan.
extern SharedText stopReason;              // the last line of a stopped scan
extern std::atomic<int16_t> abortCount;    // Abort commands since last zeroed
extern std::atomic<int16_t> finderClosing; // the main window is closing

// Where the walk is: written by the scan's threads, read by the progress
// thread. The rest of a scan's data is its own (scan_context.h).
extern SharedText currentDir;
extern std::atomic<const std::string*> currentMask; // one of the file masks, or none
