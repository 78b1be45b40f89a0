/*
 * Connects a scan to its outputs. ScanPorts copies the main window's port pointers once, and each
 * write skips a port that is null, so a scan can run without a window. ScanContext only binds
 * settings and ports, and clearTrees empties what the scan built.
 */
#include "engine/scan/context/scan_context.h"

#include "engine/list/status_lines.h"
#include "engine/scan/context/statistics_line.h"
#include "engine/state/window_refs.h"

ScanPorts ScanPorts::ofTheMainWindow() {
    // The globals are read at this call; later changes to them do not reach these ports.
    return {::finder, ::listBox, ::statusText, ::statisticsText};
}

void ScanPorts::addLine(const std::string& line) const {
    if (list != nullptr)
        list->addAsLast(line);
}

void ScanPorts::setProgress(long current, long total) const {
    if (finder != nullptr)
        finder->setProgress(current, total);
}

void ScanPorts::showStatus(const std::string& text) const {
    if (status != nullptr)
        status->setText(statusLineText(text));
}

void ScanPorts::showStatistics(int possible) const {
    if (statistics != nullptr)
        statistics->setText(statisticsLineShown(statisticsLineText(possible)));
}

ScanContext::ScanContext(const SettingsHolder& scanSettings, const ScanPorts& scanPorts)
    : settings(scanSettings), ports(scanPorts) {}

// The texts go last because both trees' members keep their texts there.
void ScanContext::clearTrees() {
    fileTree.clear();
    crcTree.clear();
    folderHandles.clear();
    texts.clear();
}
