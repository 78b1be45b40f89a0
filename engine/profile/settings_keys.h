#pragma once
#include "engine/profile/settings_holder.h"
#include "engine/profile/settings_window.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// The keys of the profile "Twinsift.Ini": what each fills, its default text,
// the length it is read with, the rule that turns its text into a value, and
// the one writer that stores it. Every reader and writer of the profile goes
// through this table.

// How a stored text becomes a value (engine/settings_rules.h).
enum class ValueRule : uint8_t {
    text,
    number,          // 32-bit decimal prefix
    size,            // 64-bit decimal prefix
    lowByte,         // decimal prefix, low 8 bits kept
    flag,            // odd first character
    crossDriveFlag,  // flag, forced off with fewer than two drives
    date,            // month/day/year
    driveString,     // one character per drive C: to Z:
    doubleClickWord, // action by the first letter
    entryDeleteWord, // 'R'emove or mark
    toolBarLetter,   // T B L R F H
    colour,          // "red green blue"
};

// Who writes a key. Each key has exactly one writer, so the notebook and the
// main window never overwrite each other's values.
enum class KeyWriter : uint8_t {
    notebook, // the settings notebook's OK Save
    close,    // the main window when it closes
};

using MaskList = std::array<std::string, SettingsHolder::maskCount>;
using HistoryList = std::array<std::string, SettingsHolder::historyCount>;

// The field a key fills, in the settings record or in the window's values.
using SettingsField =
    std::variant<std::string SettingsHolder::*, MaskList SettingsHolder::*,
                 HistoryList SettingsHolder::*, int32_t SettingsHolder::*,
                 int64_t SettingsHolder::*, uint32_t SettingsHolder::*, uint8_t SettingsHolder::*,
                 DateLimit SettingsHolder::*, std::string WindowSettings::*,
                 int32_t WindowSettings::*, bool WindowSettings::*, RgbColour WindowSettings::*>;

struct SettingsKey {
    std::string_view name; // "FileMask%d" for a key per index 0 to count - 1
    int32_t count;         // 1 for a single key
    SettingsField field;
    std::string_view defaultText;
    int32_t size; // read length, counting the terminating NUL
    ValueRule rule;
    KeyWriter writer;
};

// The keys in the order in which the start-up reads them.
std::span<const SettingsKey> settingsKeys();

// The row of a key name ("Drives", "FileMask7") or of a pattern ("FileMask%d");
// nullptr when the profile has no such key.
const SettingsKey* findSettingsKey(std::string_view name);

// The name of the key for one index of a row ("FileMask%d", 7 -> "FileMask7").
std::string settingsKeyName(const SettingsKey& key, int32_t index);

// The profile's file name in the program directory, and its application name.
inline constexpr std::string_view profileFileName = "Twinsift.Ini";
inline constexpr std::string_view profileApplication = "Twinsift";
