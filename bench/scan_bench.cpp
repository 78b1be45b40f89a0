// twinsift-scan: one whole scan as Start Scanning runs it, through the
// in-memory list, without a window. The command line is in bench/scan_run.h.

#include "bench/scan_run.h"
#include "engine/state/worker_table.h"
#include "platform/memory_ports.h"
#include "platform/threads.h"

#include <mutex>
#include <string>

namespace {

// The in-memory list, watched for the lines that end a phase.
class TimedListBox : public MemoryListBox {
public:
    int addAsLast(const std::string& text) override {
        noteListLine(text);
        return MemoryListBox::addAsLast(text);
    }
};

// A status line that keeps only its current text, as the window's does.
// (MemoryText keeps every text it was given, for tests; during the CRC pass
// that is a line per file, which would count against the scan's memory.)
class StatusLine : public TextPort {
public:
    void setText(const std::string& text) override {
        noteStatusText(text);
        std::lock_guard lock(mutex_);
        text_ = text;
    }
    std::string text() override {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

} // namespace

int main(int argc, char** argv) {
    prepareScan(argc, argv, "twinsift-scan");
    static TimedListBox list;
    static StatusLine status;
    static StatusLine statistics;
    static MemoryProgress progress;
    return runScan({&list, &status, &statistics, &progress}, [](const std::function<bool()>& done) {
        // Asleep while the scan runs: a poll every millisecond would wake
        // this thread a thousand times a second, in the scan's cores.
        while (!done()) {
            const uint32_t running = workerTable.scanRunning.load();
            if (running != 0)
                workerTable.scanRunning.wait(running);
            else
                sleepMs(1); // the progress thread's last turn
        }
    });
}
