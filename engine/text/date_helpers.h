#pragma once
#include "platform/file_attributes.h"

#include <ctime>
#include <string>
#include <string_view>

// "Jan" to "Dec" for 1 to 12; any other number gives "Jan".
const char* monthName(int month);
// 1 to 12 for the first of the twelve names that the text's first three
// characters match without regard to case; 1 when none does.
int monthNumber(std::string_view text);

// The local time as asctime text without its newline (24 characters).
std::string timeText(std::time_t time);
std::string currentTimeText();

// The DateText of a file: "%2d-%s-%d %02d:%02d:%02d" (day, month name, year,
// hours, minutes, seconds), 20 characters.
std::string formatFileDate(const FileDateTime& date);
