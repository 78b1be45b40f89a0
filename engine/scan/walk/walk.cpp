#include "engine/scan/walk/walk.h"

#include "engine/messages/error_log.h"
#include "engine/profile/settings_holder.h"
#include "engine/scan/context/group_inserts.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_events.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/scan/tree/group_linker.h"
#include "engine/scan/tree/sort_key.h"
#include "engine/scan/walk/directory_read_ahead.h"
#include "engine/scan/walk/directory_reads.h"
#include "engine/scan/walk/reached_files.h"
#include "engine/scan/walk/walk_feed.h"
#include "engine/scan/walk/walk_rules.h"
#include "engine/scan/walk/zip_lister.h"
#include "engine/state/engine_state.h"
#include "engine/state/scan_stop.h"
#include "engine/state/worker_table.h"
#include "engine/text/date_helpers.h"
#include "platform/ascii.h"
#include "platform/current_dir.h"
#include "platform/dir_handle.h"
#include "platform/dir_search.h"
#include "platform/drive_map.h"
#include "platform/open_file_limit.h"
#include "platform/threads.h"
#include "platform/usable_cores.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

bool running() {
    return workerTable.scanThread.load(std::memory_order_relaxed) != 0;
}

bool endsWithZip(std::string_view path) {
    if (path.size() <= 4)
        return false;
    return equalNoCase(path.substr(path.size() - 4), ".ZIP");
}

// What the walk keeps for one scan beside the scan's own context, set up
// once by the drive loop.
struct WalkContext {
    ScanContext& scan;
    const SettingsHolder& settings;
    WalkRules rules{settings};
    bool anyKey = settings.sameSize != 0 || settings.sameName != 0 || settings.sameDate != 0;

    ReachedFiles reached; // the members so far, by device and inode
    // The cores the walk's threads are counted from, asked once a scan: the
    // question reads several files of the system.
    unsigned cores = usableCores();

    explicit WalkContext(ScanContext& s) : scan(s), settings(s.settings) {}
};

// A directory the walk could not read for want of descriptors, even after
// giving back what it could. It is logged once the walk has given its own
// back: the log needs a descriptor too.
struct UnreadDirectory {
    std::string directory;
    int error = 0;
};
using UnreadDirectories = std::vector<UnreadDirectory>;

// The side of a walk that reads the directories: what it finds goes to the
// feed, which the inserting side applies in the same order. Directories may
// have been read ahead; everything else happens here, in walk order.
struct Reader {
    WalkContext& context;
    WalkFeed& feed;
    DirectoryReadAhead& ahead;
    UnreadDirectories& unread;
    WalkPlace path;  // the subdirectory numbers from the start to the deepest level
    std::string key; // reused for every file's key
    bool going() const { return running() && !feed.abandoned(); }
};

// One directory level of the walk: the directory held by its handle, its
// drive text, the subdirectories still to walk and, when they were read
// ahead with it, its files. The names are read first and that search
// closed, so a level holds one descriptor, not a search (but for the rest of
// a large directory without subdirectories, which the walk examines next).
// Below a bound a level may give its descriptor back (see heldLevels); its
// name and identity let the walk open it again, and only as the same
// directory.
struct Level {
    std::shared_ptr<DirHandle> handle; // shared with what is read ahead below it
    std::string directory;             // "C:\" at a root, "C:\DIR\SUB" below
    std::string name;                  // in its parent's level; empty at the start
    FileIdentity identity;
    std::vector<std::string> subdirectories;
    size_t next = 0;
    std::optional<FilesRead> files; // read ahead with it

    bool held() const { return handle != nullptr && handle->valid(); }
};

// How many levels keep their descriptors: a quarter of the process's limit
// (the searches, the archive lister and the rest of the program need theirs
// too), at most 256 (deeper trees are rare; re-opening is cheap) and at
// least 4 (the start, the top, its parent and one spare).
size_t heldLevels() {
    const rlim_t limit = openFileLimit();
    if (limit == 0)
        return 256;
    return std::clamp<size_t>(static_cast<size_t>(limit / 4), 4, 256);
}

// How many directories may be read ahead and not yet taken: each holds a
// descriptor or two, so a sixteenth of the limit, at most 128. The walk
// takes them one after the other, a few large ones slowly, and with room for
// 64 the readers waited for it now and then (the bench tree's walk took
// 0.132 s with 64, 0.124 s with 128, 0.123 s with 256).
size_t readAheadWindow() {
    constexpr size_t mostAhead = 128;
    const rlim_t limit = openFileLimit();
    if (limit == 0)
        return mostAhead;
    return std::min<size_t>(static_cast<size_t>(limit / 16), mostAhead);
}

// Up to six threads read ahead: the status of each entry is what the walk
// waits for, and with the inserts split between two threads (the inserting
// one and the linker) the readers are what the walk waits on; beyond six they
// gain little. The walk's own threads wait for the readers much of the
// time, so one core is left to them and the readers take the others; but
// two readers at least where there are two cores: one reader leaves a core
// idle whenever the walk waits for it, and with two a large folder is read
// in parts (on two cores the walk took 0.37 s with two readers, 0.55 s with
// one; on three 0.3 s against 0.6 s).
unsigned readAheadThreads(unsigned cores) {
    return cores < 2 ? 0 : std::clamp(cores - 1, 2u, 6u);
}

// Keeps the start and the deepest levels open, so the walk of a tree deeper
// than the descriptor limit loses no level.
void giveBackDescriptors(std::vector<Level>& levels, size_t held) {
    if (levels.size() > held)
        levels[levels.size() - held].handle.reset();
}

// Opens level `at` again, name by name from the nearest level that still
// holds its handle, when it gave its handle back; the levels just above it
// keep theirs too, so going up a deep tree opens each level about once per
// `held` levels. False when a name is gone or leads elsewhere now: the level
// is then left as a vanished directory would be; `error` then holds the
// errno of an open that failed (0 when a name led elsewhere).
bool holdLevel(std::vector<Level>& levels, size_t at, size_t held, int& error) {
    error = 0;
    if (levels[at].held())
        return true;
    size_t from = at;
    while (from > 0 && !levels[from].held())
        --from;
    if (!levels[from].held())
        return false;
    DirHandle passing;
    const DirHandle* parent = levels[from].handle.get();
    for (size_t k = from + 1; k <= at; ++k) {
        DirHandle child = DirHandle::openChild(*parent, levels[k].name);
        if (!child.valid())
            error = errno;
        if (!child.valid() || identityOf(child) != levels[k].identity)
            return false;
        if (k + held >= at + 2) { // within the window the walk keeps open
            levels[k].handle = std::make_shared<DirHandle>(std::move(child));
            parent = levels[k].handle.get();
        } else {
            passing = std::move(child);
            parent = &passing;
        }
    }
    return true;
}

// Gives back every descriptor between the start and the top, when the
// process has run out of them after all (other threads hold theirs too).
void giveBackAllButEnds(std::vector<Level>& levels) {
    for (size_t k = 1; k + 1 < levels.size(); ++k)
        levels[k].handle.reset();
}

// Gives back the descriptors of what was read ahead and of the levels
// between the start and the top, when the process has run out of them after
// all (other threads hold theirs too); false when there was nothing to give.
bool freeDescriptors(Reader& reader, std::vector<Level>& levels) {
    bool freed = reader.ahead.giveUp();
    if (reader.context.scan.folderHandles.giveBack())
        freed = true;
    if (levels.size() > 2) {
        giveBackAllButEnds(levels);
        freed = true;
    }
    return freed;
}

// A directory whose names or files the walk could not read, or could read
// only in part, for want of descriptors: the list lacks what it holds.
// A directory is named once, though both its subdirectories and its files
// could not be read (one after the other: it has no subdirectories then).
void noteUnread(Reader& reader, const std::string& directory, int error) {
    if (reader.unread.empty() || reader.unread.back().directory != directory)
        reader.unread.push_back({directory, error});
}

// Runs a read of the directory search and, when it finds no descriptor
// left, once more after giving back what can be given back; a read that
// fails again leaves `directory` unread (or read in part), and says so.
template <class Read>
void readWithDescriptors(Reader& reader, std::vector<Level>& levels, const std::string& directory,
                         const Read& read) {
    try {
        read();
        return;
    } catch (const OutOfDescriptors&) {
    }
    // Another thread may have given some back meanwhile, even when the walk
    // has nothing to give: the read is tried once more either way.
    (void)freeDescriptors(reader, levels);
    try {
        read();
    } catch (const OutOfDescriptors& out) {
        noteUnread(reader, directory, out.error);
    }
}

// Opens subdirectory `name` of the top level here, when it was not read
// ahead. A subdirectory that cannot be opened (gone, unreadable, now a link
// or a mount point) gives no handle and is skipped with its subtree; one
// that cannot be opened for want of a descriptor, even once descriptors
// have been given back, is said to be unread.
DirectoryListing openSubdirectory(Reader& reader, std::vector<Level>& levels,
                                  const std::string& name) {
    DirectoryListing listing;
    DirHandle child = DirHandle::openChild(*levels.back().handle, name);
    if (!child.valid() && outOfDescriptors(errno)) {
        (void)freeDescriptors(reader, levels);
        child = DirHandle::openChild(*levels.back().handle, name);
        if (const int error = errno; !child.valid() && outOfDescriptors(error))
            noteUnread(reader, childDirectory(levels.back().directory, name), error);
    }
    if (child.valid()) {
        listing.handle = std::make_shared<DirHandle>(std::move(child));
        listing.identity = identityOf(*listing.handle);
    }
    return listing;
}

// Steps 1 to 4 of a directory: false when the walk is not to go into it.
// `number` is its place among its parent's subdirectories (0 at the start).
bool enterDirectory(Reader& reader, std::vector<Level>& levels, DirectoryListing listing,
                    std::string directory, std::string name, uint32_t number) {
    if (!reader.going())
        return false;
    walkPosition.directory.set(directory);
    if (scanEventHookSet())
        reader.feed.settle(); // a hook sees the counts and the tree as far as the walk is
    reportScanEvent(ScanEvent::directoryEntered);
    if (reader.context.rules.excludesDirectory(directory)) {
        reader.feed.add(WalkStep::Kind::directoryExcluded);
        return false;
    }
    Level level;
    level.handle = std::move(listing.handle);
    level.directory = std::move(directory);
    level.name = std::move(name);
    level.identity = listing.identity;
    if (!levels.empty())
        reader.path.push_back(number);
    if (listing.listed) {
        level.subdirectories = std::move(listing.subdirectories);
        level.files = std::move(listing.files);
    } else {
        readWithDescriptors(reader, levels, level.directory, [&] {
            level.subdirectories =
                readSubdirectories(*level.handle, [&reader] { return reader.going(); });
        });
        reader.ahead.listed(reader.path, level.directory, level.handle, level.subdirectories);
    }
    levels.push_back(std::move(level));
    return true;
}

// Hands the files examined to the inserting side, in the order found, with
// what can be made apart from the tree: whether the file is in the ranges,
// its key and the key's hash.
class FeedSink final : public FileSink {
public:
    FeedSink(Reader& reader, const std::string& directory, const std::shared_ptr<DirHandle>& handle)
        : reader_(reader), directory_(directory), handle_(handle) {}
    void maskBegins(const std::string* mask) override { walkPosition.mask.store(mask); }
    void fileExcluded() override { reader_.feed.add(WalkStep::Kind::fileExcluded); }
    void fileFound(std::string_view name, uint64_t size, const FileDateTime& date,
                   const FileIdentity& identity, uint32_t stamp) override {
        const WalkContext& context = reader_.context;
        const auto signedSize = static_cast<int64_t>(size);
        if (!sizeInRange(context.settings, signedSize) || !dateInRange(context.settings, date) ||
            !context.anyKey) {
            reader_.feed.add(WalkStep::Kind::fileOutOfRange);
            return;
        }
        // Before its first file the directory's handle, for the CRC pass.
        if (!folderOffered_) {
            folderOffered_ = true;
            if (context.scan.folderHandles.mayOffer())
                reader_.feed.addFolder(directory_, handle_);
        }
        buildSortKey(reader_.key, context.settings, name, signedSize, date);
        reader_.feed.addFile(directory_, name, reader_.key, foldedKeyHash(reader_.key), size, date,
                             identity, stamp);
    }

private:
    Reader& reader_;
    const std::string& directory_;
    const std::shared_ptr<DirHandle>& handle_;
    bool folderOffered_ = false;
};

// A file in the ranges that the reading side found, with its key.
void insertAccepted(WalkContext& context, const WalkBatch& batch, const WalkStep& found) {
    const std::string_view path = batch.pathOf(found);
    const std::string_view name = batch.nameOf(found);
    // One file is one member however many paths reach it (hard links, a
    // drive inside another): the first path stays. The same path again (two
    // masks) is the same file found twice, nothing more.
    if (const FileEntry* first = context.reached.find(found.identity)) {
        if (!first->hasPath(context.scan.texts, path))
            scanStats.filesReachedTwice.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    const std::string_view folder = path.substr(0, path.size() - name.size());
    if (GroupNode* group = insertNewFile(
            context.scan, context.scan.fileTree, batch.keyOf(found), found.keyHash, folder, name,
            static_cast<int64_t>(found.size), found.date, found.identity, found.stamp))
        context.reached.add(group->last != nullptr ? group->last : &group->entries);
    if (context.settings.lookInZip != 0 && endsWithZip(path))
        listZipFile(context.scan, std::string(path), found.identity);
}

// Steps 5 to 9: the files of the directory a level holds.
void examineFiles(Reader& reader, std::vector<Level>& levels) {
    Level& level = levels.back();
    if (!reader.going())
        return;
    std::string directory = level.directory;
    if (directory.empty() || directory.back() != '\\')
        directory += '\\';
    walkPosition.directory.set(directory);
    if (!reader.context.rules.examinesFilesOf(directory))
        return;
    reader.feed.add(WalkStep::Kind::directoryScanned);
    FeedSink sink(reader, directory, level.handle);
    const KeepGoing going = [&reader] { return reader.going(); };
    constexpr size_t everyEntry = SIZE_MAX;
    std::optional<FilesRead> files = std::move(level.files);
    if (!files)
        files = reader.ahead.takeFiles(reader.path);
    if (files) {
        files->replay(sink, going);
        if (files->rest != nullptr)
            readWithDescriptors(reader, levels, level.directory,
                                [&] { files->rest->run(sink, everyEntry, going); });
        return;
    }
    FileExamination examination(reader.context.rules, level.handle);
    readWithDescriptors(reader, levels, level.directory,
                        [&] { examination.run(sink, everyEntry, going); });
}

// The reading side of the walk, from the directory `handle` holds. Every
// directory below it is opened through its parent's handle, so a directory
// renamed, moved or swapped for a link meanwhile neither loses the rest of
// the walk nor leads it out of the drive.
void readTree(Reader& reader, DirHandle handle, std::string start) {
    const size_t held = heldLevels();
    std::vector<Level> levels;
    DirectoryListing startListing;
    startListing.handle = std::make_shared<DirHandle>(std::move(handle));
    startListing.identity = identityOf(*startListing.handle);
    if (!enterDirectory(reader, levels, std::move(startListing), std::move(start), std::string(),
                        0))
        return;
    while (!levels.empty()) {
        const size_t at = levels.size() - 1;
        int error = 0;
        bool holding = holdLevel(levels, at, held, error);
        if (!holding && outOfDescriptors(error)) {
            // Once more with what could be given back, keeping open no more
            // than the level itself on the way.
            (void)freeDescriptors(reader, levels);
            holding = holdLevel(levels, at, 2, error);
            if (!holding && outOfDescriptors(error))
                noteUnread(reader, levels[at].directory, error);
        }
        Level& top = levels.back();
        if (holding && reader.going() && top.next < top.subdirectories.size()) {
            const auto number = static_cast<uint32_t>(++top.next);
            std::string name = top.subdirectories[number - 1];
            std::string parent = top.directory;
            std::optional<DirectoryListing> listing = reader.ahead.takeListing(reader.path, number);
            if (!listing)
                listing = openSubdirectory(reader, levels, name);
            if (listing->handle != nullptr) {
                std::string directory = childDirectory(parent, name);
                if (!enterDirectory(reader, levels, std::move(*listing), std::move(directory),
                                    std::move(name), number))
                    walkPosition.directory.set(
                        parent); // left at once: back as the recursion would be
                else
                    giveBackDescriptors(levels, held);
            }
            continue;
        }
        if (holding)
            examineFiles(reader, levels);
        levels.pop_back();
        if (!levels.empty()) {
            reader.path.pop_back();
            walkPosition.directory.set(levels.back().directory);
        }
    }
}

// Counts the directories the walk could not read for want of descriptors,
// for the scan's closing lines, and logs each with its reason: the list is
// not the whole drive, and the user is to know which parts it lacks.
void reportUnread(const UnreadDirectories& unread) {
    for (const UnreadDirectory& directory : unread) {
        scanStats.dirsUnreadable.fetch_add(1, std::memory_order_relaxed);
        const char* reason =
            directory.error == ENFILE ? "Too Many Open Files In The System" : "Too Many Open Files";
        logError(std::string("Directory Not Read: ") + reason, "opendir",
                 "\"" + directory.directory + "\"", directory.error);
    }
}

// A mapped drive whose folder cannot be opened (gone, never there, not a
// folder, not readable) is counted and logged as a directory the walk could
// not read: the list lacks all of it, and must not look whole. `error` is
// the errno of the failed open, or 0 when the folder answered by now.
void reportUnreachedDrive(char letter, int error) {
    const std::string drive{letter, ':', '\\'};
    if (outOfDescriptors(error)) {
        reportUnread({{drive, error}});
        return;
    }
    scanStats.dirsUnreadable.fetch_add(1, std::memory_order_relaxed);
    logError(std::string("Directory Not Read: ") + driveFolderFault(error), "opendir",
             "\"" + drive + "\" \"" + driveMap().hostRoot(letter).value_or(std::string()) + "\"",
             error);
}

// The inserting side: counts and inserts what the reading side found, each
// step only while the scan runs, as the walk itself tests before each.
void applySteps(WalkContext& context, const WalkBatch& batch) {
    // The look-ups of a file a few steps on are brought into the cache while
    // this one is inserted: the tables are far larger than the cache, and
    // each look-up would otherwise wait for memory.
    // A group's node is known only once its slot is in, and its key and
    // last member once the node is: the three are asked for at falling
    // distances.
    constexpr size_t slotsAhead = 12;
    constexpr size_t nodesAhead = 8;
    constexpr size_t membersAhead = 4;
    const std::vector<WalkStep>& steps = batch.steps;
    const GroupTree& tree = context.scan.fileTree;
    size_t handlesTaken = 0;
    auto fileAt = [&](size_t at) -> const WalkStep* {
        if (at >= steps.size() || steps[at].kind != WalkStep::Kind::fileFound)
            return nullptr;
        return &steps[at];
    };
    for (size_t at = 0; at < steps.size(); ++at) {
        if (const WalkStep* later = fileAt(at + slotsAhead)) {
            context.reached.prefetch(later->identity);
            prefetchGroupOf(tree, later->keyHash, GroupPrefetch::slot);
        }
        if (const WalkStep* later = fileAt(at + nodesAhead))
            prefetchGroupOf(tree, later->keyHash, GroupPrefetch::node);
        if (const WalkStep* later = fileAt(at + membersAhead))
            prefetchGroupOf(tree, later->keyHash, GroupPrefetch::keyAndLastMember);
        const WalkStep& step = steps[at];
        if (!running())
            return;
        switch (step.kind) {
        case WalkStep::Kind::directoryExcluded:
            scanStats.dirsExcluded.fetch_add(1, std::memory_order_relaxed);
            break;
        case WalkStep::Kind::directoryScanned:
            scanStats.dirsScanned.fetch_add(1, std::memory_order_relaxed);
            break;
        case WalkStep::Kind::fileExcluded:
            scanStats.filesExamined.fetch_add(1, std::memory_order_relaxed);
            scanStats.filesExcluded.fetch_add(1, std::memory_order_relaxed);
            break;
        case WalkStep::Kind::fileOutOfRange:
            scanStats.filesExamined.fetch_add(1, std::memory_order_relaxed);
            break;
        case WalkStep::Kind::fileFound:
            scanStats.filesExamined.fetch_add(1, std::memory_order_relaxed);
            insertAccepted(context, batch, step);
            break;
        case WalkStep::Kind::folderOpened:
            // The folder number its files will find: the last one added.
            context.scan.folderHandles.keep(context.scan.texts.folders.folderOf(batch.pathOf(step)),
                                            batch.handles[handlesTaken++]);
            break;
        }
    }
}

// The walk of the current directory of the current drive, on the walk's
// reading side: its directories are read, ahead on `threads` threads of their
// own, and what is found goes to the feed.
void walkCurrentDirectory(WalkContext& context, WalkFeed& feed, unsigned threads) {
    std::string start = currentDirectory();
    const bool atRoot = start.size() == 3; // "C:\"
    UnreadDirectories unread;
    DirHandle handle = DirHandle::open(currentHostDirectory(), atRoot);
    if (!handle.valid() && outOfDescriptors(errno))
        handle = DirHandle::open(currentHostDirectory(), atRoot); // others may have given some back
    if (!handle.valid()) {
        if (const int error = errno; outOfDescriptors(error)) {
            unread.push_back({start, error});
            reportUnread(unread);
        } else if (atRoot) {
            reportUnreachedDrive(start.front(), error);
        }
        return;
    }
    {
        DirectoryReadAhead ahead(
            context.rules, [&feed] { return running() && !feed.abandoned(); }, threads,
            readAheadWindow());
        Reader reader{context, feed, ahead, unread, {}, {}};
        readTree(reader, std::move(handle), std::move(start));
    }
    reportUnread(unread); // once what was read ahead has given its descriptors back
}

// Every selected drive from its root, C: to Z:. With cores to spare, one
// thread reads the directories while this one inserts what it finds, for all
// the drives: the inserts of one drive's last directories go on while the
// next drive is read. On two cores the read-ahead's helpers keep both busy,
// and handing the steps over to a third thread costs more than it overlaps
// (the walk of 100,000 files took 0.30 s against 0.33 s): this thread reads
// and inserts.
void walkDrives(WalkContext& context) {
    // The CRC pass opens the members in their folders' handles; a list
    // without CRCs opens none.
    context.scan.folderHandles.allow(context.settings.sameCrc != 0 ? FolderHandles::usualBound()
                                                                   : 0);
    // With cores to spare, the new groups are linked on a thread of their
    // own while this one inserts; a hook sees the tree as one thread builds it.
    std::optional<GroupLinker> linker;
    if (!scanEventHookSet() && context.cores > 2)
        linker.emplace(context.scan.fileTree);
    WalkFeed feed([&context](const WalkBatch& batch) { applySteps(context, batch); },
                  [&context] { context.reached.growWhileIdle(); });
    feed.run(
        [&] {
            // Started with the scan thread's priority; a change meanwhile finds it here.
            struct Registered {
                Registered() {
                    CritSecGuard guard;
                    workerTable.walkReaderThread = currentThreadId();
                }
                ~Registered() {
                    CritSecGuard guard;
                    workerTable.walkReaderThread = 0;
                }
            } registered;
            // A hook watches the walk as one thread walks it: nothing is read
            // before the walk comes to it.
            const unsigned threads = scanEventHookSet() ? 0 : readAheadThreads(context.cores);
            for (char letter = 'C'; letter <= 'Z' && running() && !feed.abandoned(); ++letter) {
                // The scan's own settings: a selection applied meanwhile waits
                // for the next scan, for the drives not yet walked too.
                if (((context.settings.drives >> (letter - 'C')) & 1u) == 0)
                    continue;
                // A letter the map does not name is skipped without a word; a
                // mapped drive that cannot be made current is named.
                if (!driveMap().hasDrive(letter))
                    continue;
                if (!setDefaultDisk(letter - 64) || !setCurrentDir("\\")) {
                    const DirHandle probe =
                        DirHandle::open(driveMap().hostRoot(letter).value_or(std::string()), true);
                    reportUnreachedDrive(letter, probe.valid() ? 0 : errno);
                    continue;
                }
                walkCurrentDirectory(context, feed, threads);
            }
        },
        context.cores > 2 ? WalkFeed::ReadOn::ownThread : WalkFeed::ReadOn::thisThread);
    linker.reset(); // every group linked before the tree is walked
}

} // namespace

void scanDrives(ScanContext& scan) {
    std::optional<WalkContext> made;
    try {
        made.emplace(scan);
    } catch (const std::bad_alloc&) {
        reportMemoryFailure();
    }
    WalkContext* context = made ? &*made : nullptr;
    const int rememberedDrive = defaultDisk();
    const std::string rememberedDirectory = currentDirectory();
    if (context != nullptr && running()) {
        try {
            walkDrives(*context);
        } catch (const std::bad_alloc&) {
            reportMemoryFailure(); // the walk ends; the scan lists what it has
        }
    }
    scan.ports.addLine("/****** Scan Done ******/");
    // Both were current before the walk, so they can be made current again;
    // were one gone by now, the next walk sets its own anyway.
    (void)setDefaultDisk(rememberedDrive);
    (void)setCurrentDir(rememberedDirectory);
}
