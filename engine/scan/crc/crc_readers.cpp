#include "engine/scan/crc/crc_readers.h"

#include "engine/scan/crc/crc_pieces.h"
#include "engine/scan/crc/crc_progress.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/scan_stop.h"
#include "platform/open_file_limit.h"

#include <algorithm>
#include <new>
#include <vector>

#include <unistd.h>

namespace {

int filesKeptOpenInAll() {
    const rlim_t limit = openFileLimit();
    return static_cast<int>(limit == 0 ? 256 : std::min<rlim_t>(256, limit / 4));
}

} // namespace

CrcReader::CrcReader(const MemberTexts& texts, const FolderHandles* folders)
    : files(texts, folders), openFilesLeft(filesKeptOpenInAll()), pieces(files, stop) {}

FileCrc CrcReader::noted(const FileCrc& result) const {
    reads.fetch_add(1, std::memory_order_relaxed);
    if (result.fromDisk)
        fromDisk.fetch_add(1, std::memory_order_relaxed);
    return result;
}

namespace {

// A read after the first bytes, maybe of a file opened again, or of a file
// the walk stamped: the file must still be as it was when they were read, or
// when the walk saw it.
FileCrc asFirstSeen(const FileEntry& entry, int64_t offset, FileCrc result) {
    if ((offset > 0 || entry.readStamp != 0) && result.ok &&
        result.facts.digest() != entry.readStamp) {
        result.ok = false;
        result.changed = true;
    }
    return result;
}

} // namespace

FileCrc CrcReader::read(const FileEntry& entry, int64_t offset, uint32_t crc, int64_t limit) const {
    const ReadingMember reading(entry);
    FileFacts facts;
    const int fd = files.open(entry, &facts);
    if (fd < 0)
        return FileCrc();
    const FileCrc result = readFileCrc(fd, offset, crc, limit, &stop, &facts);
    ::close(fd);
    return noted(asFirstSeen(entry, offset, result));
}

OpenFile::OpenFile(const CrcReader& reader, const FileEntry& entry) {
    fd_ = reader.files.open(entry, &facts_);
}

OpenFile OpenFile::forFirstBytes(const CrcReader& reader, const FileEntry& entry) {
    if (entry.readStamp == 0)
        return OpenFile(reader, entry);
    OpenFile file;
    file.fd_ = reader.files.openUnlooked(entry);
    file.looked_ = false;
    return file;
}

FileCrc OpenFile::firstBytes(const CrcReader& reader, const FileEntry& entry, int64_t limit) {
    const ReadingMember reading(entry);
    if (looked_)
        return read(reader, 0, 0, limit);
    if (fd_ < 0)
        return FileCrc();
    // Until the look, the size the walk saw, and no holes looked for.
    FileFacts expected;
    expected.size = entry.size;
    expected.allocated = entry.size;
    FileCrc result = readFileCrc(fd_, 0, 0, limit, &reader.stop, &expected, LookAfterRead::give);
    if (result.stopped)
        return reader.noted(result);
    if (!result.ok || !isFile(result.facts, entry.identity)) {
        // Not the file the walk saw, or no regular file: nothing of it counts.
        FileCrc none;
        none.fromDisk = result.fromDisk;
        return reader.noted(none);
    }
    // Whether its size and times are still the walk's, noteFirstBytes
    // tells, as for first bytes read any other way.
    looked_ = true;
    facts_ = result.facts;
    return reader.noted(result);
}

OpenFile::~OpenFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileCrc OpenFile::read(const CrcReader& reader, int64_t offset, uint32_t crc, int64_t limit) const {
    // Not `entry`'s stamp: this descriptor's facts are those of the first look.
    return fd_ < 0 ? FileCrc()
                   : reader.noted(readFileCrc(fd_, offset, crc, limit, &reader.stop, &facts_));
}

bool KeptOpen::take() {
    if (taken_ >= filesKeptOpenPerGroup)
        return false;
    if (left_.fetch_sub(1, std::memory_order_relaxed) <= 0) {
        left_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    taken_ += 1;
    return true;
}

void markFailed(FileEntry& entry) {
    entry.crc = 0;
    entry.evidence = note::failed;
}

void markNotRead(FileEntry& entry, const FileCrc& result) {
    if (result.stopped) {
        entry.crc = 0;
        entry.evidence = note::stopped;
    } else {
        markFailed(entry);
    }
}

void readWhole(const CrcReader& reader, FileEntry& entry) {
    const FileCrc result = reader.read(entry, 0, 0, -1);
    if (result.ok && result.bytesRead == entry.size) {
        entry.crc = result.crc;
        entry.evidence = note::read;
    } else {
        markNotRead(entry, result);
    }
}

bool noteFirstBytes(FileEntry& entry, const FileCrc& head) {
    // A file the walk stamped must still be as the walk saw it.
    const bool asSeen = entry.readStamp == 0 || head.facts.digest() == entry.readStamp;
    entry.readStamp = head.facts.digest();
    if (!head.ok || !asSeen || head.facts.size != entry.size) {
        markNotRead(entry, head);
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

namespace {

// Marks the members whose CRC no other member of the group has.
void markAlone(const std::vector<FileEntry*>& members) {
    std::vector<FileEntry*> known;
    for (FileEntry* entry : members)
        if ((entry->evidence & (note::unread | note::failed | note::stopped)) == 0)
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

bool readEveryFile(const CrcReader& reader, const std::vector<FileEntry*>& files,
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
    // Its first bytes came from the cache, and it has no holes: only such a
    // file is read in pieces (a file from the disk is read in its order, and
    // a sparse one costs what its data costs, not its size).
    bool inPieces;
};

// Every file is opened and its first bytes read, unless they were read ahead
// of the group. The files longer than the first bytes go into `partial`.
bool readFirstBytes(const CrcReader& reader, const std::vector<FileEntry*>& files,
                    std::vector<Partial>& partial, KeptOpen& keptOpen,
                    const std::atomic<bool>& cancel) {
    for (FileEntry* member : files) {
        FileEntry& entry = *member;
        if (entry.evidence & note::head) {
            partial.push_back({&entry, entry.crc, OpenFile(), false});
            continue;
        }
        if (entry.evidence != 0)
            continue; // read whole, or failed
        if (cancel.load(std::memory_order_relaxed))
            return false;
        OpenFile file = OpenFile::forFirstBytes(reader, entry);
        const FileCrc head = file.firstBytes(reader, entry, evidenceBytes);
        if (!noteFirstBytes(entry, head))
            continue;
        if (!keptOpen.take())
            file = OpenFile();
        const bool inPieces = !head.fromDisk && !head.facts.mayHaveHoles();
        partial.push_back({&entry, entry.crc, std::move(file), inPieces});
    }
    return true;
}

// Marks the files whose size and first bytes no other member shares, which
// need no further read; gives the others.
std::vector<Partial*> markAloneByFirstBytes(std::vector<Partial>& partial) {
    std::stable_sort(partial.begin(), partial.end(), [](const Partial& a, const Partial& b) {
        return a.entry->size != b.entry->size ? a.entry->size < b.entry->size : a.crc < b.crc;
    });
    auto same = [](const Partial& a, const Partial& b) {
        return a.entry->size == b.entry->size && a.crc == b.crc;
    };
    std::vector<Partial*> shared;
    for (size_t i = 0; i < partial.size(); ++i) {
        const bool alone = (i == 0 || !same(partial[i - 1], partial[i])) &&
                           (i + 1 == partial.size() || !same(partial[i + 1], partial[i]));
        if (alone)
            partial[i].entry->evidence = note::unread | note::alone;
        else
            shared.push_back(&partial[i]);
    }
    return shared;
}

void noteTheRest(FileEntry& entry, const FileCrc& rest) {
    if (rest.ok && evidenceBytes + rest.bytesRead == entry.size) {
        entry.crc = rest.crc;
        entry.evidence = note::read;
    } else {
        markNotRead(entry, rest);
    }
}

// Of the files longer than the first bytes, reads whole only those whose
// size and first bytes another member shares. The large ones from the cache
// are read in pieces by every thread free for it, beside the others here.
bool readTheRestOfTheShared(const CrcReader& reader, std::vector<Partial>& partial,
                            const std::atomic<bool>& cancel) {
    std::vector<CrcPieces::Rest> rests;
    std::vector<Partial*> oneByOne;
    for (Partial* file : markAloneByFirstBytes(partial)) {
        if (file->inPieces && CrcPieces::worthPieces(file->entry->size - evidenceBytes)) {
            rests.push_back({file->entry, evidenceBytes, file->crc, FileCrc()});
            file->file = OpenFile(); // each piece is opened by its reader
        } else {
            oneByOne.push_back(file);
        }
    }
    // The pieces go first, so that the other threads begin them at once.
    const auto posted = rests.empty() ? nullptr : reader.pieces.post(rests);
    for (Partial* file : oneByOne) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        const ReadingMember reading(*file->entry);
        const FileCrc rest = file->file.fd() >= 0
                                 ? file->file.read(reader, evidenceBytes, file->crc, -1)
                                 : reader.read(*file->entry, evidenceBytes, file->crc, -1);
        file->file = OpenFile();
        noteTheRest(*file->entry, rest);
    }
    if (posted != nullptr) {
        posted->finish();
        for (const CrcPieces::Rest& rest : rests)
            noteTheRest(*rest.entry, rest.result);
    }
    return true;
}

// Reads what one group needs (on a helper thread). Writes each file member's
// crc and note; archive members keep the listed values. Sizes stay the walk's.
// With evidence, a file is read whole only when another member shares its
// size and first bytes; a group with archive members is read whole, as their
// listed CRCs are of whole files.
void readGroupMembers(const CrcReader& reader, GroupNode& node, bool useEvidence,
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

} // namespace

void readGroup(const CrcReader& reader, GroupNode& node, bool useEvidence,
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
