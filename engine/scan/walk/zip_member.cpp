/*
 * Turns one member of an unzip listing into an entry of the scan's duplicate tree. addZipMember
 * parses the listed date, drops members outside the size and date filters, and builds the key from
 * the comparisons the settings turn on. It then inserts the member under "archive->name" with its
 * display date text. leadingNumber reads each date field as atoi would, so parsing stops at each
 * dash on its own.
 */
#include "engine/scan/walk/zip_member.h"

#include "engine/profile/settings_holder.h"
#include "engine/scan/context/group_inserts.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/scan/walk/walk_rules.h"
#include "engine/text/date_helpers.h"

#include <cinttypes>
#include <cstdio>

namespace {

// atoi: blanks, a sign and the digits that follow; 0 without digits.
int leadingNumber(std::string_view text, std::size_t from, int* digitCount = nullptr) {
    std::size_t at = from;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int value = 0;
    int digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Past the cap further digits are still counted but no longer added, so the value cannot
        // overflow int: "1234567890" gives 123456789 with a count of 10.
        if (value < 100000000)
            value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    if (digitCount != nullptr)
        *digitCount = digits;
    return negative ? -value : value;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

ListedDate parseListedDate(std::string_view text) {
    ListedDate date;
    // Debian's unzip writes the ISO form; the older programs month first.
    if (text.size() >= 5 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) &&
        isDigit(text[3]) && text[4] == '-') {
        // Four digits then a dash: the year is read from offset 0 and stops at that dash, and the
        // month is read from offset 5. The day is read after the second dash and is 0 when there
        // is none.
        date.year = leadingNumber(text, 0);
        std::size_t second = text.find('-', 5);
        date.month = leadingNumber(text, 5);
        date.day = second == std::string_view::npos ? 0 : leadingNumber(text, second + 1);
        return date;
    }
    // Month first, with fixed offsets 0, 3 and 6 for month, day and year.
    date.month = leadingNumber(text, 0);
    date.day = leadingNumber(text, 3);
    int yearDigits = 0;
    int year = leadingNumber(text, 6, &yearDigits);
    // A year of three or more digits is kept as written.
    if (yearDigits > 2) {
        date.year = year;
    } else {
        // Two digits: "95" gives 1995, and "05" gives 1905, which is below 1980 and so becomes
        // 2005. No digits at all give 0, then 1900, then 2000.
        date.year = year + 1900;
        if (date.year < 1980)
            date.year += 100;
    }
    return date;
}

std::string memberKey(const SettingsHolder& settings, const std::string& name, int64_t length,
                      uint32_t crc, const ListedDate& date) {
    std::string key;
    char buffer[64];
    if (settings.sameName) {
        // Folders inside the archive do not count: a member matches by its
        // own name and extension.
        std::string lastPart = name;
        // Both slash kinds count as separators. A folder entry such as "dir/" keeps an empty last
        // part.
        for (char& c : lastPart)
            if (c == '/')
                c = '\\';
        std::size_t slash = lastPart.rfind('\\');
        key += slash == std::string::npos ? lastPart : lastPart.substr(slash + 1);
    }
    if (settings.sameSize) {
        std::snprintf(buffer, sizeof buffer, "?%" PRId64, length);
        key += buffer;
    }
    if (settings.sameCrc) {
        // The length is zero-padded to nine digits and the CRC is written as eight hex digits.
        // Length 1234 with CRC 0xABCD gives "000001234?0000ABCD".
        std::snprintf(buffer, sizeof buffer, "%09" PRId64 "?%08" PRIX32, length, crc);
        key += buffer;
    }
    if (settings.sameDate) {
        std::snprintf(buffer, sizeof buffer, "?%02d%02d%04d", date.month, date.day, date.year);
        key += buffer;
    }
    return key;
}

std::string memberPath(const std::string& archivePath, const std::string& name) {
    return archivePath + "->" + name;
}

std::string memberDateText(const ListedDate& date, const std::string& timeText) {
    char buffer[64];
    // The day is padded to width 2, and the year is printed in full.
    std::snprintf(buffer, sizeof buffer, "%2d-%s-%02d ", date.day, monthName(date.month),
                  date.year);
    return buffer + timeText + "   ";
}

bool memberPassesFilters(const SettingsHolder& settings, int64_t length, const ListedDate& date) {
    return sizeInRange(settings, length) && dateInRange(settings, date.year, date.month, date.day);
}

void addZipMember(ScanContext& scan, const std::string& archivePath, const std::string& name,
                  const std::string& dateText, const std::string& timeText, int64_t length,
                  uint32_t crc) {
    const SettingsHolder& settings = scan.settings;
    ListedDate date = parseListedDate(dateText);
    if (!memberPassesFilters(settings, length, date))
        return;
    std::string key = memberKey(settings, name, length, crc, date);
    // Members that pass the filters are counted here even when their key turns out empty below.
    scanStats.zipMembers.fetch_add(1, std::memory_order_relaxed);
    // As for files, nothing compared means nothing to group; a folder entry
    // ("dir/") compared by name alone has no name of its own either.
    if (key.empty())
        return;
    insertFile(scan, scan.fileTree, key, memberPath(archivePath, name), length,
               memberDateText(date, timeText), crc, true);
}
