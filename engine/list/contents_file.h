#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The saved list "Contents.tsl": the number of lines, each list line packed
// (frequent pairs and drive prefixes become one code) and masked, the eleven
// scan counters, and a check line over all of it.
//
// The constants are fixed for every file ever written; changing one makes
// every saved list unreadable.
namespace contents {

inline constexpr const char* fileName = "Contents.tsl";

// XORed into every byte of a packed line. Below 32, so printable characters
// stay printable and codes of 128 and more stay above 127.
inline constexpr uint8_t mask = 0x17;
// One code for each pair, tried in this order.
inline constexpr std::array<std::string_view, 6> pairs = {"/*", "*/", "19", "  ", "**", "96"};
inline constexpr uint8_t firstPairCode = 0x80; // 0x80 to 0x85
// Followed by two upper-case hex digits: the byte that would otherwise read
// back as a code, or turn into a line end once masked.
inline constexpr uint8_t escapeCode = 0x86;
// 'A' + driveOffset is A's code: 'A' to 'Z' become 0x87 to 0xA0.
inline constexpr uint8_t driveOffset = 0x46;
inline constexpr int32_t seed = 0x0054534C;

// A decoded line longer than this can only come from a damaged file: the
// longest line a scan writes (a host path and an archive member's name)
// stays far below it.
inline constexpr size_t lineLimit = 1u << 17;

// The eleven counters in file order: dirsScanned, filesExamined,
// filesExcluded, dirsExcluded, zipsListed, zipMembers, duplicates,
// taggedCount, taggedBytes, deletedCount, deletedBytes.
inline constexpr size_t counterCount = 11;
using Counters = std::array<int64_t, counterCount>;
inline constexpr size_t taggedCountAt = 7;
inline constexpr size_t taggedBytesAt = 8;
inline constexpr size_t deletedCountAt = 9;
inline constexpr size_t deletedBytesAt = 10;
// The counters held in 64 bits (taggedBytes, deletedBytes); the others must
// fit in 32.
inline constexpr bool isWideCounter(size_t index) {
    return index == taggedBytesAt || index == deletedBytesAt;
}

// One list line packed and masked, without its line end; `check` gets the
// unmasked value of every byte written.
std::string packLine(std::string_view line, int32_t& check);

// The whole file.
std::string write(const std::vector<std::string>& lines, const Counters& counters);

struct ReadResult {
    bool intact = false; // false: corrupted, lines and counters are to be dropped
    std::vector<std::string> lines;
    Counters counters{};
};

// Reads a file's bytes back. Damage of any kind (a check value that differs,
// a line count the file does not hold, a counter that is no number or does
// not fit its counter, a missing or malformed check line, an overlong line,
// a negative counter, tag or delete counters that the lines' marks
// contradict, tagged or deleted lines whose sizes add up past 2^63 - 1)
// gives intact == false.
[[nodiscard]] ReadResult read(std::string_view file);

} // namespace contents
