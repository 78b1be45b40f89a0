#pragma once
#include "engine/directory_reads.h"

#include <condition_variable>
#include <cstdint>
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

// What entering a directory reads: the directory opened through its
// parent's handle and its subdirectories.
struct DirectoryListing {
    std::shared_ptr<DirHandle> handle; // none: the name is no directory to enter (any more)
    FileIdentity identity;
    bool listed = false; // false: its path excludes it, nothing was read
    std::vector<std::string> subdirectories;
};

// What examining a directory's files found, kept for the walk in the order
// found; the rest of a long directory is left to the walk's own run.
class FilesRead final : public FileSink {
public:
    void maskBegins(const std::string* mask) override;
    void fileExcluded() override;
    void fileFound(std::string_view name, uint64_t size, const FileDateTime& date,
                   const FileIdentity& identity) override;
    // Hands everything kept to `sink`, in order, while `going`.
    void replay(FileSink& sink, const KeepGoing& going) const;

    std::unique_ptr<FileExamination> rest; // none: nothing is left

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
    };
    std::vector<Found> found_;
    std::string names_;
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
    // taken, and reads nothing more. True when it held any.
    bool giveUp();

    // The files of one directory read ahead are kept up to this many
    // entries; the walk reads the rest of a larger directory itself.
    static constexpr size_t entriesKept = 2048;

private:
    struct Task {
        enum class State : uint8_t { waiting, reading, done } state = State::waiting;
        bool files = false;            // examining files, not entering
        std::weak_ptr<DirHandle> base; // entering: the parent; files: the directory
        std::string directory;         // the drive path of the directory read
        std::string name;              // entering: its name in the parent
        std::optional<DirectoryListing> listing;
        std::optional<FilesRead> filesRead;
    };

    // What one reading thread does with one task, away from the lock.
    struct Reading {
        WalkPlace place;
        bool files = false;
        std::shared_ptr<DirHandle> base;
        std::string directory;
        std::string name;
    };

    void addTasks(const WalkPlace& path, const std::string& directory,
                  const std::shared_ptr<DirHandle>& handle,
                  const std::vector<std::string>& subdirectories);
    // The task at `place` once no thread reads it, everything before it
    // dropped; none when there is none. The caller holds the lock.
    Task* settledTask(std::unique_lock<std::mutex>& lock, const WalkPlace& place);
    void finish(std::map<WalkPlace, Task>::iterator task);
    void readLoop();
    void read(const Reading& reading, Task& result);
    bool goingOn() const;

    const WalkRules& rules_;
    KeepGoing going_;
    size_t window_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<WalkPlace, Task> tasks_;
    std::set<WalkPlace> waiting_;
    size_t held_ = 0; // tasks being read or read and not taken
    bool stopped_ = false;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};
