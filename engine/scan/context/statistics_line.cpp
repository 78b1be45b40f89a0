/*
 * Builds the statistics line from the scanStats counters. Each counter is read on its own, so the
 * parts may come from slightly different moments while the scan writes. showStatistics writes the
 * line to the global statisticsText, while ScanPorts::showStatistics writes the same text to a
 * scan's own port.
 */
#include "engine/scan/context/statistics_line.h"

#include "engine/list/status_lines.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/state/window_refs.h"
#include "engine/text/text_helpers.h"

#include <atomic>
#include <cstdint>

namespace {
// A relaxed load is enough here, since the line is only a snapshot for display.
int32_t read(const std::atomic<int32_t>& counter) {
    return counter.load(std::memory_order_relaxed);
}
} // namespace

std::string statisticsLineText(int possible) {
    const ScanStatistics& s = scanStats;
    std::string text = formatWithCommas(read(s.dirsScanned)) + " Dirs";
    // Optional parts appear only when non-zero, which keeps the line short for plain scans.
    if (read(s.dirsExcluded) != 0)
        text += ", " + formatWithCommas(read(s.dirsExcluded)) + " ExDirs";
    text += ", " + formatWithCommas(read(s.filesExamined)) + " Files";
    if (read(s.filesExcluded) != 0)
        text += ", " + formatWithCommas(read(s.filesExcluded)) + " ExFiles";
    if (read(s.filesReachedTwice) != 0)
        text += ", " + formatWithCommas(read(s.filesReachedTwice)) + " Reached Twice";
    text += ",";
    // The ZIP part shows when either count is non-zero; 40 members in 3 ZIPs gives " (40 Files In
    // 3 Zips)" after the comma.
    if (read(s.zipMembers) > 0 || read(s.zipsListed) > 0)
        text += " (" + formatWithCommas(read(s.zipMembers)) + " Files In " +
                formatWithCommas(read(s.zipsListed)) + " Zips)";
    text += ' ';
    text += formatWithCommas(read(s.duplicates));
    text += ' ';
    const SettingsHolder* settings = currentSettings();
    // The "Possible" label needs both the caller's flag and a CRC pass still to come; with no
    // current settings it never appears.
    if (possible != 0 && settings != nullptr && settings->sameCrc != 0)
        text += "Possible";
    text += " Duplicates";
    return text;
}

void showStatistics(int possible) {
    if (statisticsText != nullptr)
        statisticsText->setText(statisticsLineShown(statisticsLineText(possible)));
}
