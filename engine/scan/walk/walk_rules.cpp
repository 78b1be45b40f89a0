/*
 * Holds the scan's filters in a form ready to test: the non-empty directory exclusion and
 * inclusion patterns, the file exclusion patterns, and the file masks up to the first empty one.
 * Helpers build child paths, pick the file date the scan uses, and check size and date limits.
 * Directory patterns are matched against directoryText, which is upper-cased and ends in a
 * backslash, while file exclusion patterns see the name as given.
 */
#include "engine/scan/walk/walk_rules.h"

#include "platform/ascii.h"
#include "platform/dir_search.h"

#include <algorithm>

namespace {

// The pointers point into the array given, so that array must outlive the list; empty entries are
// skipped rather than ending it.
std::vector<const std::string*>
patternsOf(const std::array<std::string, SettingsHolder::maskCount>& list) {
    std::vector<const std::string*> patterns;
    for (const auto& pattern : list)
        if (!pattern.empty())
            patterns.push_back(&pattern);
    return patterns;
}

// An empty list matches nothing, so with no inclusion patterns examinesFilesOf is false for every
// directory.
bool matchesAny(const std::vector<const std::string*>& patterns, const std::string& text) {
    for (const std::string* pattern : patterns)
        if (searchMaskMatches(*pattern, text))
            return true;
    return false;
}

} // namespace

WalkRules::WalkRules(const SettingsHolder& s)
    : settings(s), exDirs(patternsOf(s.exDirs)), incDirs(patternsOf(s.incDirs)),
      excludeFiles(patternsOf(s.excludeFiles)) {
    for (const auto& mask : settings.fileMasks) {
        if (mask.empty())
            break; // an empty mask ends the list
        masks.push_back(&mask);
    }
    // Remarks stay in masks but are not counted here.
    searchedMasks = static_cast<size_t>(std::count_if(
        masks.begin(), masks.end(), [](const std::string* mask) { return !isRemark(*mask); }));
}

bool WalkRules::excludesDirectory(const std::string& directory) const {
    return matchesAny(exDirs, directoryText(directory));
}

bool WalkRules::examinesFilesOf(const std::string& directory) const {
    return matchesAny(incDirs, directoryText(directory));
}

bool WalkRules::excludesFile(const std::string& name) const {
    return matchesAny(excludeFiles, name);
}

bool isRemark(const std::string& mask) {
    // Case-sensitive and needs the space, so "REM *.txt" is a remark but "rem *.txt" and a bare
    // "REM" are not.
    return mask.compare(0, 4, "REM ") == 0;
}

std::string childDirectory(const std::string& directory, const std::string& name) {
    std::string path = directory;
    // A separator is added only when missing, so "C:\" with "x" gives "C:\x", and "C:\A" with "x"
    // gives "C:\A\x".
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += name;
    return path;
}

std::string directoryText(const std::string& directory) {
    // Upper-casing and the trailing backslash give patterns one form however the path was written,
    // so "c:\temp" becomes "C:\TEMP\".
    std::string text = directory;
    for (char& c : text)
        c = upperAscii(c);
    if (text.empty() || text.back() != '\\')
        text += '\\';
    return text;
}

const FileDateTime& chosenDate(uint8_t whichDate, const FileDateTime& creation,
                               const FileDateTime& lastAccess, const FileDateTime& lastWrite) {
    // whichDate 0 picks creation and 2 picks last access; a month of 0 marks that date unset and
    // falls back to last write, as does any other whichDate.
    if (whichDate == 0 && creation.month >= 1)
        return creation;
    if (whichDate == 2 && lastAccess.month >= 1)
        return lastAccess;
    return lastWrite;
}

bool sizeInRange(const SettingsHolder& settings, int64_t size) {
    // A maxSize at or below 0 means no upper limit, so with minSize 0 and maxSize 0 every
    // non-negative size passes.
    return size >= settings.minSize && (settings.maxSize <= 0 || size <= settings.maxSize);
}

bool dateInRange(const SettingsHolder& settings, int year, int month, int day) {
    const DateLimit& low = settings.minDate;
    const DateLimit& high = settings.maxDate;
    // Both ends are inclusive, and month and day are checked against a limit only when year (and
    // month) equal it; with a low limit of 2020-03-15, 2020-03-14 fails at the day check while
    // 2020-04-01 passes.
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
    // year1980 counts years from 1980, so a stored 44 is tested as 2024.
    return dateInRange(settings, date.year1980 + 1980, date.month, date.day);
}
