#pragma once
#include "platform/message_box.h"
#include "platform/window_ports.h"

#include <atomic>
#include <cstdint>
#include <string>

// The engine's side of the main window: what the engine asks of it (the
// progress bar, the drive selection, being the owner of message boxes). The
// main window part derives from it; tests and the benchmark use it alone.
class FinderCore {
public:
    explicit FinderCore(ProgressPort* progress = nullptr) : progress_(progress) {}
    virtual ~FinderCore() = default;

    void setProgressPort(ProgressPort* progress) { progress_.store(progress); }
    // Moves the progress arm to current within total, only when its tick
    // changes. Any thread may call it at any time: the scan's and a list
    // worker's while they run, the window's for Abort.
    void setProgress(long current, long total);
    // 'C' to 'Z' are letters; values below 'C' are bit numbers (0 = C:).
    static int isDriveSelected(int16_t drive);
    // The owner handle for message boxes.
    virtual WindowHandle windowHandle() const { return this; }
    // Opens the help at a topic (the main window's help viewer; nothing here).
    virtual void showHelp(const std::string& topic) { (void)topic; }

private:
    std::atomic<ProgressPort*> progress_;
    std::atomic<int> lastTick_{-1};
    std::atomic<int> highestTick_{-1}; // unknown until first needed
};

// Set by the main window's start-up; worker threads, the engine and the
// secondary windows reach the main window only through them.
extern FinderCore* finder;
extern ListBoxPort* listBox;
extern TextPort* statusText;
extern TextPort* statisticsText;
