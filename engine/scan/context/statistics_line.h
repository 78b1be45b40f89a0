#pragma once
#include <string>

// The StatisticsLine: what the scan has counted so far (scan_statistics.h).
// A non-zero flag, with the CRC pass to follow, calls the duplicates
// "Possible".
std::string statisticsLineText(int possible);
// Writes it into statisticsText, padded to the status line's width.
void showStatistics(int possible);
