#include "engine/worker_table.h"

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
    writerThread = 0;
}

bool WorkerTable::isBusy() const {
    // The progress thread does not count: it only shows counters.
    return scanThread.load() != 0 || scanRunning.load() != 0 || listThread.load() != 0 ||
           writerThread.load() != 0;
}

void WorkerTable::requestStop() {
    // scanRunning survives so that the list stays busy until the scan thread
    // has written its last line.
    scanThread = 0;
    progressThread = 0;
    listThread = 0;
    writerThread = 0;
}
