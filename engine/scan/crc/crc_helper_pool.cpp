#include "engine/scan/crc/crc_helper_pool.h"

#include "engine/scan/context/scan_context.h"
#include "engine/scan/crc/crc_progress.h"
#include "engine/scan/crc/crc_readers.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/engine_state.h"
#include "engine/state/scan_stop.h"
#include "engine/state/window_refs.h"
#include "platform/open_file_limit.h"
#include "platform/thread_descriptors.h"
#include "platform/usable_cores.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/uio.h>

namespace {

// The helpers that read for the pass: one per core to begin with, more while
// they wait for a disk (looked at every helperLookInterval, a few
// at a time), never more than this.
constexpr size_t maxHelpers = 64;
constexpr unsigned helpersAddedAtOnce = 4;
constexpr auto helperLookInterval = std::chrono::milliseconds(2);
// More than one read in this many from the disk: on a warm cache a few in
// a thousand say so, on a cold one nearly all.
constexpr uint32_t diskShareOfReads = 8;
// Their read buffers: the first ones read from the cache, large files too;
// those started for a disk mostly wait, and many of them would hold much.
// The system reads ahead of a disk reader whatever its buffer, so the size
// of its first bytes is enough: with 64 KiB the pass took no less time, and
// 56 such readers held 2.5 MiB more at the scan's peak. From the cache a
// block is copied and then folded while it is still in the core's own
// cache: four cached 256 MiB files took 0.18 s with 128 KiB blocks and
// 0.42 s with 256 KiB ones, which no longer stay there.
constexpr size_t readBufferBytes = 128 * 1024;
constexpr size_t diskReaderBufferBytes = evidenceBytes;

// The state of a group's job: no one has begun it, a thread reads it, read.
constexpr uint8_t jobPending = 0;
constexpr uint8_t jobTaken = 1;
constexpr uint8_t jobDone = 2;

// The first bytes read ahead of the groups are read this many files at a time.
constexpr size_t headsAtOnce = 32;

// A scan thread that has to wait for a group's results waits until the
// helpers are this many groups further.
constexpr size_t resultsTakenAtOnce = 64;

// Whether the helpers open their files in tables of their own. ThreadSanitizer
// follows descriptors by their numbers across the process: two helpers'
// descriptors of one number, different files, look to it like one file closed
// by one while the other reads it. Under it the helpers share the table.
#if defined(__SANITIZE_THREAD__)
constexpr bool helpersHaveOwnTables = false;
#else
constexpr bool helpersHaveOwnTables = true;
#endif

// Whether the calling thread has a table of open files of its own.
thread_local bool ownDescriptorTable = false;

// The first bytes of how many files a thread with a table of its own may ask
// for at once: a few of the limit, besides the drives' roots and those kept.
size_t openAtOnceInOwnTable() {
    const rlim_t limit = openFileLimit();
    return limit == 0 ? headsAtOnce : std::min<size_t>(headsAtOnce, limit / 8);
}

// Each helper holds one file open at a time besides those kept.
size_t helpersAtMost() {
    const rlim_t limit = openFileLimit();
    return limit == 0 ? maxHelpers : std::clamp<size_t>(limit / 8, 1, maxHelpers);
}

} // namespace

CrcHelperPool::CrcHelperPool(const CrcReader& reader, bool useEvidence, CrcPassProgress& progress)
    : reader_(reader), useEvidence_(useEvidence), progress_(progress) {}

CrcHelperPool::~CrcHelperPool() {
    stop();
}

void CrcHelperPool::readHeadsHere() {
    readHeads();
    awaitHeads();
    heads_ = {};
}

// Whether the first bytes of the first groups' files must come from the
// disk (asked of the cache only, without waiting).
bool CrcHelperPool::firstBytesFromTheDisk() {
    constexpr int asked = 16;
    int files = 0, fromDisk = 0;
    for (GroupNode* node : jobs_) {
        for (const FileEntry* entry = &node->entries; entry != nullptr && files < asked;
             entry = entry->next) {
            if (entry->archiveMember)
                continue;
            OpenFile file(reader_, *entry);
            if (file.fd() < 0)
                continue;
            unsigned char byte;
            iovec block{&byte, 1};
            files += 1;
            if (::preadv2(file.fd(), &block, 1, 0, RWF_NOWAIT) < 0 && errno == EAGAIN)
                fromDisk += 1;
        }
        if (files >= asked)
            break;
    }
    return fromDisk * 2 > files;
}

// The files of every group that has no archive member, in the order of
// their inodes: on a disk, near the order of the files on it. Kept in
// small blocks, which take the room that the look-up left.
void CrcHelperPool::collectHeads() {
    for (GroupNode* node : jobs_) {
        bool anyArchiveMember = false;
        for (const FileEntry* entry = &node->entries; entry != nullptr; entry = entry->next)
            anyArchiveMember = anyArchiveMember || entry->archiveMember;
        if (anyArchiveMember)
            continue;
        for (FileEntry* entry = &node->entries; entry != nullptr; entry = entry->next) {
            entry->evidence = 0;
            heads_.push_back({(entry->identity.device << 40) ^ entry->identity.inode, entry});
        }
    }
    std::sort(heads_.begin(), heads_.end(),
              [](const Head& a, const Head& b) { return a.place < b.place; });
    headsCount_ = heads_.size();
    headBatchesLeft_.store((headsCount_ + headsAtOnce - 1) / headsAtOnce);
}

// Reads first bytes a batch at a time, until none are left; on any thread
// of the pass. Each batch's files are opened and their first bytes asked
// for at once, so that the disk serves neighbours together. What a stop
// leaves unread, its group reads itself.
void CrcHelperPool::readHeads() {
    std::vector<OpenFile> files;
    for (;;) {
        const size_t begin = nextHeadBatch_.fetch_add(1) * headsAtOnce;
        if (begin >= headsCount_)
            return;
        const size_t end = std::min(begin + headsAtOnce, headsCount_);
        if (!reader_.stop()) {
            try {
                readHeadBatch(files, begin, end);
            } catch (const std::bad_alloc&) {
                files.clear();
                reportMemoryFailure();
            }
        }
        if (headBatchesLeft_.fetch_sub(1) == 1)
            headBatchesLeft_.notify_all();
        lookForMoreHelpers();
    }
}

// As many of the batch's files as the open files allow are opened at
// once (in a table of the thread's own, a few of its limit; else a share
// of the process's); the others one at a time as they are read.
void CrcHelperPool::readHeadBatch(std::vector<OpenFile>& files, size_t begin, size_t end) {
    KeptOpen keptOpen(reader_.openFilesLeft); // outlives the files it counts
    const size_t ownAtOnce = ownDescriptorTable ? openAtOnceInOwnTable() : 0;
    for (size_t i = begin; i < end; ++i) {
        if (ownDescriptorTable ? files.size() >= ownAtOnce : !keptOpen.take())
            break;
        files.emplace_back(reader_, *heads_[i].entry);
        if (files.back().fd() >= 0)
            ::posix_fadvise(files.back().fd(), 0, evidenceBytes, POSIX_FADV_WILLNEED);
    }
    for (size_t i = begin; i < end && !reader_.stop(); ++i) {
        FileEntry& entry = *heads_[i].entry;
        const size_t at = i - begin;
        const OpenFile file = at < files.size() ? std::move(files[at]) : OpenFile(reader_, entry);
        const ReadingMember reading(entry);
        if (noteFirstBytes(entry, file.read(reader_, 0, 0, evidenceBytes)))
            entry.evidence = note::head;
    }
    files.clear();
}

void CrcHelperPool::awaitHeads() {
    for (size_t left; (left = headBatchesLeft_.load()) != 0;)
        headBatchesLeft_.wait(left);
}

void CrcHelperPool::start() {
    if (jobs_.empty())
        return;
    done_ = std::make_unique<std::atomic<uint8_t>[]>(jobs_.size());
    jobsUnfinished_.store(jobs_.size());
    rootDescriptors_ = reader_.files.descriptors();
    // Reading from the cache scales with the cores: a helper per core the
    // process may run on to start with (at most 8), and more only while
    // they wait for a disk.
    unsigned helpers = std::clamp(usableCores(), 1u, 8u);
    helpers = static_cast<unsigned>(std::min<size_t>(helpers, jobs_.size()));
    // Reserved, so that starting one never moves the others; a failed
    // allocation here reaches run(), which joins those already started.
    // Reading first bytes in order, a helper has a batch of them in
    // flight at once: half as many serve the disk as well.
    const size_t limit = heads_.empty() ? helpersAtMost() : (helpersAtMost() + 1) / 2;
    helperLimit_ = std::max<size_t>(helpers, limit);
    helpers_.reserve(helperLimit_);
    std::lock_guard lock(helpersMutex_);
    lastLook_ = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < helpers; ++i)
        if (!addHelper(readBufferBytes))
            break; // none at all: the scan thread reads for itself
}

// With helpersMutex_ held.
bool CrcHelperPool::addHelper(size_t bufferBytes) {
    try {
        helpers_.emplace_back([this, bufferBytes] {
            const CrcPassProgress::ReadingThread reading(progress_);
            setReadBufferSize(bufferBytes);
            // Opening and closing files on many threads at once, each
            // would wait for the others in the process's one table.
            ownDescriptorTable = helpersHaveOwnTables && useOwnDescriptorTable(rootDescriptors_);
            helperLoop();
        });
    } catch (const std::system_error&) {
        return false;
    }
    helperCount_.store(static_cast<unsigned>(helpers_.size()), std::memory_order_release);
    return true;
}

// From a disk the helpers mostly wait, and more reads in flight let the
// disk serve them together. So now and then one of them looks whether
// files came from the disk since the last look: then a few more helpers
// are started, up to helperLimit_. Reads from the cache start none.
void CrcHelperPool::lookForMoreHelpers() {
    std::unique_lock lock(helpersMutex_, std::try_to_lock);
    if (!lock.owns_lock() || helpersClosed_ || helpers_.size() >= helperLimit_ ||
        helpers_.size() >= jobs_.size() - std::min(jobs_.size(), nextJob_.load()))
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < helperLookInterval)
        return;
    lastLook_ = now;
    const uint32_t fromDisk = reader_.fromDisk.load(std::memory_order_relaxed);
    const uint32_t reads = reader_.reads.load(std::memory_order_relaxed);
    // A read from the cache now and then says it would wait (a page the
    // system is just looking at, or whose read-ahead is due): only where
    // a good share of the reads since the last look came from the disk do
    // the helpers wait for it.
    const bool waiting =
        (fromDisk - fromDiskAtLastLook_) * diskShareOfReads > reads - readsAtLastLook_;
    fromDiskAtLastLook_ = fromDisk;
    readsAtLastLook_ = reads;
    if (!waiting)
        return;
    try {
        for (unsigned i = 0; i < helpersAddedAtOnce && helpers_.size() < helperLimit_; ++i)
            if (!addHelper(diskReaderBufferBytes))
                break;
    } catch (const std::exception&) {
        // No memory for one more: those there go on.
    }
}

void CrcHelperPool::helperLoop() {
    readHeads();
    awaitHeads();
    for (;;) {
        const size_t job = nextJob_.fetch_add(1);
        if (job >= jobs_.size() || cancel_.load(std::memory_order_relaxed) ||
            noNewJobs_.load(std::memory_order_relaxed))
            break;
        if (!takeJob(job))
            continue; // the scan thread reads it itself
        readGroup(reader_, *jobs_[job], useEvidence_, cancel_);
        finishJob(job);
        lookForMoreHelpers();
    }
    // No job left to take: the pieces of the large files of those still
    // being read, until they are all read.
    reader_.pieces.helpUntil([this] {
        return jobsUnfinished_.load(std::memory_order_relaxed) == 0 ||
               cancel_.load(std::memory_order_relaxed);
    });
}

void CrcHelperPool::finishJob(size_t job) {
    // Only the scan thread waiting for this very job, or the helpers waiting
    // for the last, are woken: a wake-up for every group would cost the pass
    // more than reading many a group (the scan thread waits for one job at a
    // time). Both sides store, then look at what the other stored, so one of
    // them sees the other.
    done_[job].store(jobDone, std::memory_order_seq_cst);
    const size_t left = jobsUnfinished_.fetch_sub(1, std::memory_order_seq_cst) - 1;
    if (left == 0 || awaited_.load(std::memory_order_seq_cst) == job)
        reader_.pieces.poke();
}

bool CrcHelperPool::takeJob(size_t job) {
    uint8_t pending = jobPending;
    return done_[job].compare_exchange_strong(pending, jobTaken, std::memory_order_acq_rel);
}

void CrcHelperPool::stop() {
    cancel_.store(true);
    reader_.pieces.poke();
    {
        std::lock_guard lock(helpersMutex_);
        helpersClosed_ = true;
    }
    for (auto& helper : helpers_)
        helper.join();
    helpers_.clear();
    helperCount_.store(0, std::memory_order_release);
    if (stopRequests.closing.load() == 0)
        cancel_.store(false);
}

void CrcHelperPool::awaitResults(const GroupNode& node, bool passGoesOn, bool read) {
    // The pass visits a subsequence of the jobs' order.
    while (cursor_ < jobs_.size() && jobs_[cursor_] != &node)
        ++cursor_;
    if (cursor_ >= jobs_.size())
        return;
    // Once the pass has stopped, only the groups it is inside of are
    // still visited: the helpers take no further job, and a group no
    // helper has begun is read here rather than after all those before it.
    if (!passGoesOn)
        noNewJobs_.store(true, std::memory_order_relaxed);
    if (helperCount_.load(std::memory_order_acquire) == 0 || takeJob(cursor_)) {
        if (read)
            readGroup(reader_, *jobs_[cursor_], useEvidence_, cancel_);
        finishJob(cursor_);
        return;
    }
    // Waiting, the scan thread reads pieces of large files too. While the
    // pass goes on it waits for a job some way ahead first: it takes results
    // far faster than the helpers read them, and a wait for each group in
    // turn would cost two switches of thread per group. The helpers take the
    // jobs in order, so the groups before that job are then mostly read too.
    if (done_[cursor_].load(std::memory_order_seq_cst) == jobDone)
        return;
    const size_t ahead =
        passGoesOn ? std::min(cursor_ + resultsTakenAtOnce, jobs_.size() - 1) : cursor_;
    for (const size_t job : {ahead, cursor_}) {
        const std::atomic<uint8_t>& state = done_[job];
        awaited_.store(job, std::memory_order_seq_cst);
        reader_.pieces.helpUntil(
            [&state] { return state.load(std::memory_order_seq_cst) == jobDone; });
        awaited_.store(SIZE_MAX, std::memory_order_relaxed);
    }
}
