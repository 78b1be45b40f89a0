#pragma once
#include <cstdint>

// The attribute word of the directory search and of file status; the bit values
// are those the profile's attribute masks are written in.
namespace attr {
inline constexpr uint32_t readOnly = 0x01;
inline constexpr uint32_t hidden = 0x02;
inline constexpr uint32_t system = 0x04;
inline constexpr uint32_t directory = 0x10;
inline constexpr uint32_t archived = 0x20;

// The directory search's must-have bits: an attribute moved eight places up
// in the attribute word returns only the entries that have it (0x1010: only
// directories; 0x2020: only archived files). A must-have bit also admits the
// attribute, as if its may-have bit were set.
inline constexpr uint32_t mustHave(uint32_t attributes) {
    return attributes << 8;
}
} // namespace attr

// A file date and time as the list and the filters use them: the year counted
// from 1980, month 1 to 12 (0 when the file system keeps no such date), and
// seconds in two-second units (0 to 29).
struct FileDateTime {
    int year1980 = 0;
    int month = 0;
    int day = 0;
    int hours = 0;
    int minutes = 0;
    int twoSeconds = 0;
};
