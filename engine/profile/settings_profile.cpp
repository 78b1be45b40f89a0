/*
 * Turns the key table into reads and writes of the profile. loadFields walks every table entry and
 * keeps those whose member pointer belongs to the record being filled. It reads each key, or each
 * indexed key of a list, through a ProfileLookup, trims it as a fixed buffer would, and passes it
 * to the store overload chosen by the field's type and the key's rule. The format overloads mirror
 * store, and formatKey finds a field in either the settings record or the window values. The two
 * step tables fix the order each writer stores; writerValues turns them into key and text pairs.
 */
#include "engine/profile/settings_profile.h"

#include "engine/profile/settings_keys.h"
#include "engine/profile/settings_rules.h"
#include "engine/profile/unzip_name_column.h"
#include "platform/profile.h"
#include "platform/program_dir.h"

#include <array>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

// Splits a pointer-to-member type into the class that owns it and the field's type, so a visitor
// over the table's member pointers can tell which record a key fills and whether the field is a
// list.
template <class> struct MemberOf;
template <class Owner, class Type> struct MemberOf<Type Owner::*> {
    using owner = Owner;
    using type = Type;
};

// Lists are read and written as one indexed key per element, up to the key's count; every other
// field uses one key at index 0.
template <class T>
constexpr bool isList = std::is_same_v<T, MaskList> || std::is_same_v<T, HistoryList>;

// The text a fixed buffer of the key's size holds: at most size - 1 bytes, and
// nothing after a NUL, which a C string could not carry.
std::string readKey(const ProfileLookup& lookup, const SettingsKey& key, int32_t index) {
    // Only a missing optional takes the table's default; a key that is present but empty stays
    // empty.
    std::optional<std::string> stored = lookup(settingsKeyName(key, index));
    std::string text = stored ? std::move(*stored) : std::string(key.defaultText);
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
    }
    // The NUL cut runs first, then the size limit: for a key of size 9, a stored "ABCDEFGHIJ"
    // reads as "ABCDEFGH".
    if (text.size() > static_cast<size_t>(key.size - 1)) {
        text.resize(static_cast<size_t>(key.size - 1));
    }
    return text;
}

// The table pairs each field type only with the rules below (checked when
// the table compiles), so every branch here is one the table can reach.
void store(std::string& field, ValueRule, std::string_view text) {
    field = text;
}

// Flags keep 0 or 1 from the first character, tool-bar letters keep a character code, and every
// other rule reads a decimal prefix.
void store(int32_t& field, ValueRule rule, std::string_view text) {
    switch (rule) {
    case ValueRule::flag:
    case ValueRule::crossDriveFlag:
        field = readFlag(text);
        break;
    case ValueRule::toolBarLetter:
        field = readToolBarLetter(text);
        break;
    default:
        field = readNumber(text);
        break;
    }
}

void store(int64_t& field, ValueRule, std::string_view text) {
    field = readSize(text);
}

void store(uint32_t& field, ValueRule, std::string_view text) {
    field = readDriveString(text);
}

// The default case keeps only the low byte of the decimal prefix: "300" reads 300 and stores 44.
void store(uint8_t& field, ValueRule rule, std::string_view text) {
    switch (rule) {
    case ValueRule::doubleClickWord:
        field = readDoubleClick(text);
        break;
    case ValueRule::entryDeleteWord:
        field = readEntryDelete(text);
        break;
    default:
        field = static_cast<uint8_t>(readNumber(text) & 0xFF);
        break;
    }
}

void store(bool& field, ValueRule, std::string_view text) {
    field = readFlag(text) != 0;
}

// readDate overwrites only the parts it can parse, so the field's earlier value survives for the
// parts the text lacks.
void store(DateLimit& field, ValueRule, std::string_view text) {
    readDate(text, field);
}

void store(RgbColour& field, ValueRule, std::string_view text) {
    field = readColour(text);
}

std::string format(const std::string& field, ValueRule) {
    return field;
}

// Picks the written text by the same rule the matching store overload uses to read it.
std::string format(int32_t field, ValueRule rule) {
    switch (rule) {
    case ValueRule::flag:
    case ValueRule::crossDriveFlag:
        return flagText(field);
    case ValueRule::toolBarLetter:
        return toolBarLetterText(field);
    default:
        return std::to_string(field);
    }
}

std::string format(int64_t field, ValueRule) {
    return std::to_string(field);
}

std::string format(uint32_t field, ValueRule) {
    return driveString(field);
}

std::string format(uint8_t field, ValueRule rule) {
    switch (rule) {
    case ValueRule::doubleClickWord:
        return doubleClickWord(field);
    case ValueRule::entryDeleteWord:
        return entryDeleteWord(field);
    default:
        return std::to_string(field);
    }
}

std::string format(bool field, ValueRule) {
    return flagText(field);
}

std::string format(const DateLimit& field, ValueRule) {
    return dateText(field);
}

std::string format(const RgbColour& field, ValueRule) {
    return colourText(field);
}

// Reads every key whose field belongs to Target.
template <class Target> void loadFields(Target& target, const ProfileLookup& lookup) {
    // The if constexpr drops entries of the other record at compile time, so one table serves both
    // SettingsHolder and WindowSettings.
    for (const SettingsKey& key : settingsKeys()) {
        std::visit(
            [&](auto member) {
                using Member = MemberOf<decltype(member)>;
                if constexpr (std::is_same_v<typename Member::owner, Target>) {
                    auto& field = target.*member;
                    if constexpr (isList<typename Member::type>) {
                        // Reads indexes 0 to count - 1, each under its own name from
                        // settingsKeyName.
                        for (int32_t i = 0; i < key.count; ++i) {
                            store(field[static_cast<size_t>(i)], key.rule, readKey(lookup, key, i));
                        }
                    } else {
                        store(field, key.rule, readKey(lookup, key, 0));
                    }
                }
            },
            key.field);
    }
}

// The owner of the member pointer picks the settings record or the window values; index matters
// only for list fields, and scalars ignore it.
std::string formatKey(const SettingsKey& key, int32_t index, const SettingsHolder& settings,
                      const WindowSettings& window) {
    return std::visit(
        [&](auto member) {
            using Member = MemberOf<decltype(member)>;
            // An immediately invoked lambda that returns a reference, so field binds to the member
            // of whichever record owns it, without a copy.
            const auto& field = [&]() -> const auto& {
                if constexpr (std::is_same_v<typename Member::owner, SettingsHolder>) {
                    return settings.*member;
                } else {
                    return window.*member;
                }
            }
            ();
            if constexpr (isList<typename Member::type>) {
                return format(field[static_cast<size_t>(index)], key.rule);
            } else {
                return format(field, key.rule);
            }
        },
        key.field);
}

// One step of a writer: a key (or a key per index), or two indexed keys
// written in turns, index by index.
struct WriteStep {
    // A name as findSettingsKey matches it, including its %d when the key is indexed.
    std::string_view key;
    // When set, it is indexed with the first key's count, and each index writes the first key and
    // then this one.
    std::string_view pairedKey = {};
    bool framePlacement = false; // left out while the window is minimized
};

// clang-format off
constexpr std::array closeWriterSteps{
    WriteStep{"W",        {},         true},
    WriteStep{"H",        {},         true},
    WriteStep{"X",        {},         true},
    WriteStep{"Y",        {},         true},
    WriteStep{"Key%d",    "KeyNot%d"},
    WriteStep{"Comments"},
    WriteStep{"Script%d"},
    WriteStep{"FlyOverHelp"},
    WriteStep{"ToolBarPosition"},
    WriteStep{"ListBoxFontName"},
    WriteStep{"ListBoxFontSize"},
    WriteStep{"ListBoxFontFixed"},
    WriteStep{"ListBoxBkgColor"},
};

// The order here is the order the notebook writer stores its keys.
constexpr std::array notebookWriterSteps{
    WriteStep{"Version"},
    WriteStep{"Drives"},
    WriteStep{"CrossHits"},
    WriteStep{"FileAttr"},
    WriteStep{"FileMask%d"},
    WriteStep{"ExcludeFile%d"},
    WriteStep{"IncDir%d"},
    WriteStep{"ExDir%d"},
    WriteStep{"SameDate"},
    WriteStep{"SameSize"},
    WriteStep{"ShowCrc"},
    WriteStep{"SameName"},
    WriteStep{"SameCrc"},
    WriteStep{"MinSize"},
    WriteStep{"MaxSize"},
    WriteStep{"MinDate"},
    WriteStep{"MaxDate"},
    WriteStep{"StopCount"},
    WriteStep{"MinDupsInGroup"},
    WriteStep{"MaxDupsInGroup"},
    WriteStep{"DoubleClick"},
    WriteStep{"EntryDelete"},
    WriteStep{"LookInZip"},
    WriteStep{"ZipView"},
    WriteStep{"ZipDelete"},
    WriteStep{"EnableErrorBeep"},
    WriteStep{"BeepOnStop"},
    WriteStep{"ConfirmDelete"},
    WriteStep{"PriorityWin"},
    WriteStep{"PriorityIcon"},
    WriteStep{"WhichDate"},
};
// clang-format on

template <size_t N>
ProfileValues writerValues(const std::array<WriteStep, N>& steps, const SettingsHolder& settings,
                           const WindowSettings& window, bool minimized) {
    ProfileValues values;
    for (const WriteStep& step : steps) {
        // Placement steps are dropped whole while minimized, so the list then holds no W, H, X or
        // Y entries at all.
        if (step.framePlacement && minimized) {
            continue;
        }
        // Each step's name must be in the key table, since the result is dereferenced.
        const SettingsKey* first = findSettingsKey(step.key);
        const SettingsKey* second =
            step.pairedKey.empty() ? nullptr : findSettingsKey(step.pairedKey);
        // A pair with count 3 writes key, paired, key, paired, key, paired, one pair per index; a
        // scalar key has count 1 and writes once.
        for (int32_t i = 0; i < first->count; ++i) {
            values.emplace_back(settingsKeyName(*first, i), formatKey(*first, i, settings, window));
            if (second) {
                values.emplace_back(settingsKeyName(*second, i),
                                    formatKey(*second, i, settings, window));
            }
        }
    }
    return values;
}

} // namespace

void loadSettings(SettingsHolder& settings, const ProfileLookup& lookup) {
    loadFields(settings, lookup);

    // Derived settings. Each could be applied right after its key; none
    // of them feeds a later key's rule, so applying them once all keys are
    // read gives the same record.
    if (settings.sameCrc) {
        // The CRC pass only runs over groups of equal size, and its result is
        // only visible with the CRC column.
        settings.sameSize = 1;
        settings.showCrc = 1;
    }
    // Recomputed from the ZipView just read, so the profile never sets this column itself.
    settings.unzipNameColumn = unzipNameColumnFor(settings.zipView);
    // Only bits 0 to 23 are counted; with fewer than two drives selected, cross-drive hits are
    // switched off.
    if (selectedDriveCount(settings.drives) < 2) {
        settings.crossHits = 0;
    }
    // The priority in force starts as the window priority just read.
    settings.currentPriority = settings.priorityWin;
}

void loadWindowSettings(WindowSettings& window, const ProfileLookup& lookup) {
    loadFields(window, lookup);
}

std::string profilePath() {
    return programDirectoryPath() + std::string(profileFileName);
}

// Every copy of the returned function shares the snapshot, so the snapshot lives as long as any
// copy of the lookup.
ProfileLookup profileLookup(const std::string& iniPath) {
    auto snapshot =
        std::make_shared<const ProfileSnapshot>(iniPath, std::string(profileApplication));
    return [snapshot](const std::string& key) { return snapshot->value(key); };
}

// Reads the file once through a new snapshot; the window values are not loaded here.
void loadSettingsFromProfile(SettingsHolder& settings, const std::string& iniPath) {
    loadSettings(settings, profileLookup(iniPath));
}

ProfileValues closeWriterValues(const SettingsHolder& settings, const WindowSettings& window,
                                bool minimized) {
    return writerValues(closeWriterSteps, settings, window, minimized);
}

ProfileValues notebookWriterValues(const SettingsHolder& settings) {
    // minimized is false and no notebook step is marked as placement, so no step is skipped; any
    // key owned by WindowSettings would write the defaults.
    return writerValues(notebookWriterSteps, settings, WindowSettings{}, false);
}
