#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The lines a scan writes into the list; the list commands read them back,
// so their layout is fixed.

// The mark in column 0 of every line.
namespace entrymark {
inline constexpr char plain = ' ';
inline constexpr char tagged = '*';
inline constexpr char deleted = 'D';
inline constexpr char comment = '/';
} // namespace entrymark

// The CRC field of an entry line.
enum class CrcColumn { none, known, unknown }; // "-", eight hex digits, "??"

// " %s %9s - %s", " %s %9s %8.8lX %s" or " %s %9s ?? %s": the date text, the
// size with commas right-aligned in nine columns (wider when longer), the CRC
// field and the path.
std::string entryLine(std::string_view dateText, int64_t size, CrcColumn column, uint32_t crc,
                      std::string_view path);

// "/* Group %ld (%ld - %ld) */"
std::string groupLine(int32_t group, int32_t firstEntry, int32_t lastEntry);

// "/* Drive %c: %9.9s Files, %13s Bytes */": the byte sum right-aligned in 13
// columns, wider when longer.
std::string driveTotalLine(char letter, int32_t files, int64_t bytes);
