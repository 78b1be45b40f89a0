#include "engine/scan/crc_pass.h"

#include "engine/files/host_path.h"
#include "engine/list/status_lines.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"
#include "engine/scan/crc32.h"
#include "engine/scan/duplicate_tree.h"
#include "engine/scan/group_tree_walk.h"
#include "engine/scan/listing.h"
#include "engine/scan/member_file.h"
#include "engine/scan/scan_events.h"
#include "engine/scan/scan_statistics.h"
#include "engine/scan/scan_stop.h"
#include "engine/state/engine_state.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "platform/thread_descriptors.h"
#include "platform/threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>

// How the pass is made fast without changing what it gives:
//
// - The members' CRCs are computed by helper threads, group by group in the
//   order the pass will visit them; the scan thread takes the results in that
//   order and does everything else (the tree, the counters, the lines)
//   exactly as one thread reading the files itself would.
// - When the listing shows only groups of two or more members, a member that
//   no other member of its group matches would sit alone in its crcTree
//   group, which is never listed nor counted (maxDupsInGroup at least 1).
//   Such a member stays out of crcTree. It is not even read whole when it is
//   longer than the first bytes read and their CRC with its size is unique in
//   the group.
// - A file is read only as the walk saw it: opened beneath its drive's root
//   without following links, only while it is the same file (device and
//   inode), and only when the bytes read are the size the walk saw. Anything
//   else (unreadable, gone, replaced, truncated or grown, or a read stopped by
//   Abort) leaves it out of every CRC group, and the scan counts it.
// - Only where crcTree's shape could show (the list box fills up while groups
//   are left that the listing counts as hidden) are the members kept aside
//   remembered, read whole if need be, and crcTree rebuilt in the order of
//   the pass with them.
// - When the files must come from a disk, the first bytes of every file are
//   read before the groups are taken, in the order of the files' inodes and
//   a batch at a time, so that the disk serves neighbours in one go; the
//   groups then read only what those leave open.

namespace {

// The first bytes compared before a file is read whole; a file no longer than
// this is read whole at once. Large enough to split most files that differ,
// small against the cost of opening a file.
constexpr int64_t evidenceBytes = 16 * 1024;

// The status and statistics lines of the pass are transient: written at most
// this often, they cost nothing against the files read.
constexpr auto lineInterval = std::chrono::milliseconds(25);

// FileEntry::evidence during the pass.
namespace note {
constexpr uint8_t read = 1;   // crc and size are the whole file's
constexpr uint8_t unread = 2; // alone by its first bytes: not read whole
constexpr uint8_t alone = 4;  // no other member of the group has its CRC
constexpr uint8_t failed = 8; // not read as the walk saw it: in no CRC group
constexpr uint8_t head = 16;  // crc is of the first bytes only, read ahead of its group
} // namespace note

// The helpers that read for the pass: one per core to begin with, more while
// they wait for a disk (looked at every helperLookInterval, a few
// at a time), never more than this.
constexpr size_t maxHelpers = 64;
constexpr unsigned helpersAddedAtOnce = 4;
constexpr auto helperLookInterval = std::chrono::milliseconds(2);
// Their read buffers: the first ones read from the cache, large files too;
// those started for a disk mostly wait, and many of them would hold much.
// The system reads ahead of a disk reader whatever its buffer, so the size
// of its first bytes is enough: with 64 KiB the pass took no less time, and
// 56 such readers held 2.5 MiB more at the scan's peak.
constexpr size_t readBufferBytes = 256 * 1024;
constexpr size_t diskReaderBufferBytes = evidenceBytes;

// The state of a group's job: no one has begun it, a thread reads it, read.
constexpr uint8_t jobPending = 0;
constexpr uint8_t jobTaken = 1;
constexpr uint8_t jobDone = 2;

// Files kept open from their first bytes to the rest (an open beneath the
// drive's root costs more than a read from the cache), by one group's read
// and by all readers together: far below the process's limit on open files,
// however many readers there are.
constexpr int filesKeptOpenPerGroup = 32;

// The first bytes read ahead of the groups are read this many files at a time.
constexpr size_t headsAtOnce = 32;

// The soft limit on open files, or 0 for none.
rlim_t openFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return limit.rlim_cur;
}

int filesKeptOpenInAll() {
    const rlim_t limit = openFileLimit();
    return static_cast<int>(limit == 0 ? 256 : std::min<rlim_t>(256, limit / 4));
}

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

// What the reads of one pass share: the drive roots, and the test between
// blocks that ends a read at once on Abort, on closing, after a memory failure
// or when the pass throws away what the helpers read.
struct Reader {
    MemberFiles files;
    ReadStopTest stop;
    // The reads whose first bytes came from the disk.
    mutable std::atomic<uint32_t> fromDisk{0};
    mutable std::atomic<int> openFilesLeft{filesKeptOpenInAll()};

    FileCrc noted(const FileCrc& result) const {
        if (result.fromDisk)
            fromDisk.fetch_add(1, std::memory_order_relaxed);
        return result;
    }

    // The CRC of `limit` bytes (negative: to the end) from `offset`, continuing `crc`.
    FileCrc read(const FileEntry& entry, int64_t offset, uint32_t crc, int64_t limit) const {
        int64_t size = 0;
        const int fd = files.open(entry, &size);
        if (fd < 0)
            return FileCrc();
        const FileCrc result = readFileCrc(fd, offset, crc, limit, &stop, size);
        ::close(fd);
        return noted(result);
    }
};

// A descriptor closed with its holder.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(const Reader& reader, const FileEntry& entry) {
        fd_ = reader.files.open(entry, &size_);
    }
    OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
    OpenFile& operator=(OpenFile&& other) noexcept {
        std::swap(fd_, other.fd_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }
    // The CRC of `limit` bytes (negative: to the end) from `offset`, continuing `crc`.
    FileCrc read(const Reader& reader, int64_t offset, uint32_t crc, int64_t limit) const {
        return fd_ < 0 ? FileCrc()
                       : reader.noted(readFileCrc(fd_, offset, crc, limit, &reader.stop, size_));
    }

private:
    int fd_ = -1;
    int64_t size_ = 0; // when it was opened
};

// The share of one group's read, given back when it ends.
class KeptOpen {
public:
    explicit KeptOpen(std::atomic<int>& left) : left_(left) {}
    ~KeptOpen() { left_.fetch_add(taken_, std::memory_order_relaxed); }
    bool take() {
        if (taken_ >= filesKeptOpenPerGroup)
            return false;
        if (left_.fetch_sub(1, std::memory_order_relaxed) <= 0) {
            left_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        taken_ += 1;
        return true;
    }

private:
    std::atomic<int>& left_;
    int taken_ = 0;
};

void markFailed(FileEntry& entry) {
    entry.crc = 0;
    entry.evidence = note::failed;
}

void readWhole(const Reader& reader, FileEntry& entry) {
    const FileCrc result = reader.read(entry, 0, 0, -1);
    if (result.ok && result.bytesRead == entry.size) {
        entry.crc = result.crc;
        entry.evidence = note::read;
    } else {
        markFailed(entry);
    }
}

// Marks the members whose CRC no other member of the group has.
void markAlone(const std::vector<FileEntry*>& members) {
    std::vector<FileEntry*> known;
    for (FileEntry* entry : members)
        if ((entry->evidence & (note::unread | note::failed)) == 0)
            known.push_back(entry);
    std::stable_sort(known.begin(), known.end(),
                     [](const FileEntry* a, const FileEntry* b) { return a->crc < b->crc; });
    for (size_t i = 0; i < known.size(); ++i) {
        const uint32_t crc = known[i]->crc;
        if ((i == 0 || known[i - 1]->crc != crc) &&
            (i + 1 == known.size() || known[i + 1]->crc != crc))
            known[i]->evidence |= note::alone;
    }
}

// A group's members, and of them the files (archive members keep the
// values their listing gave). Their notes are empty, or what the first bytes
// read ahead of the group gave.
struct GroupMembers {
    std::vector<FileEntry*> all;
    std::vector<FileEntry*> files;
    bool anyArchiveMember = false;
};

GroupMembers membersOf(GroupNode& node) {
    GroupMembers members;
    for (FileEntry* entry = &node.entries; entry != nullptr; entry = entry->next) {
        members.all.push_back(entry);
        if (entry->archiveMember)
            members.anyArchiveMember = true;
        else
            members.files.push_back(entry);
    }
    return members;
}

// Each of these returns false when the pass was cancelled on the way.

bool readEveryFile(const Reader& reader, const std::vector<FileEntry*>& files,
                   const std::atomic<bool>& cancel) {
    for (FileEntry* entry : files) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        readWhole(reader, *entry);
    }
    return true;
}

// A file longer than its first bytes, with their CRC, and the file kept open
// for the rest where it may be.
struct Partial {
    FileEntry* entry;
    uint32_t crc;
    OpenFile file; // or closed, to be opened again
};

// Notes what a file's first bytes gave: only a file read as the walk saw it
// takes part at all. A file no longer than the first bytes is read whole by
// that; of a longer one, crc is of its first bytes and the result is true.
bool noteFirstBytes(FileEntry& entry, const FileCrc& head) {
    if (!head.ok || head.statSize != entry.size) {
        markFailed(entry);
    } else if (head.complete) {
        if (head.bytesRead == entry.size) {
            entry.crc = head.crc;
            entry.evidence = note::read;
        } else {
            markFailed(entry);
        }
    } else {
        entry.crc = head.crc;
        return true;
    }
    return false;
}

// Every file is opened and its first bytes read, unless they were read ahead
// of the group. The files longer than the first bytes go into `partial`.
bool readFirstBytes(const Reader& reader, const std::vector<FileEntry*>& files,
                    std::vector<Partial>& partial, KeptOpen& keptOpen,
                    const std::atomic<bool>& cancel) {
    for (FileEntry* member : files) {
        FileEntry& entry = *member;
        if (entry.evidence & note::head) {
            partial.push_back({&entry, entry.crc, OpenFile()});
            continue;
        }
        if (entry.evidence != 0)
            continue; // read whole, or failed
        if (cancel.load(std::memory_order_relaxed))
            return false;
        OpenFile file(reader, entry);
        if (!noteFirstBytes(entry, file.read(reader, 0, 0, evidenceBytes)))
            continue;
        if (!keptOpen.take())
            file = OpenFile();
        partial.push_back({&entry, entry.crc, std::move(file)});
    }
    return true;
}

// Of the files longer than the first bytes, reads whole only those whose
// size and first bytes another member shares.
bool readTheRestOfTheShared(const Reader& reader, std::vector<Partial>& partial,
                            const std::atomic<bool>& cancel) {
    std::stable_sort(partial.begin(), partial.end(), [](const Partial& a, const Partial& b) {
        return a.entry->size != b.entry->size ? a.entry->size < b.entry->size : a.crc < b.crc;
    });
    auto same = [](const Partial& a, const Partial& b) {
        return a.entry->size == b.entry->size && a.crc == b.crc;
    };
    for (size_t i = 0; i < partial.size(); ++i) {
        FileEntry& entry = *partial[i].entry;
        const bool alone = (i == 0 || !same(partial[i - 1], partial[i])) &&
                           (i + 1 == partial.size() || !same(partial[i + 1], partial[i]));
        if (alone) {
            entry.evidence = note::unread | note::alone;
            continue;
        }
        if (cancel.load(std::memory_order_relaxed))
            return false;
        const FileCrc rest = partial[i].file.fd() >= 0
                                 ? partial[i].file.read(reader, evidenceBytes, partial[i].crc, -1)
                                 : reader.read(entry, evidenceBytes, partial[i].crc, -1);
        partial[i].file = OpenFile();
        if (rest.ok && evidenceBytes + rest.bytesRead == entry.size) {
            entry.crc = rest.crc;
            entry.evidence = note::read;
        } else {
            markFailed(entry);
        }
    }
    return true;
}

// Reads what one group needs (on a helper thread). Writes each file member's
// crc and note; archive members keep the listed values. Sizes stay the walk's.
// With evidence, a file is read whole only when another member shares its
// size and first bytes; a group with archive members is read whole, as their
// listed CRCs are of whole files.
void readGroupMembers(const Reader& reader, GroupNode& node, bool useEvidence,
                      const std::atomic<bool>& cancel) {
    const GroupMembers members = membersOf(node);
    if (!useEvidence || members.anyArchiveMember) {
        if (readEveryFile(reader, members.files, cancel) && useEvidence)
            markAlone(members.all);
        return;
    }
    KeptOpen keptOpen(reader.openFilesLeft); // outlives the files it counts
    std::vector<Partial> partial;
    if (readFirstBytes(reader, members.files, partial, keptOpen, cancel) &&
        readTheRestOfTheShared(reader, partial, cancel))
        markAlone(members.all);
}

// The same, where a failed allocation leaves every file member out (what was
// half read is not to be trusted) and makes the scan's memory failure.
void readGroup(const Reader& reader, GroupNode& node, bool useEvidence,
               const std::atomic<bool>& cancel) {
    try {
        readGroupMembers(reader, node, useEvidence, cancel);
    } catch (const std::bad_alloc&) {
        for (FileEntry* entry = &node.entries; entry != nullptr; entry = entry->next)
            if (!entry->archiveMember)
                markFailed(*entry);
        reportMemoryFailure();
    }
}

// The CrcKey of a member into `key`.
void buildCrcKey(std::string& key, std::string_view groupKey, uint32_t crc) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "?%X", static_cast<unsigned>(crc));
    key.assign(groupKey);
    key += hex;
}

class Throttle {
public:
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < lineInterval)
            return false;
        last_ = now;
        return true;
    }

private:
    std::chrono::steady_clock::time_point last_{};
};

class CrcPassRun {
public:
    explicit CrcPassRun(const SettingsHolder& settings)
        : settings_(settings),
          useEvidence_(settings.minDupsInGroup >= 2 && settings.maxDupsInGroup >= 1) {
        reader_.stop = [this] {
            return abortCount.load(std::memory_order_relaxed) != 0 ||
                   finderClosing.load(std::memory_order_relaxed) != 0 || memoryFailed() ||
                   cancel_.load(std::memory_order_relaxed);
        };
    }

    // Every failed allocation of the pass, on the scan thread or a helper,
    // ends it as the scan's memory failure; the helpers are joined first.
    void run(GroupTree& root) {
        try {
            runPass(root);
        } catch (const std::bad_alloc&) {
            stopHelpers();
            reportMemoryFailure();
        }
    }

private:
    void runPass(GroupTree& root) {
        int64_t lineBound = 1;
        int32_t largest = 0;
        walkDescending(
            root, [] { return true; },
            [&](GroupNode& node) {
                if (!qualifies(node))
                    return;
                jobs_.push_back(&node);
                lineBound += node.count + node.count / 2;
                largest = std::max(largest, node.count);
            });
        // Whether crcTree's shape could ever show: the list must be able to
        // fill up, and some group must be able to count as hidden.
        const bool countable = settings_.crossHits != 0 || settings_.minDupsInGroup > 2 ||
                               largest > settings_.maxDupsInGroup;
        keepAside_ = useEvidence_ && countable && lineBound > listLimitCrcGroups;

        // The insert's look-up refers to the members, which the pass frees
        // as it goes. From the cache it goes while the helpers begin their
        // reads; from a disk first, so that the order of the reads takes its room.
        if (useEvidence_ && settings_.stopCount <= 0 && firstBytesFromTheDisk()) {
            dropTreeIndex(root);
            collectHeads();
        }
        startHelpers();
        dropTreeIndex(root);
        reportScanEvent(ScanEvent::crcPassReading);
        if (!heads_.empty()) {
            readHeads(true); // beside the helpers, then until they have all ended theirs
            awaitHeads();
            heads_ = {};
        }
        walkDescending(
            root, [&] { return mayEnter(); }, [&](GroupNode& node) { visit(node); });
        stopHelpers();
        // The last count stands while the list is written.
        if (statisticsText != nullptr && !jobs_.empty())
            statisticsText->setText(std::to_string(scanStats.duplicates.load()) + " Duplicates");
        if (!aside_.empty())
            settleAside();
    }

    // The first bytes read ahead ----------------------------------------------

    // Whether the first bytes of the first groups' files must come from the
    // disk (asked of the cache only, without waiting).
    bool firstBytesFromTheDisk() {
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
    void collectHeads() {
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
    // leaves unread, its group reads itself. On the scan thread the bar
    // shows how many have been read: from a slow disk this can take long.
    void readHeads(bool showsProgress = false) {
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
            const size_t left = headBatchesLeft_.fetch_sub(1) - 1;
            if (left == 0)
                headBatchesLeft_.notify_all();
            if (showsProgress && finder != nullptr && progressThrottle_.due()) {
                const size_t batches = (headsCount_ + headsAtOnce - 1) / headsAtOnce;
                finder->setProgress(static_cast<long>(batches - left), static_cast<long>(batches));
            }
            lookForMoreHelpers();
        }
    }

    // As many of the batch's files as the open files allow are opened at
    // once (in a table of the thread's own, a few of its limit; else a share
    // of the process's); the others one at a time as they are read.
    void readHeadBatch(std::vector<OpenFile>& files, size_t begin, size_t end) {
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
            const OpenFile file =
                at < files.size() ? std::move(files[at]) : OpenFile(reader_, entry);
            if (noteFirstBytes(entry, file.read(reader_, 0, 0, evidenceBytes)))
                entry.evidence = note::head;
        }
        files.clear();
    }

    void awaitHeads() {
        for (size_t left; (left = headBatchesLeft_.load()) != 0;)
            headBatchesLeft_.wait(left);
    }

    bool qualifies(const GroupNode& node) const {
        return node.count > 0 && node.count >= settings_.minDupsInGroup;
    }

    bool mayEnter() const {
        if (finderClosing.load() != 0 || abortCount.load() != 0 || memoryFailed())
            return false;
        return !(settings_.stopCount > 0 &&
                 scanStats.duplicates.load(std::memory_order_relaxed) >= settings_.stopCount);
    }

    // Helpers -------------------------------------------------------------

    void startHelpers() {
        if (jobs_.empty())
            return;
        done_ = std::make_unique<std::atomic<uint8_t>[]>(jobs_.size());
        rootDescriptors_ = reader_.files.descriptors();
        // Reading from the cache scales with the cores: a helper per core to
        // start with (at most 8), and more only while they wait for a disk.
        unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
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
    bool addHelper(size_t bufferBytes) {
        try {
            helpers_.emplace_back([this, bufferBytes] {
                setReadBufferSize(bufferBytes);
                // Opening and closing files on many threads at once, each
                // would wait for the others in the process's one table.
                ownDescriptorTable =
                    helpersHaveOwnTables && useOwnDescriptorTable(rootDescriptors_);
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
    void lookForMoreHelpers() {
        std::unique_lock lock(helpersMutex_, std::try_to_lock);
        if (!lock.owns_lock() || helpersClosed_ || helpers_.size() >= helperLimit_ ||
            helpers_.size() >= jobs_.size() - std::min(jobs_.size(), nextJob_.load()))
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastLook_ < helperLookInterval)
            return;
        lastLook_ = now;
        const uint32_t fromDisk = reader_.fromDisk.load(std::memory_order_relaxed);
        const bool waiting = fromDisk != fromDiskAtLastLook_;
        fromDiskAtLastLook_ = fromDisk;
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

    void helperLoop() {
        readHeads();
        awaitHeads();
        for (;;) {
            const size_t job = nextJob_.fetch_add(1);
            if (job >= jobs_.size() || cancel_.load(std::memory_order_relaxed) ||
                noNewJobs_.load(std::memory_order_relaxed))
                return;
            if (!takeJob(job))
                continue; // the scan thread reads it itself
            readGroup(reader_, *jobs_[job], useEvidence_, cancel_);
            done_[job].store(jobDone, std::memory_order_release);
            done_[job].notify_all();
            lookForMoreHelpers();
        }
    }

    bool takeJob(size_t job) {
        uint8_t pending = jobPending;
        return done_[job].compare_exchange_strong(pending, jobTaken, std::memory_order_acq_rel);
    }

    void stopHelpers() {
        cancel_.store(true);
        {
            std::lock_guard lock(helpersMutex_);
            helpersClosed_ = true;
        }
        for (auto& helper : helpers_)
            helper.join();
        helpers_.clear();
        helperCount_.store(0, std::memory_order_release);
        // What is read after this (the members kept aside) is read to the end.
        if (finderClosing.load() == 0)
            cancel_.store(false);
    }

    // With `read` false the group is only claimed, so that no helper reads
    // members that are about to be freed.
    void awaitResults(const GroupNode& node, bool read = true) {
        // The pass visits a subsequence of the jobs' order.
        while (cursor_ < jobs_.size() && jobs_[cursor_] != &node)
            ++cursor_;
        if (cursor_ >= jobs_.size())
            return;
        // Once the pass has stopped, only the groups it is inside of are
        // still visited: the helpers take no further job, and a group no
        // helper has begun is read here rather than after all those before it.
        if (!mayEnter())
            noNewJobs_.store(true, std::memory_order_relaxed);
        if (helperCount_.load(std::memory_order_acquire) == 0 || takeJob(cursor_)) {
            if (read)
                readGroup(reader_, *jobs_[cursor_], useEvidence_, cancel_);
            return;
        }
        for (uint8_t state; (state = done_[cursor_].load(std::memory_order_acquire)) != jobDone;)
            done_[cursor_].wait(state, std::memory_order_acquire);
    }

    // The pass ------------------------------------------------------------

    void visit(GroupNode& node) {
        // With the main window closing the listing writes no group, so the
        // groups the pass is still inside of need no reading.
        const bool closing = finderClosing.load() != 0;
        if (!qualifies(node) || closing) {
            if (closing && qualifies(node)) {
                cancel_.store(true); // what the helpers read is thrown away
                awaitResults(node, false);
            }
            FileEntry::clear(node.entries);
            node.last = nullptr;
            return;
        }
        awaitResults(node);
        for (FileEntry* entry = &node.entries; entry != nullptr; entry = entry->next) {
            const uint32_t crc = entry->crc;
            const int64_t size = entry->size;
            if (entry->evidence & (note::failed | note::head)) {
                // Not read as the walk saw it (or not to its end): no
                // member of any CRC group.
                scanStats.filesUnreadable.fetch_add(1, std::memory_order_relaxed);
                showProgress();
                continue;
            }
            const bool known = (entry->evidence & note::unread) == 0;
            if (known && lineThrottle_.due()) {
                char text[64];
                std::snprintf(text, sizeof text, "Pass 2: CRC-32 %X %lld ",
                              static_cast<unsigned>(crc), static_cast<long long>(size));
                std::string line = text;
                entry->appendPath(line);
                showStatus(line);
            }
            if (entry->evidence & note::alone) {
                if (keepAside_) {
                    aside_.push_back({&node, *entry, known});
                    aside_.back().entry.next = nullptr; // its group's chain is freed below
                    journal_.push_back(nullptr);
                }
                showProgress();
                continue;
            }
            buildCrcKey(key_, node.key, crc);
            GroupNode* group = insertMember(crcTree, key_, *entry);
            if (group != nullptr && keepAside_)
                journal_.push_back(group);
            reportLimit();
            showProgress();
        }
        FileEntry::clear(node.entries);
        node.last = nullptr;
    }

    // The duplicate limit stops the pass like the walk: with its stop line,
    // so that a list of the first duplicates does not pass for the whole.
    void reportLimit() {
        if (limitReported_ || settings_.stopCount <= 0)
            return;
        const int32_t duplicates = scanStats.duplicates.load(std::memory_order_relaxed);
        if (duplicates < settings_.stopCount)
            return;
        limitReported_ = true;
        stopAtDuplicateLimit(duplicates, settings_.stopCount);
    }

    void showProgress() {
        const int32_t duplicates = scanStats.duplicates.load(std::memory_order_relaxed);
        if (statisticsThrottle_.due() && statisticsText != nullptr)
            statisticsText->setText(std::to_string(duplicates) + " Duplicates");
        if (finder != nullptr)
            finder->setProgress(duplicates, pass1Duplicates);
    }

    // The members kept aside ------------------------------------------------

    // Whether the listing of crcTree stops at the list-box limit with groups
    // left that it counts as hidden.
    bool shapeCouldShow() {
        int64_t lines = 1; // "/****** Sorted List ******/"
        bool countable = false;
        walkDescending(
            crcTree, [] { return true; },
            [&](const GroupNode& node) {
                const int32_t count = node.count;
                if (count == 0)
                    return;
                const bool inRange =
                    count >= settings_.minDupsInGroup && count <= settings_.maxDupsInGroup;
                if ((count >= 2 && count < settings_.minDupsInGroup) ||
                    count > settings_.maxDupsInGroup)
                    countable = true;
                if (inRange) {
                    if (settings_.crossHits != 0 && !membersOnSeveralDrives(node))
                        countable = true;
                    else
                        lines += 1 + count;
                }
            });
        return countable && lines > listLimitCrcGroups;
    }

    void settleAside() {
        if (finderClosing.load() != 0 || !shapeCouldShow())
            return; // their absence shows nowhere
        rebuild();
    }

    // Reads the members kept aside whole where need be and inserts everything
    // into a fresh crcTree in the order of the pass, as if nothing had been
    // kept aside.
    void rebuild() {
        // The old tree is taken apart as the new one is built: its members
        // are freed only with it, after each has a copy in the new one.
        GroupTree old;
        old.swapContents(crcTree);
        scanStats.duplicates.store(0, std::memory_order_relaxed);
        linesExpected = 1;
        std::unordered_map<GroupNode*, FileEntry*> nextMember;
        size_t nextAside = 0;
        for (GroupNode* group : journal_) {
            if (group == nullptr) {
                Aside& member = aside_[nextAside++];
                FileEntry& entry = member.entry;
                if (!member.known)
                    readWhole(reader_, entry);
                if (entry.evidence & note::failed) {
                    scanStats.filesUnreadable.fetch_add(1, std::memory_order_relaxed);
                    continue;
                }
                buildCrcKey(key_, member.group->key, entry.crc);
                insertMember(crcTree, key_, entry);
                continue;
            }
            // The journal names the groups of the old tree; their members come
            // in the order they were inserted.
            GroupNode* source = group == &crcTree ? &old : group;
            auto [at, fresh] = nextMember.try_emplace(source, &source->entries);
            FileEntry* entry = at->second;
            at->second = entry->next;
            insertMember(crcTree, source->key, *entry);
        }
        old.clear();
    }

    struct Aside {
        const GroupNode* group; // its key is the pass-1 key
        FileEntry entry;        // its crc, size and place, without its chain
        bool known;             // false: not read whole
    };

    const SettingsHolder& settings_;
    const bool useEvidence_;
    Reader reader_;
    bool limitReported_ = false;
    bool keepAside_ = false;
    std::vector<GroupNode*> jobs_;
    std::unique_ptr<std::atomic<uint8_t>[]> done_;
    std::atomic<size_t> nextJob_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> noNewJobs_{false};
    std::vector<std::thread> helpers_; // added to under helpersMutex_
    std::atomic<unsigned> helperCount_{0};
    std::mutex helpersMutex_;
    size_t helperLimit_ = 0;
    bool helpersClosed_ = false;
    std::chrono::steady_clock::time_point lastLook_;
    uint32_t fromDiskAtLastLook_ = 0;
    size_t cursor_ = 0;
    std::vector<Aside> aside_;
    std::vector<GroupNode*> journal_; // crcTree's group per insert; nullptr: kept aside
    Throttle lineThrottle_;
    Throttle statisticsThrottle_;
    Throttle progressThrottle_;
    std::string key_;                  // the CrcKey being built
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

} // namespace

void crcPass(GroupTree& root) {
    CrcPassRun(*currentSettings()).run(root);
}
