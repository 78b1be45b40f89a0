#pragma once
#include <string>

// The two lines of the status area, written at least 76 characters wide. The
// status line shows the first 76 characters of its text, padded with blanks.
// The statistics line is padded but never cut: the counters of a large scan
// run past 76 characters, and its last words say what they count.
inline constexpr size_t statusLineWidth = 76;

// The text cut or padded to the status line's width.
std::string statusLineText(const std::string& text);
// The text padded to the status line's width, whole when it is longer.
std::string statisticsLineShown(const std::string& text);

// Writes a StatusLine into statusText.
void showStatus(const std::string& text);
// Writes the TagSummary as the StatusLine.
void showTagSummary();

// The texts themselves.
std::string tagSummaryText();
