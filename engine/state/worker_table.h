#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The worker-thread table. A thread's slot holds its id while it runs and is
// also its keep-running flag: writing 0 asks that thread to stop. Filled by
// the starters on the window's thread, cleared by Abort, by the window's
// close and by each worker as it ends; read by every worker (whether to go
// on) and by the window (whether a worker runs).
class WorkerTable {
public:
    WorkerTable() { reset(); }

    std::atomic<uint32_t> scanThread{0};
    std::atomic<uint32_t> scanRunning{0}; // spans the whole scan thread
    std::atomic<uint32_t> progressThread{0};
    std::atomic<uint32_t> listThread{0};
    std::atomic<uint32_t> listRunning{0}; // spans the whole list-worker thread
    std::atomic<uint32_t> writerThread{0};
    // The walk's reading thread while it runs: only so that a change of
    // priority reaches it too (it stops with scanThread).
    std::atomic<uint32_t> walkReaderThread{0};
    // ...and the walk's other threads: those that read directories ahead of
    // it and the one that links the new groups into the tree.
    static constexpr size_t walkReadAheadSlots = 8;
    std::array<std::atomic<uint32_t>, walkReadAheadSlots> walkReadAheadThreads{};
    std::atomic<uint32_t> report{0}; // 1: busy and end-of-job boxes are shown

    void reset();
    void clearAll();
    bool isBusy() const;
    bool isReporting() const { return report.load() != 0; }
    // Clears every worker's slot but scanRunning and listRunning; the caller
    // holds the critical section.
    void requestStop();
};

extern WorkerTable workerTable;

// Gives every running worker in the table the priority of
// SettingsHolder::currentPriority. On the user-interface thread, which alone
// reads the settings record (worker_settings.h).
void applyPriority();

// One of the walk's other threads in the worker table while it runs, so that
// a change of priority during the walk reaches it too (it starts with the
// walk's). Without a free slot the thread keeps the priority it started with.
class WalkHelperSlot {
public:
    WalkHelperSlot();
    ~WalkHelperSlot();
    WalkHelperSlot(const WalkHelperSlot&) = delete;
    WalkHelperSlot& operator=(const WalkHelperSlot&) = delete;

private:
    std::atomic<uint32_t>* slot_ = nullptr;
};
