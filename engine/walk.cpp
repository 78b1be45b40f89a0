#include "engine/walk.h"

#include "engine/date_helpers.h"
#include "engine/duplicate_tree.h"
#include "engine/engine_state.h"
#include "engine/reached_files.h"
#include "engine/scan_events.h"
#include "engine/scan_statistics.h"
#include "engine/settings_holder.h"
#include "engine/walk_feed.h"
#include "engine/window_refs.h"
#include "engine/worker_settings.h"
#include "engine/worker_table.h"
#include "engine/zip_lister.h"
#include "platform/ascii.h"
#include "platform/current_dir.h"
#include "platform/dir_handle.h"
#include "platform/dir_search.h"
#include "platform/threads.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <unordered_set>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr uint32_t fileAttributeBits =
    attr::readOnly | attr::hidden | attr::system | attr::archived;
// The subdirectory search asks for directories only (the must-have bit, eight
// places higher): the walk uses nothing else from it, and the search then
// need not look at the files at all.
constexpr uint32_t subdirectorySearch = attr::directory | attr::mustHave(attr::directory);

bool running() {
    return workerTable.scanThread.load(std::memory_order_relaxed) != 0;
}

// The non-empty patterns of a list of 100, in order: the walk tests them for
// every directory or file, and most of the 100 are empty.
std::vector<const std::string*>
patternsOf(const std::array<std::string, SettingsHolder::maskCount>& list) {
    std::vector<const std::string*> patterns;
    for (const auto& pattern : list)
        if (!pattern.empty())
            patterns.push_back(&pattern);
    return patterns;
}

bool matchesAny(const std::vector<const std::string*>& patterns, const std::string& text) {
    for (const std::string* pattern : patterns)
        if (searchMaskMatches(*pattern, text))
            return true;
    return false;
}

// A comment line of a mask list ("REM - All Files").
bool isRemark(const std::string& mask) {
    return mask.compare(0, 4, "REM ") == 0;
}

bool endsWithZip(std::string_view path) {
    if (path.size() <= 4)
        return false;
    return equalNoCase(path.substr(path.size() - 4), ".ZIP");
}

// Everything the walk needs for one scan, set up once by the drive loop.
struct WalkContext {
    const SettingsHolder& settings;
    std::vector<const std::string*> exDirs = patternsOf(settings.exDirs);
    std::vector<const std::string*> incDirs = patternsOf(settings.incDirs);
    std::vector<const std::string*> excludeFiles = patternsOf(settings.excludeFiles);
    std::vector<const std::string*> masks;
    bool anyKey = settings.sameSize != 0 || settings.sameName != 0 || settings.sameDate != 0;

    ReachedFiles reached; // the members so far, by device and inode

    // Buffers reused for every file: the reading side's...
    FindRecord record;
    // ...and the inserting side's.
    std::string key;

    explicit WalkContext(const SettingsHolder& s) : settings(s) {
        for (const auto& mask : settings.fileMasks) {
            if (mask.empty())
                break; // an empty mask ends the list
            masks.push_back(&mask);
        }
    }
};

WalkContext* activeContext = nullptr;

// The side of a walk that reads the directories: what it finds goes to the
// feed, which the inserting side applies in the same order.
struct Reader {
    WalkContext& context;
    WalkFeed& feed;
    bool going() const { return running() && !feed.abandoned(); }
};

// One directory level of the walk: the directory held by its handle, its
// drive text and the subdirectories still to walk. The names are read first
// and that search closed, so a level holds one descriptor, not a search.
// Below a bound a level may give its descriptor back (see heldLevels); its
// name and identity let the walk open it again, and only as the same
// directory.
struct Level {
    DirHandle handle;
    std::string directory; // "C:\" at a root, "C:\DIR\SUB" below
    std::string name;      // in its parent's level; empty at the start
    FileIdentity identity;
    std::vector<std::string> subdirectories;
    size_t next = 0;
};

FileIdentity identityOf(const DirHandle& handle) {
    struct stat status {};
    if (::fstat(handle.fd(), &status) != 0)
        return {};
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

// How many levels keep their descriptors: a quarter of the process's limit
// (the searches, the archive lister and the rest of the program need theirs
// too), at most 256 (deeper trees are rare; re-opening is cheap) and at
// least 4 (the start, the top, its parent and one spare).
size_t heldLevels() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 256;
    return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur / 4), 4, 256);
}

// Keeps the start and the deepest levels open, so the walk of a tree deeper
// than the descriptor limit loses no level.
void giveBackDescriptors(std::vector<Level>& levels, size_t held) {
    if (levels.size() > held)
        levels[levels.size() - held].handle = DirHandle();
}

// Opens level `at` again, name by name from the nearest level that still
// holds its handle, when it gave its handle back; the levels just above it
// keep theirs too, so going up a deep tree opens each level about once per
// `held` levels. False when a name is gone or leads elsewhere now: the level
// is then left as a vanished directory would be.
bool holdLevel(std::vector<Level>& levels, size_t at, size_t held) {
    if (levels[at].handle.valid())
        return true;
    size_t from = at;
    while (from > 0 && !levels[from].handle.valid())
        --from;
    if (!levels[from].handle.valid())
        return false;
    DirHandle passing;
    const DirHandle* parent = &levels[from].handle;
    for (size_t k = from + 1; k <= at; ++k) {
        DirHandle child = DirHandle::openChild(*parent, levels[k].name);
        if (!child.valid() || identityOf(child) != levels[k].identity)
            return false;
        if (k + held >= at + 2) { // within the window the walk keeps open
            levels[k].handle = std::move(child);
            parent = &levels[k].handle;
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
        levels[k].handle = DirHandle();
}

// "C:\DIR\SUB" -> "C:\DIR\SUB\" in capitals; the root "C:\" stays.
std::string directoryText(const std::string& directory) {
    std::string text = directory;
    for (char& c : text)
        c = upperAscii(c);
    if (text.empty() || text.back() != '\\')
        text += '\\';
    return text;
}

// "C:\DIR" and "NAME" -> "C:\DIR\NAME".
std::string childDirectory(const std::string& directory, const std::string& name) {
    std::string path = directory;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += name;
    return path;
}

// Steps 1 to 4 of a directory: false when the walk is not to go into it.
bool enterDirectory(Reader& reader, std::vector<Level>& levels, DirHandle handle,
                    std::string directory, std::string name) {
    if (!reader.going())
        return false;
    WalkContext& context = reader.context;
    currentDir.set(directory);
    if (scanEventHookSet())
        reader.feed.settle(); // a hook sees the counts and the tree as far as the walk is
    reportScanEvent(ScanEvent::directoryEntered);
    if (matchesAny(context.exDirs, directoryText(directory))) {
        reader.feed.add(WalkStep::Kind::directoryExcluded);
        return false;
    }
    Level level;
    level.handle = std::move(handle);
    level.directory = std::move(directory);
    level.name = std::move(name);
    level.identity = identityOf(level.handle);
    DirSearch search;
    FindRecord& entry = context.record;
    for (bool found = search.first(level.handle, "*", subdirectorySearch, entry);
         found && reader.going(); found = search.next(entry)) {
        if ((entry.attributes & attr::directory) == 0 || entry.name == "." || entry.name == "..")
            continue;
        level.subdirectories.push_back(entry.name);
    }
    search.close();
    levels.push_back(std::move(level));
    return true;
}

// A file the reading side found at `path`, whose last part is `name`.
void insertAccepted(WalkContext& context, std::string_view path, std::string_view name,
                    const WalkStep& found) {
    const SettingsHolder& settings = context.settings;
    const FileDateTime& date = found.date;
    const auto size = static_cast<int64_t>(found.size);
    if (!sizeInRange(settings, size))
        return;
    if (!dateInRange(settings, date) || !context.anyKey)
        return;
    // One file is one member however many paths reach it (hard links, a
    // drive inside another): the first path stays. The same path again (two
    // masks) is the same file found twice, nothing more.
    if (const FileEntry* first = context.reached.find(found.identity)) {
        if (!first->hasPath(path))
            scanStats.filesReachedTwice.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    buildSortKey(context.key, settings, name, size, date);
    const std::string_view folder = path.substr(0, path.size() - name.size());
    if (GroupNode* group =
            insertNewFile(fileTree, context.key, folder, name, size, date, found.identity))
        context.reached.add(group->last != nullptr ? group->last : &group->entries);
    if (settings.lookInZip != 0 && endsWithZip(path))
        listZipFile(std::string(path));
}

// Steps 5 to 9: the files of the directory a level holds.
void examineFiles(Reader& reader, const Level& level) {
    if (!reader.going())
        return;
    WalkContext& context = reader.context;
    std::string directory = level.directory;
    if (directory.empty() || directory.back() != '\\')
        directory += '\\';
    currentDir.set(directory);
    if (!matchesAny(context.incDirs, directoryText(directory)))
        return;
    reader.feed.add(WalkStep::Kind::directoryScanned);

    const SettingsHolder& settings = context.settings;
    const auto fileAttr = static_cast<uint32_t>(settings.fileAttr);
    // The only attributes read here: the ones filtered on and the directory bit.
    const uint32_t attributesFiltered = (fileAttributeBits & ~fileAttr) | attr::directory;
    FindRecord& entry = context.record;
    DirSearch search;
    // A file that two masks match ("*" and "*.JPG", or the "*" that an empty
    // first mask becomes beside the example block's "*") is one file: it is
    // counted, excluded or handed on once, by the first mask that finds it.
    const auto searchMasks = std::count_if(context.masks.begin(), context.masks.end(),
                                           [](const std::string* m) { return !isRemark(*m); });
    std::unordered_set<std::string> namesFound;
    for (const std::string* mask : context.masks) {
        if (isRemark(*mask))
            continue;
        currentMask.store(mask);
        for (bool found = search.first(level.handle, *mask, fileAttr, entry, attributesFiltered);
             found && reader.going(); found = search.next(entry)) {
            // The search returns read-only and archived files whatever the word
            // says: the filter is ours.
            if ((entry.attributes & fileAttributeBits & ~fileAttr) != 0)
                continue;
            // A directory is no file to compare, even when a hand-made
            // attribute word lets the search return one.
            if ((entry.attributes & attr::directory) != 0)
                continue;
            if (searchMasks > 1 && !namesFound.insert(entry.name).second)
                continue;
            if (matchesAny(context.excludeFiles, entry.name)) {
                reader.feed.add(WalkStep::Kind::fileExcluded);
                continue;
            }
            reader.feed.addFile(
                directory, entry.name, entry.size,
                chosenDate(settings.whichDate, entry.creation, entry.lastAccess, entry.lastWrite),
                entry.identity);
        }
        search.close();
    }
}

// The reading side of the walk, from the directory `handle` holds. Every
// directory below it is opened through its parent's handle, so a directory
// renamed, moved or swapped for a link meanwhile neither loses the rest of
// the walk nor leads it out of the drive.
void readTree(Reader& reader, DirHandle handle, std::string start) {
    const size_t held = heldLevels();
    std::vector<Level> levels;
    if (!enterDirectory(reader, levels, std::move(handle), std::move(start), std::string()))
        return;
    while (!levels.empty()) {
        const size_t at = levels.size() - 1;
        const bool holding = holdLevel(levels, at, held);
        Level& top = levels.back();
        if (holding && reader.going() && top.next < top.subdirectories.size()) {
            const std::string& name = top.subdirectories[top.next++];
            // A subdirectory that cannot be opened (gone, unreadable, now a
            // link or a mount point) is skipped with its subtree.
            DirHandle child = DirHandle::openChild(top.handle, name);
            if (!child.valid() && (errno == EMFILE || errno == ENFILE) && levels.size() > 2) {
                giveBackAllButEnds(levels);
                child = DirHandle::openChild(top.handle, name);
            }
            if (child.valid()) {
                std::string parent = top.directory;
                std::string directory = childDirectory(parent, name);
                if (!enterDirectory(reader, levels, std::move(child), std::move(directory), name))
                    currentDir.set(parent); // left at once: back as the recursion would be
                else
                    giveBackDescriptors(levels, held);
            }
            continue;
        }
        if (holding)
            examineFiles(reader, top);
        levels.pop_back();
        if (!levels.empty())
            currentDir.set(levels.back().directory);
    }
}

// The inserting side: counts and inserts what the reading side found, each
// step only while the scan runs, as the walk itself tests before each.
void applySteps(WalkContext& context, const WalkBatch& batch) {
    for (const WalkStep& step : batch.steps) {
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
        case WalkStep::Kind::fileFound:
            scanStats.filesExamined.fetch_add(1, std::memory_order_relaxed);
            insertAccepted(context, batch.pathOf(step), batch.nameOf(step), step);
            break;
        }
    }
}

// The walk of the current directory of the current drive: one thread reads
// the directories while this one inserts what it finds.
void walkWith(WalkContext& context) {
    std::string start = currentDirectory();
    const bool atRoot = start.size() == 3; // "C:\"
    DirHandle handle = DirHandle::open(currentHostDirectory(), atRoot);
    if (!handle.valid())
        return;
    WalkFeed feed([&context](const WalkBatch& batch) { applySteps(context, batch); });
    feed.run([&] {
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
        Reader reader{context, feed};
        readTree(reader, std::move(handle), std::move(start));
    });
}

} // namespace

const FileDateTime& chosenDate(uint8_t whichDate, const FileDateTime& creation,
                               const FileDateTime& lastAccess, const FileDateTime& lastWrite) {
    if (whichDate == 0 && creation.month >= 1)
        return creation;
    if (whichDate == 2 && lastAccess.month >= 1)
        return lastAccess;
    return lastWrite;
}

namespace {
// Appends a number in decimal, at least `width` digits with leading zeros.
void appendDigits(std::string& text, uint64_t value, int width) {
    char digits[24];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (length < width)
        digits[length++] = '0';
    while (length > 0)
        text += digits[--length];
}
} // namespace

void buildSortKey(std::string& key, const SettingsHolder& settings, std::string_view name,
                  int64_t size, const FileDateTime& date) {
    key.clear();
    if (settings.sameSize != 0) {
        if (size < 0) {
            key += '-';
            size = -size;
        }
        appendDigits(key, static_cast<uint64_t>(size), 19);
        key += '?';
    }
    if (settings.sameName != 0)
        key += name;
    if (settings.sameDate != 0) {
        key += '?';
        auto field = [&](int value, int width) {
            if (value < 0) {
                key += '-';
                value = -value;
            }
            appendDigits(key, static_cast<uint64_t>(value), width);
        };
        field(date.month, 2);
        field(date.day, 2);
        field(date.year1980 + 1980, 4);
        field(date.hours, 2);
        field(date.minutes, 2);
        field(date.twoSeconds, 2);
    }
}

bool sizeInRange(const SettingsHolder& settings, int64_t size) {
    return size >= settings.minSize && (settings.maxSize <= 0 || size <= settings.maxSize);
}

bool dateInRange(const SettingsHolder& settings, int year, int month, int day) {
    const DateLimit& low = settings.minDate;
    const DateLimit& high = settings.maxDate;
    if (year < low.year || year > high.year)
        return false;
    if (year == low.year && month < low.month)
        return false;
    if (year == high.year && month > high.month)
        return false;
    if (year == low.year && month == low.month && day < low.day)
        return false;
    if (year == high.year && month == high.month && day > high.day)
        return false;
    return true;
}

bool dateInRange(const SettingsHolder& settings, const FileDateTime& date) {
    return dateInRange(settings, date.year1980 + 1980, date.month, date.day);
}

void walkDirectory() {
    if (activeContext != nullptr) {
        walkWith(*activeContext);
        return;
    }
    WalkContext context(*currentSettings());
    walkWith(context);
}

void scanDrives() {
    std::optional<WalkContext> made;
    try {
        made.emplace(*currentSettings());
    } catch (const std::bad_alloc&) {
        reportMemoryFailure();
    }
    WalkContext* context = made ? &*made : nullptr;
    activeContext = context;
    const int rememberedDrive = defaultDisk();
    const std::string rememberedDirectory = currentDirectory();
    for (char letter = 'C'; letter <= 'Z' && context != nullptr && running(); ++letter) {
        if (!FinderCore::isDriveSelected(letter))
            continue;
        // A drive that cannot be made current is skipped without a word.
        if (!setDefaultDisk(letter - 64))
            continue;
        if (!setCurrentDir("\\"))
            continue;
        try {
            walkDirectory(); // with the context made once for the whole loop
        } catch (const std::bad_alloc&) {
            reportMemoryFailure(); // the walk ends; the scan lists what it has
        }
    }
    activeContext = nullptr;
    if (listBox != nullptr)
        listBox->addAsLast("/****** Scan Done ******/");
    // Both were current before the walk, so they can be made current again;
    // were one gone by now, the next walk sets its own anyway.
    (void)setDefaultDisk(rememberedDrive);
    (void)setCurrentDir(rememberedDirectory);
}
