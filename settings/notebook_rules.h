#pragma once
#include "engine/profile/settings_holder.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// How the notebook's controls turn into settings and back, apart from the
// windows: the list pages, the attribute groups, the group and stop limits,
// the double-click and delete-mode texts.

using NotebookList = std::array<std::string, SettingsHolder::maskCount>;

// The four list pages and the rule each applies to its lines.
enum class ListRule { fileMasks, excludeFiles, incDirs, exDirs };

// Line i of the text is entry i: trailing blanks and then trailing carriage
// returns removed, the list's rule applied; lines after the hundredth are
// dropped, missing ones are empty. An empty first file mask becomes "*", an
// empty first include directory "?:\*\".
NotebookList listFromText(std::string_view text, ListRule rule);
// The non-empty entries, one per line, in index order.
std::string textFromList(const NotebookList& list);

// One attribute group's choice, and the mask bits it gives.
enum class AttributeChoice { none, dontCare, set, clear };
struct AttributeBits {
    int32_t mayHave;
    int32_t mustHave;
};
inline constexpr AttributeBits readOnlyBits{0x0001, 0x0100};
inline constexpr AttributeBits hiddenBits{0x0002, 0x0200};
inline constexpr AttributeBits systemBits{0x0004, 0x0400};
inline constexpr AttributeBits archiveBits{0x0020, 0x2000};

int32_t attributeValue(AttributeChoice choice, AttributeBits bits);
// What the group shows for a mask: Clear, overridden by Don't care when the
// may-have bit is set, overridden by Set when both bits are.
AttributeChoice attributeChoice(int32_t mask, AttributeBits bits);

// A minimum group size outside 2 to 10000 becomes 2; a maximum below the
// minimum is raised to it.
void applyGroupRule(SettingsHolder& settings);
// 1 to 32000.
int32_t clampStopCount(int64_t count);

// The double-click action's item text ("Information Dialog" for a value out
// of range), and the action of a text (4 for any text that names no other).
std::string doubleClickText(uint8_t action);
uint8_t doubleClickFromText(std::string_view text);

// The delete-mode text that loading shows, and the setting of a text.
std::string entryDeleteText(uint8_t entryDelete);
uint8_t entryDeleteFromText(std::string_view text);
