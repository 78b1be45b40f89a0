/*
 * Parses profile texts into settings values and formats them back, and every parser accepts any
 * text without failing. A shared scanner does one C-style decimal conversion that saturates at the
 * type's limits. The number, size, date and colour readers build on it, each moving a position
 * forward through the text. The double-click and tool-bar rules look up one character in a table
 * and fall back to fixed values when nothing matches.
 */
#include "engine/profile/settings_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace {

// The same six characters the C library's isspace accepts in the default locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One "%d" conversion as the C library does it: skips white space, takes an
// optional sign and at least one digit. Advances pos past what it took and
// answers whether a number was there.
template <class Number> bool scanNumber(std::string_view text, size_t& pos, Number& result) {
    using Limits = std::numeric_limits<Number>;
    size_t at = pos;
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at >= text.size() || !isDigit(text[at])) {
        return false;
    }
    // Accumulate towards the sign's side so that the most negative value fits.
    Number value = 0;
    bool saturated = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        const int digit = text[at] - '0';
        // Digits after saturation are still consumed, so pos ends past the whole number.
        if (saturated) {
            continue;
        }
        if (negative) {
            // The test runs before multiplying so the step never overflows: for int32_t, value
            // -214748364 with digit 8 gives (min + 8) / 10 = -214748364, not smaller, so it
            // becomes exactly -2147483648; with digit 9 the bound is -214748363 and the value
            // saturates.
            if (value < (Limits::min() + digit) / 10) {
                value = Limits::min();
                saturated = true;
            } else {
                value = value * 10 - digit;
            }
        } else {
            if (value > (Limits::max() - digit) / 10) {
                value = Limits::max();
                saturated = true;
            } else {
                value = value * 10 + digit;
            }
        }
    }
    // pos moves only on success; a failed scan leaves it where it was.
    pos = at;
    result = value;
    return true;
}

template <class Number> Number decimalPrefix(std::string_view text) {
    size_t pos = 0;
    Number value = 0;
    // Text after the number is ignored, so "12abc" reads 12, and "abc" reads 0.
    return scanNumber(text, pos, value) ? value : 0;
}

// clang-format off
struct DoubleClickRow { char letter; uint8_t action; const char* word; };
constexpr std::array<DoubleClickRow, 6> doubleClickRows{{
    {'T', 0, "ToggleTag"},
    {'D', 1, "DeleteFile"},
    {'V', 2, "ViewCmd"},
    {'U', 3, "UserCmd"},
    {'I', 4, "Info"},
    {'O', 5, "OpenFolder"},
}};
// clang-format on
constexpr uint8_t fileInformationAction = 4;

constexpr std::string_view toolBarLetters = "TBLRFH";

} // namespace

int32_t readNumber(std::string_view text) {
    return decimalPrefix<int32_t>(text);
}

int64_t readSize(std::string_view text) {
    return decimalPrefix<int64_t>(text);
}

int32_t readFlag(std::string_view text) {
    // Only the low bit of the character code counts: "Y" (89) reads on and "N" (78) reads off.
    return !text.empty() && (static_cast<unsigned char>(text.front()) & 1u) ? 1 : 0;
}

std::string flagText(int64_t value) {
    return value != 0 ? "1" : "0";
}

void readDate(std::string_view text, DateLimit& date) {
    size_t pos = 0;
    // Parts fill in the order month, day, year: "12/31" sets month 12 and day 31 and keeps the
    // year.
    int32_t* const parts[] = {&date.month, &date.day, &date.year};
    for (size_t i = 0; i < std::size(parts); ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != '/') {
                return;
            }
            ++pos;
        }
        if (!scanNumber(text, pos, *parts[i])) {
            return;
        }
    }
}

std::string dateText(const DateLimit& date) {
    return std::to_string(date.month) + '/' + std::to_string(date.day) + '/' +
           std::to_string(date.year);
}

uint32_t readDriveString(std::string_view text) {
    uint32_t drives = 0;
    // Only 24 positions are read, the same 24 that driveString writes, so bits 24 and up stay
    // clear.
    const size_t used = std::min<size_t>(text.size(), 24);
    for (size_t n = 0; n < used; ++n) {
        if (text[n] == '1') {
            drives |= 1u << n;
        }
    }
    return drives;
}

std::string driveString(uint32_t drives) {
    std::string text(24, '0');
    for (size_t n = 0; n < text.size(); ++n) {
        if (drives & (1u << n)) {
            text[n] = '1';
        }
    }
    return text;
}

int32_t selectedDriveCount(uint32_t drives) {
    // The mask drops bits above 23 so they never count as selected drives.
    return std::popcount(drives & 0xFFFFFFu);
}

uint8_t readDoubleClick(std::string_view text) {
    if (!text.empty()) {
        for (const DoubleClickRow& row : doubleClickRows) {
            if (row.letter == text.front()) {
                return row.action;
            }
        }
    }
    // Empty text or an unknown letter, including a lower-case one, falls back to the
    // file-information action.
    return fileInformationAction;
}

std::string doubleClickWord(uint8_t action) {
    for (const DoubleClickRow& row : doubleClickRows) {
        if (row.action == action) {
            return row.word;
        }
    }
    // An action with no row writes the first row's word, which reads back as action 0.
    return doubleClickRows.front().word;
}

uint8_t readEntryDelete(std::string_view text) {
    // The bool converts to 1 or 0.
    return !text.empty() && text.front() == 'R';
}

std::string entryDeleteWord(uint8_t entryDelete) {
    return entryDelete == 1 ? "Remove" : "Mark";
}

int32_t readToolBarLetter(std::string_view text) {
    if (!text.empty() && toolBarLetters.find(text.front()) != std::string_view::npos) {
        return text.front();
    }
    return 'T';
}

std::string toolBarLetterText(int32_t letter) {
    // The record holds the letter as a number; anything that is not one of
    // the six reads back as the top position anyway, so write that rather
    // than a stray byte.
    const bool known = letter > 0 && letter < 128 &&
                       toolBarLetters.find(static_cast<char>(letter)) != std::string_view::npos;
    return std::string(1, known ? static_cast<char>(letter) : 'T');
}

RgbColour readColour(std::string_view text) {
    RgbColour colour;
    uint8_t* const parts[] = {&colour.red, &colour.green, &colour.blue};
    size_t pos = 0;
    // Each scan starts where the last one ended, and the first part that fails stops the loop: "10
    // 20" sets red and green and leaves blue at 255.
    for (uint8_t* part : parts) {
        int32_t value = 0;
        if (!scanNumber(text, pos, value)) {
            break;
        }
        *part = static_cast<uint8_t>(value);
    }
    return colour;
}

std::string colourText(const RgbColour& colour) {
    return std::to_string(colour.red) + ' ' + std::to_string(colour.green) + ' ' +
           std::to_string(colour.blue);
}
