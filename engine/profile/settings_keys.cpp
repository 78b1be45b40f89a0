/*
 * Holds the profile's key table and checks it at compile time. Each row gives a key name, the
 * field it fills through a member pointer, its default text, its read length, its value rule and
 * its writer. rowIsSound and namesAreUnique run over the table inside static_asserts, so a
 * mismatched rule, a wrong count, a bad pattern name, an over-long default or a repeated name
 * stops the build. At run time, settingsKeys hands out the table and settingsKeyName builds the
 * name for one index. findSettingsKey maps a profile key name, including indexed names such as
 * "FileMask7", back to its row, ignoring case.
 */
#include "engine/profile/settings_keys.h"

#include "platform/ascii.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

namespace {

using S = SettingsHolder;
using W = WindowSettings;
using R = ValueRule;
// Short names for the two writers keep the table's last column narrow.
constexpr KeyWriter notebook = KeyWriter::notebook;
constexpr KeyWriter close = KeyWriter::close;

// The order is the start-up's reading order. "Key%d" and "KeyNot%d" are read
// and written index by index in turns; each key is read on its own, so the
// order changes no value.
// clang-format off
constexpr std::array keyTable{
    //          name                 count  field                   default                        size  rule                 writer
    SettingsKey{"Version",           1,     &S::version,            "",                            256,  R::text,             notebook},
    SettingsKey{"FileMask%d",        100,   &S::fileMasks,          "",                            256,  R::text,             notebook},
    SettingsKey{"ExcludeFile%d",     100,   &S::excludeFiles,       "",                            256,  R::text,             notebook},
    SettingsKey{"IncDir%d",          100,   &S::incDirs,            "",                            256,  R::text,             notebook},
    SettingsKey{"ExDir%d",           100,   &S::exDirs,             "",                            256,  R::text,             notebook},
    SettingsKey{"Key%d",             20,    &S::keys,               "",                            256,  R::text,             close},
    SettingsKey{"KeyNot%d",          20,    &S::keyNots,            "",                            256,  R::text,             close},
    SettingsKey{"Comments",          1,     &S::comments,           "",                            256,  R::text,             close},
    SettingsKey{"Script%d",          20,    &S::scripts,            "",                            256,  R::text,             close},
    SettingsKey{"SameDate",          1,     &S::sameDate,           "0",                           40,   R::number,           notebook},
    SettingsKey{"SameSize",          1,     &S::sameSize,           "0",                           40,   R::flag,             notebook},
    SettingsKey{"SameCrc",           1,     &S::sameCrc,            "0",                           40,   R::flag,             notebook},
    SettingsKey{"ShowCrc",           1,     &S::showCrc,            "0",                           40,   R::flag,             notebook},
    SettingsKey{"SameName",          1,     &S::sameName,           "1",                           40,   R::flag,             notebook},
    SettingsKey{"MinSize",           1,     &S::minSize,            "1",                           40,   R::size,             notebook},
    SettingsKey{"MaxSize",           1,     &S::maxSize,            "0",                           40,   R::size,             notebook},
    SettingsKey{"MinDate",           1,     &S::minDate,            "1/1/1980",                    40,   R::date,             notebook},
    SettingsKey{"MaxDate",           1,     &S::maxDate,            "12/31/2999",                  40,   R::date,             notebook},
    SettingsKey{"StopCount",         1,     &S::stopCount,          "100",                         40,   R::number,           notebook},
    SettingsKey{"LookInZip",         1,     &S::lookInZip,          "0",                           40,   R::flag,             notebook},
    SettingsKey{"ZipView",           1,     &S::zipView,            "unzip.exe",                   256,  R::text,             notebook},
    SettingsKey{"ZipDelete",         1,     &S::zipDelete,          "zip.exe",                     256,  R::text,             notebook},
    SettingsKey{"EnableErrorBeep",   1,     &S::enableErrorBeep,    "0",                           256,  R::flag,             notebook},
    SettingsKey{"BeepOnStop",        1,     &S::beepOnStop,         "0",                           256,  R::flag,             notebook},
    SettingsKey{"ConfirmDelete",     1,     &S::confirmDelete,      "1",                           256,  R::flag,             notebook},
    SettingsKey{"DoubleClick",       1,     &S::doubleClick,        "Info",                        256,  R::doubleClickWord,  notebook},
    SettingsKey{"EntryDelete",       1,     &S::entryDelete,        "Mark",                        256,  R::entryDeleteWord,  notebook},
    SettingsKey{"X",                 1,     &W::x,                  "6",                           32,   R::number,           close},
    SettingsKey{"Y",                 1,     &W::y,                  "6",                           32,   R::number,           close},
    SettingsKey{"W",                 1,     &W::width,              "640",                         32,   R::number,           close},
    SettingsKey{"H",                 1,     &W::height,             "390",                         32,   R::number,           close},
    SettingsKey{"Drives",            1,     &S::drives,             "10000000000000000000000000",  32,   R::driveString,      notebook},
    SettingsKey{"CrossHits",         1,     &S::crossHits,          "0",                           32,   R::crossDriveFlag,   notebook},
    SettingsKey{"FileAttr",          1,     &S::fileAttr,           "39",                          32,   R::number,           notebook},
    SettingsKey{"MinDupsInGroup",    1,     &S::minDupsInGroup,     "2",                           40,   R::number,           notebook},
    SettingsKey{"MaxDupsInGroup",    1,     &S::maxDupsInGroup,     "10000",                       40,   R::number,           notebook},
    SettingsKey{"PriorityWin",       1,     &S::priorityWin,        "1",                           32,   R::number,           notebook},
    SettingsKey{"PriorityIcon",      1,     &S::priorityIcon,       "1",                           32,   R::number,           notebook},
    SettingsKey{"FlyOverHelp",       1,     &W::flyOverHelp,        "1",                           2,    R::flag,             close},
    SettingsKey{"ToolBarPosition",   1,     &S::toolBarPosition,    "T",                           2,    R::toolBarLetter,    close},
    SettingsKey{"ListBoxFontFixed",  1,     &W::listBoxFontFixed,   "1",                           64,   R::flag,             close},
    SettingsKey{"ListBoxFontName",   1,     &W::listBoxFontName,    "System Monospaced",           64,   R::text,             close},
    SettingsKey{"ListBoxFontSize",   1,     &W::listBoxFontSize,    "10",                          64,   R::number,           close},
    SettingsKey{"ListBoxBkgColor",   1,     &W::listBoxBackground,  "255 255 255",                 64,   R::colour,           close},
    SettingsKey{"WhichDate",         1,     &S::whichDate,          "1",                           64,   R::lowByte,          notebook},
};
// clang-format on

template <class> struct MemberOf;
// Extracts the field type from a member pointer of either owner, SettingsHolder or WindowSettings,
// so the checks below can inspect what a row's variant alternative points to.
template <class Owner, class Type> struct MemberOf<Type Owner::*> { using type = Type; };

// The two array types give their own length, 100 for MaskList and 20 for HistoryList. Every other
// field holds a single value, so its row's count must be 1.
template <class T> constexpr int32_t elementCount() {
    if constexpr (std::is_same_v<T, MaskList> || std::is_same_v<T, HistoryList>) {
        return static_cast<int32_t>(std::tuple_size_v<T>);
    } else {
        return 1;
    }
}

// Which rules a field of each type can take; a row that pairs a rule with a
// field it cannot fill does not compile.
template <class T> constexpr bool ruleFits(ValueRule rule) {
    // The three string types, whether a single string or an array of them, take only the text
    // rule.
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, MaskList> ||
                  std::is_same_v<T, HistoryList>) {
        return rule == R::text;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return rule == R::size;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // Signed 32-bit fields take the number-like rules and the flags. toolBarLetter belongs
        // here because toolBarPosition is an int32_t that holds a letter such as 'T'.
        return rule == R::number || rule == R::flag || rule == R::crossDriveFlag ||
               rule == R::toolBarLetter;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return rule == R::driveString;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        // The uint8_t fields take the byte-sized rules: whichDate keeps the low byte of a number,
        // and doubleClick and entryDelete use their word rules.
        return rule == R::lowByte || rule == R::doubleClickWord || rule == R::entryDeleteWord;
    } else if constexpr (std::is_same_v<T, bool>) {
        return rule == R::flag;
    } else if constexpr (std::is_same_v<T, DateLimit>) {
        return rule == R::date;
    } else if constexpr (std::is_same_v<T, RgbColour>) {
        return rule == R::colour;
    } else {
        // A type not named above accepts no rule, so any row that uses a new field type without a
        // branch here fails the static_assert.
        return false;
    }
}

constexpr bool rowIsSound(const SettingsKey& key) {
    // A pattern name ends in "%d" and must have a count above 1, while a plain name must have a
    // count of exactly 1.
    const bool indexed = key.name.ends_with("%d");
    // std::visit calls the lambda with whichever member pointer the row holds, so the rule and
    // count are checked against that field's own type.
    const bool fits = std::visit(
        [&](auto member) {
            using T = typename MemberOf<decltype(member)>::type;
            return ruleFits<T>(key.rule) && elementCount<T>() == key.count;
        },
        key.field);
    // A default must fit the read length, or the reader would cut it.
    return fits && indexed == (key.count > 1) && key.size >= 2 &&
           static_cast<int32_t>(key.defaultText.size()) < key.size;
}

// Runs rowIsSound over every row during compilation, so a row that breaks these rules is caught at
// build time rather than when the profile is read.
static_assert(std::all_of(keyTable.begin(), keyTable.end(), rowIsSound));

// Compares each pair of rows once by exact text; the loop is quadratic, but it runs only during
// compilation.
constexpr bool namesAreUnique() {
    for (size_t i = 0; i < keyTable.size(); ++i) {
        for (size_t j = i + 1; j < keyTable.size(); ++j) {
            if (keyTable[i].name == keyTable[j].name) {
                return false;
            }
        }
    }
    return true;
}
static_assert(namesAreUnique());

// The marker that ends a pattern name; stripping its length gives a stem such as "FileMask" in
// both findSettingsKey and settingsKeyName.
constexpr std::string_view indexSuffix = "%d";

} // namespace

std::span<const SettingsKey> settingsKeys() {
    return keyTable;
}

const SettingsKey* findSettingsKey(std::string_view name) {
    // Profile keys are looked up without regard to case, like the profile does.
    for (const SettingsKey& key : keyTable) {
        // A single key such as "Drives", or a pattern itself such as "FileMask%d", matches here
        // whole before any index is parsed.
        if (equalNoCase(key.name, name)) {
            return &key;
        }
    }
    for (const SettingsKey& key : keyTable) {
        if (key.count == 1) {
            continue;
        }
        const std::string_view stem = key.name.substr(0, key.name.size() - indexSuffix.size());
        // The name must be longer than the stem, so "FileMask" with no digits is skipped. The
        // prefix comparison ignores case, so "filemask7" also matches.
        if (name.size() <= stem.size() || !equalNoCase(name.substr(0, stem.size()), stem)) {
            continue;
        }
        const std::string_view digits = name.substr(stem.size());
        int32_t index = -1;
        // from_chars reads decimal digits, and also a leading minus that index >= 0 later rejects,
        // and stops at the first other character. Requiring end to reach the end of the name turns
        // "FileMask7x" away.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // "FileMask07" is not a key the program writes or reads.
        const bool canonical = digits.size() == 1 || digits.front() != '0';
        // "FileMask99" gives index 99 < 100 and is found. "FileMask100" parses but fails index <
        // count, and so does "Key20", since Key%d has a count of 20. A number too large for
        // int32_t sets an error and is rejected.
        if (error == std::errc{} && end == digits.data() + digits.size() && canonical &&
            index >= 0 && index < key.count) {
            return &key;
        }
    }
    // Unknown names, and indexed names whose index is badly formed or out of range, end here.
    return nullptr;
}

std::string settingsKeyName(const SettingsKey& key, int32_t index) {
    // A single key ignores the index, so any index gives the plain name.
    if (key.count == 1) {
        return std::string(key.name);
    }
    // The index is written by to_string with no padding, the same form that findSettingsKey's
    // canonical check accepts: index 7 gives "FileMask7", never "FileMask07".
    return std::string(key.name.substr(0, key.name.size() - indexSuffix.size())) +
           std::to_string(index);
}
