#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CrcPassProgress;
class OpenFile;
struct CrcReader;
struct FileEntry;
struct GroupNode;

// The threads that read for the CRC pass: the members' CRCs of the groups
// (its jobs), in the order the pass will visit them, and, when the files must
// come from a disk, the first bytes of every file before that, in the order
// of their inodes. The scan thread takes each group's results in its turn
// and reads a group itself that no helper has begun.
class CrcHelperPool {
public:
    // The helpers count what they read in `progress`.
    CrcHelperPool(const CrcReader& reader, bool useEvidence, CrcPassProgress& progress);
    ~CrcHelperPool();
    CrcHelperPool(const CrcHelperPool&) = delete;
    CrcHelperPool& operator=(const CrcHelperPool&) = delete;

    // The groups to read, in the pass's order, before the helpers start.
    void addJob(GroupNode& node) { jobs_.push_back(&node); }
    bool noJobs() const { return jobs_.empty(); }

    // Whether the first bytes of the first groups' files must come from the
    // disk (asked of the cache only, without waiting).
    bool firstBytesFromTheDisk();
    // Takes every file of the groups without archive members to have its
    // first bytes read ahead of the groups.
    void collectHeads();
    // Starts the helpers; with first bytes to read, they read those first.
    void start();
    // On the scan thread: reads first bytes beside the helpers, then waits
    // until they have all ended theirs.
    void readHeadsHere();

    // Waits until the group's job is read, or reads it here when no helper
    // has begun it. Once the pass no longer goes on (`passGoesOn` false) the
    // helpers take no further job. With `read` false the group is only
    // claimed, so that no helper reads members that are about to be freed.
    void awaitResults(const GroupNode& node, bool passGoesOn, bool read = true);

    // What the helpers read from now on is thrown away.
    void cancel() { cancel_.store(true); }
    bool cancelled() const { return cancel_.load(std::memory_order_relaxed); }
    // Joins the helpers. What is read after this (the members kept aside)
    // is read to the end, unless the main window closes.
    void stop();

private:
    void readHeads();
    void readHeadBatch(std::vector<OpenFile>& files, size_t begin, size_t end);
    void awaitHeads();
    bool addHelper(size_t bufferBytes);
    void lookForMoreHelpers();
    void helperLoop();
    bool takeJob(size_t job);
    // The job is read: whoever waits for it, or for all, is told.
    void finishJob(size_t job);

    const CrcReader& reader_;
    const bool useEvidence_;
    CrcPassProgress& progress_;
    std::vector<GroupNode*> jobs_;
    std::unique_ptr<std::atomic<uint8_t>[]> done_;
    std::atomic<size_t> nextJob_{0};
    std::atomic<size_t> jobsUnfinished_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> noNewJobs_{false};
    std::vector<std::thread> helpers_; // added to under helpersMutex_
    std::atomic<unsigned> helperCount_{0};
    std::mutex helpersMutex_;
    size_t helperLimit_ = 0;
    bool helpersClosed_ = false;
    std::chrono::steady_clock::time_point lastLook_;
    uint32_t fromDiskAtLastLook_ = 0;
    uint32_t readsAtLastLook_ = 0;
    size_t cursor_ = 0;
    // The job the scan thread waits for, none (SIZE_MAX) while it waits for none.
    std::atomic<size_t> awaited_{SIZE_MAX};
    std::vector<int> rootDescriptors_; // what the helpers' own tables keep
    // A file whose first bytes are read ahead of its group, and its place.
    struct Head {
        uint64_t place; // device and inode: files near on a disk come near
        FileEntry* entry;
    };
    std::deque<Head> heads_;
    size_t headsCount_ = 0; // their number, fixed before any helper starts
    std::atomic<size_t> nextHeadBatch_{0};
    std::atomic<size_t> headBatchesLeft_{0};
};
