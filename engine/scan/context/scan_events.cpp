/*
 * Keeps one process-wide hook in an atomic, so it can be set or cleared while scan threads report;
 * a report with no hook set does nothing.
 */
#include "engine/scan/context/scan_events.h"

#include <atomic>

namespace {
std::atomic<ScanEventHook> scanEventHook{nullptr};
}

void setScanEventHook(ScanEventHook hook) {
    scanEventHook.store(hook);
}

void reportScanEvent(ScanEvent event) {
    // The hook is loaded once, so one cleared at the same moment may still get this event.
    if (ScanEventHook hook = scanEventHook.load(std::memory_order_relaxed))
        hook(event);
}

bool scanEventHookSet() {
    return scanEventHook.load(std::memory_order_relaxed) != nullptr;
}

ScanEventHook currentScanEventHook() {
    return scanEventHook.load(std::memory_order_relaxed);
}
