#include "engine/state/scan_stop.h"

#include "engine/state/engine_state.h"
#include "engine/state/worker_table.h"
#include "platform/threads.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <new>

namespace {
std::atomic<bool> memoryFailure_{false};

// Held from the start of a scan and given back at its memory failure, so
// that the scan can still write its last lines however full memory is. A
// block this large comes straight from the system and returns to it when
// freed; it is larger than the 1 MiB the C library asks the system for at
// once when its heap can grow no further.
constexpr size_t memoryReserveBytes = 4 << 20;
std::atomic<char*> memoryReserve{nullptr};
} // namespace

void reportMemoryFailure() {
    delete[] memoryReserve.exchange(nullptr);
    memoryFailure_.store(true);
    try {
        stopRequests.reason.set("/* Memory Error !!! */");
    } catch (const std::bad_alloc&) {
        // The scan's last line falls back on the text itself (memoryFailed()).
    }
    CritSecGuard guard;
    workerTable.requestStop();
}

void stopAtDuplicateLimit(int32_t duplicates, int32_t limit) {
    char text[96];
    std::snprintf(text, sizeof text, "/* Stopped %ld Duplicates Found (Limit = %ld) */",
                  static_cast<long>(duplicates), static_cast<long>(limit));
    stopRequests.reason.set(text);
    CritSecGuard guard;
    workerTable.requestStop();
}

bool memoryFailed() {
    return memoryFailure_.load(std::memory_order_relaxed);
}

void clearMemoryFailure() {
    memoryFailure_.store(false);
    if (memoryReserve.load() == nullptr) {
        char* reserve = new (std::nothrow) char[memoryReserveBytes];
        if (reserve == nullptr) {
            // Not even that much: the scan could not say how it ended.
            reportMemoryFailure();
            return;
        }
        // Untouched: it holds address space (what a limit counts), not pages.
        delete[] memoryReserve.exchange(reserve);
    }
}
