#pragma once
#include "engine/scan/walk/directory_reads.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A place in the walk's order: the numbers (from 1) of the subdirectories
// that lead from the start to a directory, then 0 for entering it or
// `filesAfterSubdirectories` for examining its files. The walk enters a
// directory, walks its subdirectories in turn, then examines its files, so
// ordering places as sequences of numbers orders them as the walk meets them.
using WalkPlace = std::vector<uint32_t>;
inline constexpr uint32_t enteringPlace = 0;
inline constexpr uint32_t filesAfterSubdirectories = UINT32_MAX;

// What examining a directory's files found, kept for the walk in the order
// found; the rest of a long directory is left to the walk's own run.
class FilesRead final : public FileSink {
public:
    void maskBegins(const std::string* mask) override;
    void fileExcluded() override;
    void fileFound(std::string_view name, uint64_t size, const FileDateTime& date,
                   const FileIdentity& identity, uint32_t stamp) override;
    // Hands everything kept to `sink`, in order, while `going`.
    void replay(FileSink& sink, const KeepGoing& going) const;
    // Adds what examining the next part of the same directory found.
    void append(FilesRead&& next);
    // How many files, exclusions and masks it holds.
    size_t found() const { return found_.size(); }

    std::unique_ptr<FileExamination> rest; // none: nothing is left
    // Held while it lives: what a large directory read in parts counts by.
    std::shared_ptr<void> hold;

private:
    enum class Kind : uint8_t { mask, excluded, found };
    struct Found {
        Kind kind = Kind::found;
        uint32_t nameAt = 0;
        uint32_t nameSize = 0;
        const std::string* mask = nullptr;
        uint64_t size = 0;
        FileDateTime date;
        FileIdentity identity;
        uint32_t stamp = 0;
    };
    std::vector<Found> found_;
    std::string names_;
};

// What entering a directory reads: the directory opened through its
// parent's handle, its subdirectories and, mostly, its files.
struct DirectoryListing {
    std::shared_ptr<DirHandle> handle; // none: the name is no directory to enter (any more)
    FileIdentity identity;
    bool listed = false; // false: its path excludes it, nothing was read
    std::vector<std::string> subdirectories;
    std::optional<FilesRead> files; // none: they are read later, or not at all
};

// Reads the directories of a walk ahead of it, on a few threads of its own,
// while the walk takes what was read in its own order and does all the rest
// there (the current directory, the counts, the events). A directory is
// read ahead only once the walk or a reading thread has listed its parent,
// and it is opened through the parent's handle as the walk opens it: no
// link is followed, no mount is entered. At most `window` directories are
// read and not yet taken, the nearest to the walk first; what is not read
// ahead when the walk comes to it (not yet, or it could not be), the walk
// reads itself.
class DirectoryReadAhead {
public:
    // `going` is asked between entries; `threads` 0 reads nothing ahead.
    DirectoryReadAhead(const WalkRules& rules, KeepGoing going, unsigned threads, size_t window);
    ~DirectoryReadAhead();
    DirectoryReadAhead(const DirectoryReadAhead&) = delete;
    DirectoryReadAhead& operator=(const DirectoryReadAhead&) = delete;

    // The walk has entered the directory `path` leads to (drive path
    // `directory`) and read its subdirectories itself: they, and its files,
    // may now be read ahead.
    void listed(const WalkPlace& path, const std::string& directory,
                const std::shared_ptr<DirHandle>& handle,
                const std::vector<std::string>& subdirectories);
    // What was read for entering subdirectory `number` of the directory
    // `path` leads to; nothing when the walk is to read it itself. Waits while
    // a reading thread is at it. Whatever lies before it in the walk's order
    // is dropped.
    std::optional<DirectoryListing> takeListing(const WalkPlace& path, uint32_t number);
    // The same for the files of the directory `path` leads to.
    std::optional<FilesRead> takeFiles(const WalkPlace& path);
    // The process has run out of descriptors: closes what was read and not
    // taken, waits for the reads under way, and reads nothing more. True when
    // it held any descriptor.
    bool giveUp();

    // A directory's files are read with it, as one task: the walk examines
    // them next when it has no subdirectories, and after its subtree
    // otherwise, so they are kept up to this many entries beside
    // subdirectories (more are read when the walk is nearer) and up to
    // `entriesKept` without (the walk reads the rest of a larger one
    // itself).
    static constexpr size_t entriesKeptBesideSubdirectories = 256;
    static constexpr size_t entriesKept = 2048;
    // Of a directory's subdirectories this many are read ahead at most; the
    // walk reads those after them itself (a task per subdirectory costs more
    // than its name, and few directories hold more).
    static constexpr size_t subdirectoriesAhead = 4096;
    // A leaf with more files than this, searched by one mask, is examined
    // in parts of about this many entries by the reading threads free for
    // it, and put together in order: one thread would take as long as the
    // rest of the walk around it. Up to `mostBytesInParts` of its entries,
    // and up to `largeHeldAtMost` such directories read and not yet taken
    // (they are not kept to `entriesKept`).
    static constexpr size_t entriesPerPart = 512;
    static constexpr size_t mostBytesInParts = 256 << 10;
    static constexpr int largeHeldAtMost = 4;
    // Directories deeper than this below the start are read by the walk
    // itself: a place grows with the depth, and so does each look at one,
    // while a chain that deep gives the threads nothing to read side by side.
    static constexpr size_t deepestAhead = 64;

private:
    // Where a task reads: set when it is found, shared with the thread that
    // reads it (the task itself may be dropped meanwhile).
    struct Source {
        bool files = false;            // examining files, not entering
        std::weak_ptr<DirHandle> base; // entering: the parent; files: the directory
        std::string directory;         // the drive path of the directory read
        std::string name;              // entering: its name in the parent
    };
    struct Task {
        enum class State : uint8_t { waiting, reading, done } state = State::waiting;
        std::shared_ptr<const Source> source;
        std::optional<DirectoryListing> listing;
        std::optional<FilesRead> filesRead;
    };
    using Tasks = std::map<WalkPlace, Task>;
    // Tasks found or dropped, made and freed away from the lock.
    struct Found {
        Tasks tasks;
        std::set<WalkPlace> places;
    };
    using Dropped = std::vector<Tasks::node_type>;

    // The tasks below a directory just listed.
    Found tasksBelow(const WalkPlace& path, const std::string& directory,
                     const std::shared_ptr<DirHandle>& handle,
                     const std::vector<std::string>& subdirectories, bool filesLeft) const;
    // Adds them; gives how many reading threads to wake. The caller holds the lock.
    size_t add(Found& found);
    // The task at `place` once no thread reads it, everything before it
    // dropped; none when there is none. The caller holds the lock.
    Task* settledTask(std::unique_lock<std::mutex>& lock, const WalkPlace& place, Dropped& dropped);
    void drop(Tasks::iterator task, Dropped& dropped);
    // Makes room in a full window for the task at `place` by putting back
    // the read task the walk comes to last, when the walk comes to it after
    // `place`; false when there is none to put back.
    bool makeRoomFor(const WalkPlace& place, Dropped& dropped);
    // How many idle reading threads to wake for up to `tasks` new tasks.
    size_t readersToWake(size_t tasks);
    void wake(size_t readers);
    template <class Result>
    std::optional<Result> take(const WalkPlace& place, std::optional<Result> Task::*result);
    // A task a reading thread has taken on, and what reading it gave.
    struct Claimed {
        WalkPlace place;
        std::shared_ptr<const Source> source;
        std::shared_ptr<DirHandle> base;
    };
    struct Outcome {
        Task result;
        bool whole = true;         // false: no answer to hand on
        bool outOfHandles = false; // the process has no descriptor left
        Found below;               // the tasks below a directory read whole
    };

    // A reading thread's round: take on the nearest waiting task, read it
    // without the lock, then hand on what it found.
    void readLoop();
    // The nearest waiting task, marked as being read; none when the window
    // is full or the walk has given its directory back. The caller holds
    // the lock.
    std::optional<Claimed> claimNearest(Dropped& dropped);
    Outcome readClaimed(Claimed& claimed);
    // Hands on what was read, or drops it. The caller holds the lock.
    void settle(const WalkPlace& place, Outcome& outcome);
    void read(const Source& source, const std::shared_ptr<DirHandle>& base, Task& result);
    // Whether the files of `directory` may be examined in parts.
    bool mayReadInParts(const std::string& directory) const;
    // A hold on one of the places for a large directory; none when all are
    // taken.
    std::shared_ptr<void> holdLarge();
    // Whether the listing shows that examining the files of a directory
    // with subdirectories ends within `entriesKeptBesideSubdirectories`:
    // otherwise they are examined when the walk is nearer, once.
    bool fewFilesBesideSubdirectories(const DirListing* entries,
                                      const std::vector<std::string>& subdirectories) const;
    // One part of a large leaf's examination, read by any reading thread.
    struct FilesPart {
        FilesPart(const WalkRules& rules, std::shared_ptr<const DirHandle> directory,
                  std::shared_ptr<const DirListing> listing, ListingPart part)
            : examination(rules, std::move(directory), std::move(listing), part) {}
        FileExamination examination;
        FilesRead found;
        std::exception_ptr failed;
        bool done = false; // under mutex_
    };
    void readPart(FilesPart& part);
    // Examines the files of a leaf in parts; throws what a part threw.
    FilesRead readInParts(const std::shared_ptr<DirHandle>& directory,
                          const std::shared_ptr<const DirListing>& entries);
    bool goingOn() const;
    // The tasks being read or read and not yet taken. The caller holds the lock.
    size_t held() const { return reading_ + done_.size(); }

    const WalkRules& rules_;
    KeepGoing going_;
    size_t window_;

    std::mutex mutex_;
    // Each side sleeps on its own condition, and is woken only when there is
    // something for it: a wake-up per directory and thread would cost more
    // than reading the directory.
    std::condition_variable work_;     // for the reading threads: a task to read, or the end
    std::condition_variable read_;     // for the walk: a task it waits for is read
    std::condition_variable partRead_; // for a thread waiting for the parts it posted
    std::deque<FilesPart*> parts_;     // parts posted and not yet taken
    std::atomic<int> largeHeld_{0};
    Tasks tasks_;
    std::set<WalkPlace> waiting_; // the places of the tasks not yet read
    std::set<WalkPlace> done_;    // ... and of those read and not yet taken
    size_t reading_ = 0;          // tasks being read
    size_t idle_ = 0;             // reading threads asleep
    // Whether the threads may read more: once the window is full they rest
    // until the walk has taken half of it.
    bool refilling_ = true;
    bool walkWaits_ = false;
    bool stopped_ = false; // nothing more is read ahead
    bool ending_ = false;  // the threads are to end
    std::atomic<bool> stopping_{false};
    // The walk's own: tasks read that it took along with one it asked for.
    Tasks taken_;
    static constexpr size_t takenAlong = 16;
    std::vector<std::thread> threads_;
};
