#include "engine/state/worker_table.h"

#include "engine/profile/settings_holder.h"
#include "platform/threads.h"

WorkerTable workerTable;

void WorkerTable::reset() {
    clearAll();
    report = 1;
}

void WorkerTable::clearAll() {
    scanThread = 0;
    scanRunning = 0;
    progressThread = 0;
    listThread = 0;
    listRunning = 0;
    writerThread = 0;
    walkReaderThread = 0;
    for (auto& slot : walkReadAheadThreads)
        slot = 0;
}

bool WorkerTable::isBusy() const {
    // The progress thread does not count: it only shows counters.
    // The running slots keep the list busy until a stopped worker has made its
    // last change to the list, and tell the close when no thread touches the
    // window any more.
    return scanThread.load() != 0 || scanRunning.load() != 0 || listThread.load() != 0 ||
           listRunning.load() != 0 || writerThread.load() != 0;
}

void WorkerTable::requestStop() {
    // scanRunning and listRunning survive so that the list stays busy until
    // the thread has written its last line.
    scanThread = 0;
    progressThread = 0;
    listThread = 0;
    writerThread = 0;
}

WalkHelperSlot::WalkHelperSlot() {
    CritSecGuard guard;
    for (auto& slot : workerTable.walkReadAheadThreads) {
        if (slot.load() == 0) {
            slot_ = &slot;
            slot = currentThreadId();
            return;
        }
    }
}

WalkHelperSlot::~WalkHelperSlot() {
    CritSecGuard guard;
    if (slot_ != nullptr)
        *slot_ = 0;
}

void applyPriority() {
    PriorityClass priority = PriorityClass::regular;
    switch (settingsHolder != nullptr ? settingsHolder->currentPriority : 1) {
    case 0:
        priority = PriorityClass::idleTime;
        break;
    case 2:
        priority = PriorityClass::foregroundServer;
        break;
    case 3:
        priority = PriorityClass::timeCritical;
        break;
    default:
        break;
    }
    CritSecGuard guard;
    for (const auto* slot :
         {&workerTable.scanThread, &workerTable.progressThread, &workerTable.listThread,
          &workerTable.writerThread, &workerTable.walkReaderThread})
        if (const uint32_t thread = slot->load(); thread != 0)
            setThreadPriority(thread, priority);
    for (const auto& slot : workerTable.walkReadAheadThreads)
        if (const uint32_t thread = slot.load(); thread != 0)
            setThreadPriority(thread, priority);
}
