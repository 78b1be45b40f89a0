#pragma once
#include <cstdint>

// Points of a scan that tests and the benchmark can watch: the hook runs on
// the thread that reaches each point, at that moment (directoryEntered on the
// walk's reading thread, with every file found before it counted and inserted;
// the others on the scan thread).
enum class ScanEvent : uint8_t {
    directoryEntered, // the walk has made a directory current and read walkPosition.directory
    walkDone,         // the drive loop has ended
    crcPassReading,   // the CRC pass has started its reads (only with sameCrc)
    crcPassDone,      // the CRC pass has ended (only with sameCrc)
    listingDone,      // the groups have been written
    scanDone,         // the last line is written
};

using ScanEventHook = void (*)(ScanEvent);
// nullptr: no hook.
void setScanEventHook(ScanEventHook hook);
void reportScanEvent(ScanEvent event);
// Whether a hook is set (the walk then lets its inserts catch up before each
// directoryEntered).
bool scanEventHookSet();
// The hook set now, or nullptr.
ScanEventHook currentScanEventHook();
