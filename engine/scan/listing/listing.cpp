#include "engine/scan/listing/listing.h"

#include "engine/list/list_lines.h"
#include "engine/profile/settings_holder.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/members/crc32.h"
#include "engine/scan/members/member_file.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/scan/tree/group_tree_walk.h"
#include "engine/state/engine_state.h"
#include "engine/state/scan_stop.h"

#include <cstdio>
#include <new>
#include <optional>

#include <unistd.h>

namespace {

class Listing {
public:
    Listing(ScanContext& scan, int32_t limit, bool crcTreeLines)
        : scan_(scan), settings_(scan.settings), counts_(scan.counts), limit_(limit),
          crcTreeLines_(crcTreeLines),
          // The scan thread is the list's only writer now: count the lines
          // here instead of asking the list box for every one.
          lines_(scan.ports.list != nullptr ? scan.ports.list->count() : 0) {}

    // A failed allocation ends the listing as the scan's memory failure; what
    // was written stays.
    void run(GroupTree& root) {
        try {
            dropTreeIndex(root); // the members are freed as the walk goes
            if (!crcTreeLines_ && settings_.showCrc != 0)
                files_.emplace(scan_.texts);
            walkDescending(
                root, [&] { return stopRequests.closing.load() == 0 && !full_ && !memoryFailed(); },
                [&](GroupNode& node) { visit(node); });
        } catch (const std::bad_alloc&) {
            reportMemoryFailure();
        }
    }

private:
    // Before every group or entry line: at the limit, "FULL" once and no more.
    bool roomForLine() {
        if (full_)
            return false;
        if (lines_ < limit_)
            return true;
        add("/* List Box Is FULL */");
        full_ = true;
        return false;
    }

    void add(const std::string& line) {
        scan_.ports.addLine(line);
        ++lines_;
    }

    void visit(GroupNode& node) {
        // A node without a key holds no group: only the root of an empty tree.
        if (node.empty())
            return;
        const int32_t count = node.count;
        if (count >= 2 && count < settings_.minDupsInGroup)
            scanStats.smallGroupsHidden.fetch_add(1, std::memory_order_relaxed);
        if (count > settings_.maxDupsInGroup)
            scanStats.largeGroupsHidden.fetch_add(1, std::memory_order_relaxed);
        if (count >= settings_.minDupsInGroup && count <= settings_.maxDupsInGroup) {
            if (settings_.crossHits != 0 && !membersOnSeveralDrives(scan_.texts, node))
                scanStats.nonCrossHidden.fetch_add(1, std::memory_order_relaxed);
            else
                listGroup(node);
        }
        // Freed whether shown or not: the memory of a large scan shrinks as
        // it is written out.
        FileEntry::clear(node.entries);
        node.last = nullptr;
    }

    void listGroup(GroupNode& node) {
        if (!roomForLine())
            return;
        add(groupLine(counts_.nextGroupNumber, counts_.nextEntryNumber,
                      counts_.nextEntryNumber + node.count - 1));
        ++counts_.nextGroupNumber;
        ++counts_.linesAdded;
        for (FileEntry* entry = &node.entries; entry != nullptr; entry = entry->next) {
            const char drive = entry->pathStart(scan_.texts);
            if (drive < 'C' || drive > 'Z')
                continue;
            if (!roomForLine())
                return;
            CrcColumn column = CrcColumn::none;
            if (crcTreeLines_) {
                column = CrcColumn::known;
            } else if (settings_.showCrc != 0) {
                column = CrcColumn::known;
                if (!entry->archiveMember) {
                    if (const auto crc = fileCrc(*entry))
                        entry->crc = *crc;
                    else
                        column = CrcColumn::unknown;
                }
            }
            const int letter = drive - 'A';
            scan_.driveTotals.files[letter] += 1;
            scan_.driveTotals.bytes[letter] += entry->size;
            path_.clear();
            entry->appendPath(scan_.texts, path_);
            add(entryLine(entry->dateText(scan_.texts), entry->size, column, entry->crc, path_));
            ++counts_.nextEntryNumber;
            ++counts_.linesAdded;
            progressStep(*entry);
        }
    }

    // The CRC of a member's file as the walk saw it (the same file, whole);
    // nothing when it cannot be read so, or the main window closes meanwhile.
    std::optional<uint32_t> fileCrc(const FileEntry& entry) const {
        FileFacts facts; // the open's own look, so that the read asks no second time
        const int fd = files_->open(entry, &facts);
        if (fd < 0)
            return std::nullopt;
        const FileCrc read = readFileCrc(fd, 0, 0, -1, &closing_, &facts);
        ::close(fd);
        if (!read.ok || read.bytesRead != entry.size)
            return std::nullopt;
        return read.crc;
    }

    // About 64 refreshes of the status line and the bar per listing.
    void progressStep(const FileEntry& entry) {
        const int32_t linesExpected = counts_.linesExpected;
        const int32_t linesAdded = counts_.linesAdded;
        int32_t every = linesExpected / 64;
        if (every < 1)
            every = 32;
        if (linesAdded % every != 0)
            return;
        const long percent = static_cast<long>(static_cast<int64_t>(linesAdded) * 100 /
                                               (linesExpected != 0 ? linesExpected : 1));
        char text[96];
        if (!crcTreeLines_ && settings_.showCrc != 0) {
            std::snprintf(text, sizeof text, "Pass 2: (%ld%%) CRC-32 %X %lld ", percent,
                          static_cast<unsigned>(entry.crc), static_cast<long long>(entry.size));
            scan_.ports.showStatus(text + path_);
        } else {
            std::snprintf(text, sizeof text, "Busy... Adding Entry %ld of %ld (%ld%%)",
                          static_cast<long>(linesAdded), static_cast<long>(linesExpected), percent);
            scan_.ports.showStatus(text);
        }
        scan_.ports.setProgress(linesAdded, linesExpected);
    }

    ScanContext& scan_;
    const SettingsHolder& settings_;
    ListingCounts& counts_;
    const int32_t limit_;
    const bool crcTreeLines_;
    int32_t lines_;
    bool full_ = false;
    std::optional<MemberFiles> files_; // with the CRC column only
    std::string path_;                 // of the entry being listed
    const ReadStopTest closing_ = [] { return stopRequests.closing.load() != 0; };
};

} // namespace

void listGroups(ScanContext& scan) {
    Listing(scan, listLimitGroups, false).run(scan.fileTree);
}

void listCrcGroups(ScanContext& scan) {
    Listing(scan, listLimitCrcGroups, true).run(scan.crcTree);
}

void listDriveTotals(const ScanPorts& ports, const DriveStatistics& statistics) {
    for (int letter = 0; letter < 26; ++letter)
        if (statistics.files[letter] > 0)
            ports.addLine(driveTotalLine(static_cast<char>('A' + letter), statistics.files[letter],
                                         statistics.bytes[letter]));
}
