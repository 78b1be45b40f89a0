#pragma once
#include <string>

// The two lines of the status area. Both are written 76 characters wide: the
// first 76 characters of the text, padded with blanks.
inline constexpr size_t statusLineWidth = 76;

// The text cut or padded to the status line's width.
std::string statusLineText(const std::string& text);

// Writes a StatusLine into statusText.
void showStatus(const std::string& text);
// Writes the StatisticsLine into statisticsText; a non-zero flag, with the CRC
// pass to follow, calls the duplicates "Possible".
void showStatistics(int possible);
// Writes the TagSummary as the StatusLine.
void showTagSummary();

// The texts themselves.
std::string statisticsLineText(int possible);
std::string tagSummaryText();
