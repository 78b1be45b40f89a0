#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct ScanContext;
struct SettingsHolder;

// An archive member as it enters the duplicate tree: its date as listed, its
// key, path and DateText.

struct ListedDate {
    int year = 0; // full year
    int month = 0;
    int day = 0;
};

// The listed date in any of the unzip programs' forms: YYYY-MM-DD, MM-DD-YYYY,
// or MM-DD-YY with 80 to 99 for 1980 to 1999 and 00 to 79 for 2000 to 2079.
ListedDate parseListedDate(std::string_view dateText);

// The MemberKey: the name's last component, "?length", "length?CRC" and
// "?MMDDYYYY", each only when its comparison is on. It never equals a file's
// key unless the name is the only thing compared.
std::string memberKey(const SettingsHolder& settings, const std::string& name, int64_t length,
                      uint32_t crc, const ListedDate& date);

// "archive->name", the name as listed.
std::string memberPath(const std::string& archivePath, const std::string& name);

// "%2d-%s-%d %s   ": day, month name, full year, listed time, three blanks.
std::string memberDateText(const ListedDate& date, const std::string& timeText);

// Whether a member passes the size and date filters of the scan.
bool memberPassesFilters(const SettingsHolder& settings, int64_t length, const ListedDate& date);

// Filters one listed member and inserts it into the scan's fileTree.
void addZipMember(ScanContext& scan, const std::string& archivePath, const std::string& name,
                  const std::string& dateText, const std::string& timeText, int64_t length,
                  uint32_t crc);
