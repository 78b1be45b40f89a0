#pragma once
#include "engine/scan/tree/folder_table.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct FileEntry;
struct MemberTexts;
struct ScanPorts;

// What the CRC pass shows while it reads, which for a few large files or a
// slow disk can take long:
//
// - The bar follows the bytes of the groups' members: those read so far or
//   those of the groups done with, whichever is further, and never below the
//   duplicates found against those of the walk. It is full only once the
//   last group is done with: read bytes alone leave it a tick short.
// - When the status line has named no member for a moment, it names a file
//   being read, the one read longest.
//
// The readers only count, on counters of their own thread (a store per block,
// a few per file); a ticker thread reads them every tick and writes the bar
// and the line, so that a read held up by the disk is shown all the same.
class CrcPassProgress {
public:
    // How often the ticker looks: as often as the walk's progress thread.
    static constexpr auto tickInterval = std::chrono::milliseconds(110);
    // How long the status line stands still before it names a file being
    // read. The scan thread names a member at most every 25 ms while results
    // come in; half a second without one is where a pass starts to look
    // stuck, and names shown sooner would take turns with the members' lines
    // on a pass of middling files.
    static constexpr auto moment = std::chrono::milliseconds(500);
    // The bar's whole, in parts: fine enough for any number of ticks.
    static constexpr int64_t wholeParts = int64_t{1} << 20;

    // `walkDuplicates`: the duplicates of the walk, the floor's whole.
    CrcPassProgress(const ScanPorts& ports, const MemberTexts& texts, int32_t walkDuplicates);
    ~CrcPassProgress();
    CrcPassProgress(const CrcPassProgress&) = delete;
    CrcPassProgress& operator=(const CrcPassProgress&) = delete;

    // Before start(): the bytes of the members of a group the pass takes.
    void willTake(int64_t bytes) { toTake_ += bytes; }
    // Empties the bar and starts the ticker (without one, the bar shows
    // only where the pass ends).
    void start();
    // Ends the ticker and moves the bar to where the pass ended. After an
    // Abort, or with the window closing, neither writes anything.
    void stop();

    // On the scan thread: the bytes of a group done with, counted in
    // willTake; and a member named on the status line.
    void tookGroup(int64_t bytes) { taken_.fetch_add(bytes, std::memory_order_relaxed); }
    void memberShown();

    // The position the bar would take now, in wholeParts.
    int64_t parts() const;

    // The counters of one thread that reads for the pass, while in scope.
    class ReadingThread {
    public:
        explicit ReadingThread(CrcPassProgress& progress);
        ~ReadingThread();
        ReadingThread(const ReadingThread&) = delete;
        ReadingThread& operator=(const ReadingThread&) = delete;
    };

    // What one reading thread counts.
    struct alignas(64) Slot {
        std::atomic<int64_t> bytes{0};
        // The member being read (its folder and name), 0 for none.
        std::atomic<uint64_t> member{0};
        std::atomic<int64_t> size{0};
        std::atomic<uint32_t> reads{0}; // reads begun: a long read from many short ones
    };

private:
    void tickerLoop();
    void look();
    void showBar();
    void nameTheFileRead();

    const ScanPorts& ports_;
    const MemberTexts& texts_;
    const int32_t walkDuplicates_;
    int64_t toTake_ = 0;
    std::atomic<int64_t> taken_{0};
    // The pass's helpers (at most 64) and the scan thread; a thread beyond
    // these would go uncounted.
    static constexpr size_t maxReaders = 72;
    std::array<Slot, maxReaders> slots_;
    std::atomic<size_t> slotsTaken_{0};
    // When the scan thread last named a member (steady clock, in its ticks).
    std::atomic<int64_t> memberShownAt_{0};
    std::atomic<uint32_t> membersShown_{0};

    // The ticker's own.
    std::chrono::steady_clock::time_point startedAt_;
    int64_t shownParts_ = 0;
    struct Seen {
        uint32_t reads = 0;
        std::chrono::steady_clock::time_point since;
    };
    std::array<Seen, maxReaders> seen_{};
    std::string named_;            // the last file named, and
    uint32_t namedAfterLines_ = 0; // how many members had been named by then

    std::thread ticker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// Names the member on the calling thread's counters for as long as one read
// of its bytes is in scope; nothing on a thread that reads for no pass.
class ReadingMember {
public:
    explicit ReadingMember(const FileEntry& entry);
    ~ReadingMember();
    ReadingMember(const ReadingMember&) = delete;
    ReadingMember& operator=(const ReadingMember&) = delete;

private:
    CrcPassProgress::Slot* slot_;
    uint64_t before_ = 0; // what an outer read of the thread named
    int64_t sizeBefore_ = 0;
};

// A path fitted into `room` bytes: whole when it fits, else its drive, "..."
// and as much of its end as fits, so that the file's own name shows.
std::string fittedPath(const std::string& path, size_t room);
