/*
 * Counts and bounds every insert into the scan's group trees. Each public insert wraps the making
 * of its FileEntry in a lambda and passes it, with the key's folded hash, to insertInto.
 * insertInto checks the duplicate limit, calls placeMember with the entry and, when the member
 * joined a group, counts the duplicate and the listing lines it adds. A refused insert never calls
 * the lambda, so it makes no entry. A failed allocation becomes the scan's memory failure instead
 * of an exception.
 */
#include "engine/scan/context/group_inserts.h"

#include "engine/profile/settings_holder.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/state/scan_stop.h"

#include <new>

namespace {

// A member joined a group: one more duplicate, and the lines the listing will
// take (a group's first duplicate brings its group line and its first member).
void countDuplicate(ScanContext& scan, const GroupNode& group, bool limited) {
    const SettingsHolder& settings = scan.settings;
    // fetch_add returns the count before this one, so the +1 makes it include this duplicate.
    const int32_t duplicates = scanStats.duplicates.fetch_add(1, std::memory_order_relaxed) + 1;
    // With stopCount 100, the 100th duplicate calls stopAtDuplicateLimit.
    if (limited && duplicates >= settings.stopCount)
        stopAtDuplicateLimit(duplicates, settings.stopCount);
    // A count of 2 means this join made the group's first pair, which brings three lines: the
    // group line, its first member and this one.
    scan.counts.linesExpected += group.count == 2 ? 3 : 1;
    // The bar moves only during the walk and wraps at stopCount: 250 duplicates with stopCount 100
    // shows 50 of 100.
    if (scan.phase.load(std::memory_order_relaxed) == 1 && settings.stopCount > 0)
        scan.ports.setProgress(duplicates % settings.stopCount, settings.stopCount);
}

// `memberToAdd` gives the member's facts, kept once the limits let it in: a
// member found twice leaves its texts behind, unused.
template <class MemberToAdd>
GroupNode* insertInto(ScanContext& scan, GroupTree& root, std::string_view key, uint64_t keyHash,
                      MemberToAdd&& memberToAdd, bool pathIsNew) {
    const SettingsHolder& settings = scan.settings;
    // The limit counts only without a CRC pass, since that pass reads it itself.
    const bool limited = settings.sameCrc == 0 && settings.stopCount > 0;
    // Checked before memberToAdd runs, so nothing is built for a refused member.
    if (limited && scanStats.duplicates.load(std::memory_order_relaxed) >= settings.stopCount)
        return nullptr;
    Placed placed;
    try {
        placed = placeMember(root, scan.texts, key, keyHash, memberToAdd(), pathIsNew);
        if (placed.joined)
            countDuplicate(scan, *placed.group, limited);
    } catch (const std::bad_alloc&) {
        // The member is then left out.
        reportMemoryFailure();
    }
    return placed.group;
}

} // namespace

void insertFile(ScanContext& scan, GroupTree& root, std::string_view key, std::string_view path,
                int64_t size, std::string_view dateText, uint32_t crc, bool archiveMember) {
    insertFileInto(scan, root, key, path, size, dateText, crc, archiveMember);
}

GroupNode* insertFileInto(ScanContext& scan, GroupTree& root, std::string_view key,
                          std::string_view path, int64_t size, std::string_view dateText,
                          uint32_t crc, bool archiveMember) {
    // pathIsNew false keeps the same-path test, because the same path may already be in the group.
    return insertInto(
        scan, root, key, foldedKeyHash(key),
        [&] { return FileEntry::of(scan.texts, path, size, dateText, crc, archiveMember); }, false);
}

GroupNode* insertNewFile(ScanContext& scan, GroupTree& root, std::string_view key, uint64_t keyHash,
                         std::string_view folder, std::string_view name, int64_t size,
                         const FileDateTime& date, const FileIdentity& identity, uint32_t stamp) {
    // keyHash comes from the caller, and true skips the same-path test.
    return insertInto(
        scan, root, key, keyHash,
        [&] { return FileEntry::found(scan.texts, folder, name, size, date, identity, stamp); },
        true);
}

GroupNode* insertMember(ScanContext& scan, GroupTree& root, std::string_view key,
                        const FileEntry& member) {
    return insertInto(
        scan, root, key, foldedKeyHash(key),
        [&] {
            // The copy is cut loose from its old group: next is cleared so it links to nothing in
            // the other tree, and evidence starts over at 0.
            FileEntry entry = member;
            entry.next = nullptr;
            entry.evidence = 0;
            return entry;
        },
        false);
}
