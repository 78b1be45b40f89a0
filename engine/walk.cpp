#include "engine/walk.h"

#include "engine/date_helpers.h"
#include "engine/duplicate_tree.h"
#include "engine/engine_state.h"
#include "engine/scan_events.h"
#include "engine/scan_statistics.h"
#include "engine/settings_holder.h"
#include "engine/window_refs.h"
#include "engine/worker_table.h"
#include "engine/zip_lister.h"
#include "platform/ascii.h"
#include "platform/current_dir.h"
#include "platform/dir_search.h"

#include <vector>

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

bool endsWithZip(const std::string& path) {
    if (path.size() <= 4)
        return false;
    return equalNoCase(std::string_view(path).substr(path.size() - 4), ".ZIP");
}

// Everything the walk needs for one scan, set up once by the drive loop.
struct WalkContext {
    const SettingsHolder& settings;
    std::vector<const std::string*> exDirs = patternsOf(settings.exDirs);
    std::vector<const std::string*> incDirs = patternsOf(settings.incDirs);
    std::vector<const std::string*> excludeFiles = patternsOf(settings.excludeFiles);
    std::vector<const std::string*> masks;
    bool anyKey = settings.sameSize != 0 || settings.sameName != 0 || settings.sameDate != 0;

    // Buffers reused for every file.
    FindRecord record;
    std::string key;
    std::string path;
    std::string dateText;

    explicit WalkContext(const SettingsHolder& s) : settings(s) {
        for (const auto& mask : settings.fileMasks) {
            if (mask.empty())
                break; // an empty mask ends the list
            masks.push_back(&mask);
        }
    }
};

WalkContext* activeContext = nullptr;

// One directory level of the walk: its drive text and the subdirectories
// still to walk. The names are read first and the search closed, so that a
// deep tree does not hold one open directory per level.
struct Level {
    std::string directory; // currentDir of this level, as the system reports it
    std::vector<std::string> subdirectories;
    size_t next = 0;
};

// "C:\DIR\SUB" -> "C:\DIR\SUB\" in capitals; the root "C:\" stays.
std::string directoryText(const std::string& directory) {
    std::string text = directory;
    for (char& c : text)
        c = upperAscii(c);
    if (text.empty() || text.back() != '\\')
        text += '\\';
    return text;
}

// Steps 1 to 4 of a directory: false when the walk is not to go into it.
bool enterDirectory(WalkContext& context, std::vector<Level>& levels) {
    if (!running())
        return false;
    Level level;
    level.directory = currentDirectory();
    currentDir.set(level.directory);
    reportScanEvent(ScanEvent::directoryEntered);
    if (matchesAny(context.exDirs, directoryText(level.directory))) {
        scanStats.dirsExcluded.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    DirSearch search;
    FindRecord& entry = context.record;
    for (bool found = search.first("*", subdirectorySearch, entry); found && running();
         found = search.next(entry)) {
        if ((entry.attributes & attr::directory) == 0 || entry.name == "." || entry.name == "..")
            continue;
        level.subdirectories.push_back(entry.name);
    }
    search.close();
    levels.push_back(std::move(level));
    return true;
}

void insertAccepted(WalkContext& context, const std::string& name, const FindRecord& entry) {
    const SettingsHolder& settings = context.settings;
    const FileDateTime& date =
        chosenDate(settings.whichDate, entry.creation, entry.lastAccess, entry.lastWrite);
    const auto size = static_cast<int64_t>(entry.size);
    if (!sizeInRange(settings, size))
        return;
    if (!dateInRange(settings, date) || !context.anyKey)
        return;
    buildSortKey(context.key, settings, name, size, date);
    context.dateText = formatFileDate(date);
    insertFile(fileTree, context.key, context.path, size, context.dateText, 0);
    if (settings.lookInZip != 0 && endsWithZip(context.path))
        listZipFile(context.path);
}

// Steps 5 to 9: the files of the current directory.
void examineFiles(WalkContext& context, std::string directory) {
    if (!running())
        return;
    if (directory.empty() || directory.back() != '\\')
        directory += '\\';
    currentDir.set(directory);
    if (!matchesAny(context.incDirs, directoryText(directory)))
        return;
    scanStats.dirsScanned.fetch_add(1, std::memory_order_relaxed);

    const SettingsHolder& settings = context.settings;
    const auto fileAttr = static_cast<uint32_t>(settings.fileAttr);
    FindRecord& entry = context.record;
    DirSearch search;
    for (const std::string* mask : context.masks) {
        if (mask->compare(0, 4, "REM ") == 0)
            continue;
        currentMask.store(mask);
        for (bool found = search.first(*mask, fileAttr, entry); found && running();
             found = search.next(entry)) {
            // The search returns read-only and archived files whatever the word
            // says: the filter is ours.
            if ((entry.attributes & fileAttributeBits & ~fileAttr) != 0)
                continue;
            // A directory is no file to compare, even when a hand-made
            // attribute word lets the search return one.
            if ((entry.attributes & attr::directory) != 0)
                continue;
            scanStats.filesExamined.fetch_add(1, std::memory_order_relaxed);
            if (matchesAny(context.excludeFiles, entry.name)) {
                scanStats.filesExcluded.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            context.path.assign(directory).append(entry.name);
            insertAccepted(context, entry.name, entry);
        }
        search.close();
    }
}

// "C:\DIR" -> "\DIR\NAME": the subdirectory's path without its drive part.
std::string subdirectoryPath(const std::string& directory, const std::string& name) {
    std::string path =
        directory.size() >= 2 && directory[1] == ':' ? directory.substr(2) : directory;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += name;
    return path;
}

void walkWith(WalkContext& context) {
    std::vector<Level> levels;
    if (!enterDirectory(context, levels))
        return;
    while (!levels.empty()) {
        Level& top = levels.back();
        if (running() && top.next < top.subdirectories.size()) {
            const std::string& name = top.subdirectories[top.next++];
            if (setCurrentDir(subdirectoryPath(top.directory, name))) {
                if (!enterDirectory(context, levels)) {
                    // Left at once: back up as the recursion would.
                    setCurrentDir("..");
                    currentDir.set(currentDirectory());
                }
            }
            continue;
        }
        const std::string directory = std::move(top.directory);
        levels.pop_back();
        examineFiles(context, directory);
        if (!levels.empty()) {
            setCurrentDir("..");
            levels.back().directory = currentDirectory();
            currentDir.set(levels.back().directory);
        }
    }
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

void buildSortKey(std::string& key, const SettingsHolder& settings, const std::string& name,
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
    WalkContext context(*settingsHolder);
    walkWith(context);
}

void scanDrives() {
    WalkContext context(*settingsHolder);
    activeContext = &context;
    const int rememberedDrive = defaultDisk();
    const std::string rememberedDirectory = currentDirectory();
    for (char letter = 'C'; letter <= 'Z' && running(); ++letter) {
        if (!FinderCore::isDriveSelected(letter))
            continue;
        // A drive that cannot be made current is skipped without a word.
        if (!setDefaultDisk(letter - 64))
            continue;
        if (!setCurrentDir("\\"))
            continue;
        walkDirectory(); // with the context made once for the whole loop
    }
    activeContext = nullptr;
    if (listBox != nullptr)
        listBox->addAsLast("/****** Scan Done ******/");
    setDefaultDisk(rememberedDrive);
    setCurrentDir(rememberedDirectory);
}
