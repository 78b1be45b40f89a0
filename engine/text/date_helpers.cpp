/*
 * Converts between month numbers and their three-letter names and formats times and file dates as
 * text. monthName and monthNumber share one table of names; timeText builds the asctime layout
 * from the local broken-down time; formatFileDate builds its text by hand when every field fits
 * its digit width and falls back to snprintf otherwise.
 */
#include "engine/text/date_helpers.h"

#include "platform/ascii.h"

#include <cstdio>

namespace {
// clang-format off
constexpr const char* monthNames[12] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};
// clang-format on
} // namespace

const char* monthName(int month) {
    return month >= 1 && month <= 12 ? monthNames[month - 1] : monthNames[0];
}

// Up to three characters are compared, stopping at the end of the text, so a text shorter than
// three never matches: "mar" gives 3, "Ma" gives 1.
int monthNumber(std::string_view text) {
    for (int month = 0; month < 12; ++month) {
        const char* name = monthNames[month];
        int i = 0;
        while (i < 3 && i < static_cast<int>(text.size()) &&
               lowerAscii(text[i]) == lowerAscii(name[i]))
            ++i;
        if (i == 3)
            return month + 1;
    }
    return 1;
}

std::string timeText(std::time_t time) {
    std::tm local{};
    // The remainders keep both table indexes in range; each day name takes three characters of the
    // string, so tm_wday 2 starts at offset 6.
    localtime_r(&time, &local);
    char buffer[64];
    // asctime's own layout, without its newline.
    std::snprintf(buffer, sizeof buffer, "%.3s %.3s%3d %.2d:%.2d:%.2d %d",
                  "SunMonTueWedThuFriSat" + 3 * (local.tm_wday % 7), monthNames[local.tm_mon % 12],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 1900 + local.tm_year);
    return buffer;
}

std::string currentTimeText() {
    return timeText(std::time(nullptr));
}

std::string formatFileDate(const FileDateTime& date) {
    // Every scanned file gets one: formatted by hand, the walk's hot path.
    const int year = date.year1980 + 1980;
    // Plain when each field fits the digits the hand-built path writes: two for day, hours and
    // minutes, four for the year, and twoSeconds at most 49 so the seconds stay at most 98.
    // Anything else goes through snprintf.
    const bool plain = date.day >= 0 && date.day <= 99 && year >= 0 && year <= 9999 &&
                       date.hours >= 0 && date.hours <= 99 && date.minutes >= 0 &&
                       date.minutes <= 99 && date.twoSeconds >= 0 && date.twoSeconds <= 49;
    if (!plain) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%2d-%s-%d %02d:%02d:%02d", date.day,
                      monthName(date.month), year, date.hours, date.minutes, date.twoSeconds * 2);
        return buffer;
    }
    char text[21];
    auto two = [](char* at, int value) {
        at[0] = static_cast<char>('0' + value / 10);
        at[1] = static_cast<char>('0' + value % 10);
    };
    int at = 0;
    // A day below 10 gets a leading blank, as %2d would: day 5 gives " 5".
    text[at++] = date.day >= 10 ? static_cast<char>('0' + date.day / 10) : ' ';
    text[at++] = static_cast<char>('0' + date.day % 10);
    text[at++] = '-';
    const char* month = monthName(date.month);
    text[at++] = month[0];
    text[at++] = month[1];
    text[at++] = month[2];
    text[at++] = '-';
    std::string result(text, static_cast<size_t>(at));
    // The year unpadded, as %d writes it.
    result += std::to_string(year);
    char time[9];
    time[0] = ' ';
    two(time + 1, date.hours);
    time[3] = ':';
    two(time + 4, date.minutes);
    time[6] = ':';
    // twoSeconds counts two-second steps: 17 gives "34".
    two(time + 7, date.twoSeconds * 2);
    result.append(time, 9);
    return result;
}
