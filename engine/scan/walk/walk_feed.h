#pragma once
#include "platform/dir_handle.h"
#include "platform/file_attributes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One thing the walk's reading side found, in walk order, for the side that
// counts it and inserts the files.
struct WalkStep {
    enum class Kind : uint8_t {
        directoryExcluded,
        directoryScanned,
        fileExcluded,
        fileOutOfRange, // examined, and outside the size or date range or without a key
        fileFound,
        // The directory of the files that follow, by its drive text (the
        // step's path) and its handle: the batch's next one in `handles`.
        folderOpened
    };
    Kind kind = Kind::fileFound;
    // A file found: its drive path in the batch's text, the name the path's
    // last nameSize bytes, and its key right after the path, with the key's
    // hash (foldedKeyHash): made on the reading side, so that the inserting
    // side only looks up and links.
    uint32_t pathAt = 0;
    uint32_t pathSize = 0;
    uint32_t nameSize = 0;
    uint32_t keySize = 0;
    uint64_t keyHash = 0;
    uint64_t size = 0;
    FileDateTime date; // the one the scan keys and filters by
    FileIdentity identity;
    uint32_t stamp = 0; // the digest of its size and times (FindRecord::stamp)
};

// Steps and the text of their paths, handed over together.
struct WalkBatch {
    std::vector<WalkStep> steps;
    std::string text;
    std::vector<std::shared_ptr<const DirHandle>> handles; // one per folderOpened step

    std::string_view pathOf(const WalkStep& step) const {
        return std::string_view(text).substr(step.pathAt, step.pathSize);
    }
    std::string_view nameOf(const WalkStep& step) const {
        return pathOf(step).substr(step.pathSize - step.nameSize);
    }
    std::string_view keyOf(const WalkStep& step) const {
        return std::string_view(text).substr(step.pathAt + step.pathSize, step.keySize);
    }
    // Empty again, keeping its room for the next steps.
    void clear() {
        steps.clear();
        text.clear();
        handles.clear();
    }
};

// Carries the walk's steps from a thread that reads the directories to the
// thread that applies them, so that the system's answers and the inserts
// overlap. The order of the steps is kept, and so is the result: only when
// the two sides run apart can the reading side see the file system a little
// ahead of the inserts. Without a second thread everything runs on the
// calling one, each batch applied as it fills.
class WalkFeed {
public:
    using Apply = std::function<void(const WalkBatch&)>;
    // Work of the applying side that may wait for a moment when it would
    // otherwise wait for the reading side; it throws nothing.
    using Idle = std::function<void()>;

    explicit WalkFeed(Apply apply, Idle idle = {});
    ~WalkFeed();
    WalkFeed(const WalkFeed&) = delete;
    WalkFeed& operator=(const WalkFeed&) = delete;

    // Where the reading side runs: on a thread of its own while this thread
    // applies what it adds, or on this thread, each batch applied as it fills
    // (where there are no cores to spare for the handing over).
    enum class ReadOn { ownThread, thisThread };

    // Runs `read` and returns when it is done and all it added is applied.
    // An exception on either side ends both and is thrown here.
    void run(const std::function<void()>& read, ReadOn readOn = ReadOn::ownThread);

    // On the reading side: adds a step (a file found takes `directory` and
    // `name` as its path, and its key with the key's hash).
    void add(WalkStep::Kind kind);
    void addFile(std::string_view directory, std::string_view name, std::string_view key,
                 uint64_t keyHash, uint64_t size, const FileDateTime& date,
                 const FileIdentity& identity, uint32_t stamp);
    // The directory `directory` (its drive text) whose files follow, with
    // its handle.
    void addFolder(std::string_view directory, std::shared_ptr<const DirHandle> handle);
    // Waits until every step added so far is applied.
    void settle();
    // The applying side has given up: the reading side is to end.
    bool abandoned() const { return abandoned_.load(std::memory_order_relaxed); }

private:
    static constexpr size_t stepsPerBatch = 512;
    static constexpr size_t batchesInFlight = 8;

    void handOver();
    void applyAll();

    Apply apply_;
    Idle idle_;
    bool threaded_ = false;
    std::unique_ptr<WalkBatch> filling_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<WalkBatch>> queued_; // oldest first
    std::vector<std::unique_ptr<WalkBatch>> spare_;
    size_t handedOver_ = 0;
    size_t applied_ = 0;
    bool readingDone_ = false;
    std::atomic<bool> abandoned_{false};
};
