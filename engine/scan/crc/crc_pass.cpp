#include "engine/scan/crc/crc_pass.h"

#include "engine/profile/settings_holder.h"
#include "engine/scan/context/group_inserts.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_events.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/crc/crc_helper_pool.h"
#include "engine/scan/crc/crc_progress.h"
#include "engine/scan/crc/crc_readers.h"
#include "engine/scan/crc/throttle.h"
#include "engine/scan/listing/listing.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/scan/tree/group_tree_walk.h"
#include "engine/state/engine_state.h"
#include "engine/state/scan_stop.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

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
//   inode), only when the bytes read are the size the walk saw, and only
//   when its size and times are the same after the read as before it. One
//   opened in the walk's handle of its folder is read only while the
//   folder's path still leads to that handle (member_file.h). Anything else
//   (unreadable, gone, replaced, truncated, grown, written in place while it
//   was read, or its folder moved) leaves it out of every CRC group, and the
//   scan counts it. A read that Abort cut short leaves it out uncounted.
// - Only where crcTree's shape could show (the list box fills up while groups
//   are left that the listing counts as hidden) are the members kept aside
//   remembered, read whole if need be, and crcTree rebuilt in the order of
//   the pass with them.
// - When the files must come from a disk, the first bytes of every file are
//   read before the groups are taken, in the order of the files' inodes and
//   a batch at a time, so that the disk serves neighbours in one go; the
//   groups then read only what those leave open.

namespace {

// The CrcKey of a member into `key`.
void buildCrcKey(std::string& key, std::string_view groupKey, uint32_t crc) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "?%X", static_cast<unsigned>(crc));
    key.assign(groupKey);
    key += hex;
}

class CrcPassRun {
public:
    explicit CrcPassRun(ScanContext& scan)
        : scan_(scan), settings_(scan.settings),
          useEvidence_(settings_.minDupsInGroup >= 2 && settings_.maxDupsInGroup >= 1) {
        reader_.stop = [this] {
            return stopRequests.aborts.load(std::memory_order_relaxed) != 0 ||
                   stopRequests.closing.load(std::memory_order_relaxed) != 0 || memoryFailed() ||
                   pool_.cancelled();
        };
    }

    // Every failed allocation of the pass, on the scan thread or a helper,
    // ends it as the scan's memory failure; the helpers are joined first.
    void run(GroupTree& root) {
        const CrcPassProgress::ReadingThread reading(progress_);
        try {
            runPass(root);
        } catch (const std::bad_alloc&) {
            pool_.stop();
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
                pool_.addJob(node);
                progress_.willTake(memberBytes(node));
                lineBound += node.count + node.count / 2;
                largest = std::max(largest, node.count);
            });
        // Whether crcTree's shape could ever show: the list must be able to
        // fill up, and some group must be able to count as hidden.
        const bool countable = settings_.crossHits != 0 || settings_.minDupsInGroup > 2 ||
                               largest > settings_.maxDupsInGroup;
        keepAside_ = useEvidence_ && countable && lineBound > listLimitCrcGroups;
        if (!pool_.noJobs() && mayEnter())
            progress_.start();

        // The insert's look-up refers to the members, which the pass frees
        // as it goes. From the cache it goes while the helpers begin their
        // reads; from a disk first, so that the order of the reads takes its room.
        if (useEvidence_ && settings_.stopCount <= 0 && pool_.firstBytesFromTheDisk()) {
            dropTreeIndex(root);
            pool_.collectHeads();
        }
        pool_.start();
        dropTreeIndex(root);
        reportScanEvent(ScanEvent::crcPassReading);
        pool_.readHeadsHere();
        walkDescending(
            root, [&] { return mayEnter(); }, [&](GroupNode& node) { visit(node); });
        pool_.stop();
        progress_.stop();
        // The last count stands while the list is written.
        if (scan_.ports.statistics != nullptr && !pool_.noJobs())
            scan_.ports.statistics->setText(std::to_string(scanStats.duplicates.load()) +
                                            " Duplicates");
        if (!aside_.empty())
            settleAside();
    }

    bool qualifies(const GroupNode& node) const {
        return node.count > 0 && node.count >= settings_.minDupsInGroup;
    }

    // The bytes of a group's members, for the bar. With the size in the key
    // every member has the first one's, and the chain, far from the node in
    // memory, is not walked for it before the reads begin.
    int64_t memberBytes(const GroupNode& node) const {
        if (settings_.sameSize != 0)
            return node.count * node.entries.size;
        int64_t bytes = 0;
        for (const FileEntry* entry = &node.entries; entry != nullptr; entry = entry->next)
            bytes += entry->size;
        return bytes;
    }

    bool mayEnter() const {
        if (stopRequests.closing.load() != 0 || stopRequests.aborts.load() != 0 || memoryFailed())
            return false;
        return !(settings_.stopCount > 0 &&
                 scanStats.duplicates.load(std::memory_order_relaxed) >= settings_.stopCount);
    }

    // The pass ------------------------------------------------------------

    void visit(GroupNode& node) {
        // With the main window closing the listing writes no group, so the
        // groups the pass is still inside of need no reading.
        const bool closing = stopRequests.closing.load() != 0;
        if (!qualifies(node) || closing) {
            if (closing && qualifies(node)) {
                pool_.cancel(); // what the helpers read is thrown away
                pool_.awaitResults(node, mayEnter(), false);
            }
            FileEntry::clear(node.entries);
            node.last = nullptr;
            return;
        }
        pool_.awaitResults(node, mayEnter());
        const int64_t bytes = memberBytes(node);
        for (FileEntry* entry = &node.entries; entry != nullptr; entry = entry->next) {
            const uint32_t crc = entry->crc;
            const int64_t size = entry->size;
            if (entry->evidence & (note::failed | note::stopped | note::head)) {
                // Not read as the walk saw it, or not to its end: no member
                // of any CRC group. Only the first are unreadable; a read
                // that a stop cut short (or that was left at the first
                // bytes) says nothing of the file.
                if (entry->evidence & note::failed)
                    scanStats.filesUnreadable.fetch_add(1, std::memory_order_relaxed);
                showDuplicates();
                continue;
            }
            const bool known = (entry->evidence & note::unread) == 0;
            if (known && lineThrottle_.due()) {
                char text[64];
                std::snprintf(text, sizeof text, "Pass 2: CRC-32 %X %lld ",
                              static_cast<unsigned>(crc), static_cast<long long>(size));
                std::string line = text;
                entry->appendPath(scan_.texts, line);
                scan_.ports.showStatus(line);
                progress_.memberShown();
            }
            if (entry->evidence & note::alone) {
                if (keepAside_) {
                    aside_.push_back({&node, *entry, known});
                    aside_.back().entry.next = nullptr; // its group's chain is freed below
                    journal_.push_back(nullptr);
                }
                showDuplicates();
                continue;
            }
            buildCrcKey(key_, node.key, crc);
            GroupNode* group = insertMember(scan_, scan_.crcTree, key_, *entry);
            if (group != nullptr && keepAside_)
                journal_.push_back(group);
            reportLimit();
            showDuplicates();
        }
        FileEntry::clear(node.entries);
        node.last = nullptr;
        progress_.tookGroup(bytes);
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

    // The bar follows them too, from the ticker of progress_.
    void showDuplicates() {
        if (statisticsThrottle_.due() && scan_.ports.statistics != nullptr)
            scan_.ports.statistics->setText(
                std::to_string(scanStats.duplicates.load(std::memory_order_relaxed)) +
                " Duplicates");
    }

    // The members kept aside ------------------------------------------------

    // Whether the listing of crcTree stops at the list-box limit with groups
    // left that it counts as hidden.
    bool shapeCouldShow() {
        int64_t lines = 1; // "/****** Sorted List ******/"
        bool countable = false;
        walkDescending(
            scan_.crcTree, [] { return true; },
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
                    if (settings_.crossHits != 0 && !membersOnSeveralDrives(scan_.texts, node))
                        countable = true;
                    else
                        lines += 1 + count;
                }
            });
        return countable && lines > listLimitCrcGroups;
    }

    void settleAside() {
        if (stopRequests.closing.load() != 0 || !shapeCouldShow())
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
        old.swapContents(scan_.crcTree);
        scanStats.duplicates.store(0, std::memory_order_relaxed);
        scan_.counts.linesExpected = 1;
        std::unordered_map<GroupNode*, FileEntry*> nextMember;
        size_t nextAside = 0;
        for (GroupNode* group : journal_) {
            if (group == nullptr) {
                Aside& member = aside_[nextAside++];
                FileEntry& entry = member.entry;
                if (!member.known)
                    readWhole(reader_, entry);
                if (entry.evidence & (note::failed | note::stopped)) {
                    if (entry.evidence & note::failed)
                        scanStats.filesUnreadable.fetch_add(1, std::memory_order_relaxed);
                    continue;
                }
                buildCrcKey(key_, member.group->key, entry.crc);
                insertMember(scan_, scan_.crcTree, key_, entry);
                continue;
            }
            // The journal names the groups of the old tree; their members come
            // in the order they were inserted.
            GroupNode* source = group == &scan_.crcTree ? &old : group;
            auto [at, fresh] = nextMember.try_emplace(source, &source->entries);
            FileEntry* entry = at->second;
            at->second = entry->next;
            insertMember(scan_, scan_.crcTree, source->key, *entry);
        }
        old.clear();
    }

    struct Aside {
        const GroupNode* group; // its key is the pass-1 key
        FileEntry entry;        // its crc, size and place, without its chain
        bool known;             // false: not read whole
    };

    ScanContext& scan_;
    const SettingsHolder& settings_;
    const bool useEvidence_;
    CrcPassProgress progress_{scan_.ports, scan_.texts, scan_.counts.pass1Duplicates};
    CrcReader reader_{scan_.texts, &scan_.folderHandles};
    CrcHelperPool pool_{reader_, useEvidence_, progress_}; // its helpers count in progress_
    bool limitReported_ = false;
    bool keepAside_ = false;
    std::vector<Aside> aside_;
    std::vector<GroupNode*> journal_; // crcTree's group per insert; nullptr: kept aside
    Throttle lineThrottle_;
    Throttle statisticsThrottle_;
    std::string key_; // the CrcKey being built
};

} // namespace

void crcPass(ScanContext& scan) {
    CrcPassRun(scan).run(scan.fileTree);
}
