#pragma once
#include "engine/profile/settings_holder.h"
#include "platform/file_attributes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The walk's filters that depend on names and paths alone, taken from the
// settings once per scan: the directory patterns, the exclusion patterns and
// the file masks in their order. Whoever reads a directory, and whenever,
// asks these, so that each rule has one answer.
struct WalkRules {
    explicit WalkRules(const SettingsHolder& settings);

    const SettingsHolder& settings;
    // The non-empty patterns of each list of 100, in order: they are tested
    // for every directory or file, and most of the 100 are empty.
    std::vector<const std::string*> exDirs;
    std::vector<const std::string*> incDirs;
    std::vector<const std::string*> excludeFiles;
    // The file masks up to the first empty one, remarks included.
    std::vector<const std::string*> masks;
    size_t searchedMasks = 0; // the masks that are not remarks

    // Whether an ExDir pattern keeps the walk out of "C:\DIR\SUB" (its
    // files and its subdirectories).
    bool excludesDirectory(const std::string& directory) const;
    // Whether an IncDir pattern lets the walk examine the files of "C:\DIR\SUB".
    bool examinesFilesOf(const std::string& directory) const;
    // Whether an exclusion pattern leaves the file `name` out.
    bool excludesFile(const std::string& name) const;
};

// A comment line of a mask list ("REM - All Files").
bool isRemark(const std::string& mask);

// The drive path of a subdirectory: "C:\DIR" and "NAME" -> "C:\DIR\NAME",
// "C:\" and "NAME" -> "C:\NAME".
std::string childDirectory(const std::string& directory, const std::string& name);

// The directory text the directory patterns are matched against:
// "C:\DIR\SUB" -> "C:\DIR\SUB\" in capitals; the root "C:\" stays.
std::string directoryText(const std::string& directory);

// The date of a file that keys, ranges and the list use (whichDate: 0
// creation, 2 last access, else last write; a date the file system does not
// keep has month 0 and falls back to the last write).
const FileDateTime& chosenDate(uint8_t whichDate, const FileDateTime& creation,
                               const FileDateTime& lastAccess, const FileDateTime& lastWrite);

// The size and date filters, shared by files and archive members. Both
// limits are inclusive; a maximum size of 0 means no maximum.
bool sizeInRange(const SettingsHolder& settings, int64_t size);
bool dateInRange(const SettingsHolder& settings, int year, int month, int day);
bool dateInRange(const SettingsHolder& settings, const FileDateTime& date);
