#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Decimal text with a comma after every three digits from the right and a
// leading '-' when negative: 1234567 -> "1,234,567".
std::string formatWithCommas(int64_t value);

// A path split at its last backslash (searched from the second character) and
// the name at its last dot. An empty directory becomes ".\".
struct PathParts {
    std::string directory; // up to and including the backslash
    std::string name;
    std::string extension; // from the dot, dot included; empty without one
};
PathParts splitPath(const std::string& path);

// Removes trailing CR, LF, blanks and TABs in place.
void trimRight(std::string& text);

// A CONFIG.SYS line in a normal form for searching: comments after // or /*
// (outside double quotes) dropped, every run of blanks and TABs one blank.
std::string normalizeConfigLine(std::string_view source);
