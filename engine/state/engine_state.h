#pragma once
#include "engine/state/shared_text.h"

#include <atomic>
#include <cstdint>
#include <string>

// The program's shared records, each declared with its writers and
// readers: the settings (settingsHolder, engine/profile/settings_holder.h),
// the worker table (worker_table.h), the main window's references
// (window_refs.h), the scan's counters (scanStats,
// engine/scan/context/scan_statistics.h), the list's counters (listCounters,
// engine/list/list_counters.h), and the two below. Everything else a scan
// uses is its own (ScanContext, engine/scan/context/scan_context.h).

// Why the workers are asked to stop, besides the worker table's slots
// (worker_table.h), which tell each to stop.
struct StopRequests {
    // The last line of a stopped scan: written by the window's Abort and by the
    // scan's own stop rules (scan_stop.h), read by the scan thread as it ends.
    SharedText reason;
    // Abort commands since last zeroed: counted by the window's Abort, zeroed
    // as a scan begins and as it lists, read by the scan's threads (the walk's
    // feed, the CRC pass and its readers, the listing).
    std::atomic<int16_t> aborts{0};
    // The main window is closing: set by the window, read by the scan's
    // threads, which then list nothing more.
    std::atomic<int16_t> closing{0};
};
extern StopRequests stopRequests;

// Where the walk is, for the status line: written by the walk (and
// emptied as a scan begins), read by the scan's progress thread. The rest of
// a scan's data is its own (scan_context.h).
struct WalkPosition {
    SharedText directory;
    std::atomic<const std::string*> mask{nullptr}; // one of the file masks, or none
};
extern WalkPosition walkPosition;
