// Start-up of the main window, the actions that start and stop work, and the
// stop requests of the close.
#include "mainwindow/finder.h"
#include "mainwindow/list_busy.h"

#include "engine/list/list_counters.h"
#include "engine/list/status_lines.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/scan/context/statistics_line.h"
#include "engine/scan/control/scan_control.h"
#include "engine/state/engine_state.h"
#include "engine/state/worker_table.h"
#include "platform/beep.h"
#include "platform/threads.h"
#include "resources/images.h"
#include "uicl/ui_thread.h"

namespace {

constexpr const char* currentVersion = "2.50";

constexpr const char* reviewSettingsText =
    "Review The Settings Notebook (Settings Notebook... F2) And Review All Parameters Since The "
    "TWINSIFT.INI Has Not Been Saved With This Version Of Twinsift.\n\n*** Also Edit 'VIEW.CMD' "
    "See HELP for details.";

constexpr int driveCount = 24; // C: to Z:

// How long a stopped worker may take to make its last progress update.
constexpr int abortSettleMs = 50;

} // namespace

void Finder::startUp() {
    stopRequests.aborts = 0;
    needSearchDialog = 1;
    stopRequests.closing = 0;
    setIcon(resid::frameIcon);
    listCounters.clear();
    workerTable.reset();
    // The engine and the workers reach this window only through these.
    ::finder = this;
    ::statisticsText = statisticsText;
    ::statusText = statusText;
    ::listBox = listBox;
    readIniSettings();
    showStatistics(0);
    showStatus(std::string());
}

void Finder::startScan() {
    if (workerTable.isBusy()) {
        if (workerTable.isReporting()) {
            reportListBusy("Start Scan");
        }
        return;
    }
    // Only the settings notebook writes the version, so the first scan of a
    // new installation passes through the notebook.
    if (settingsHolder->version != currentVersion) {
        showOkBox(handle(), reviewSettingsText, "REVIEW SETTINGS FIRST", boxicon::information);
        openSettingsPage(SettingsPage::drives);
        return;
    }
    int selected = 0;
    for (int16_t drive = 0; drive < driveCount; ++drive) {
        selected += isDriveSelected(drive);
    }
    if (selected == 0) {
        return;
    }
    needSearchDialog = 1;
    beginScan();
}

void Finder::abortWork() {
    stopRequests.aborts += 1;
    if (workerTable.scanThread == 0 && workerTable.progressThread == 0 &&
        workerTable.listThread == 0 && workerTable.writerThread == 0) {
        // Nothing to stop: a plain tone, whatever the error-beep setting says.
        beep(250, 200);
        return;
    }
    stopRequests.reason.set("/* Aborted By User */");
    stopWorkers();
    setProgress(0, 0);
    // A worker that was between two progress updates may still make its last
    // one: 50 ms later the bar is emptied again, so that it stays empty. The
    // window goes on meanwhile; a job started in between keeps its bar.
    FinderCore* const window = this;
    uithread::postAfter(abortSettleMs, [window] {
        if (::finder != window)
            return; // the window has gone
        if (workerTable.scanThread == 0 && workerTable.listThread == 0 &&
            workerTable.writerThread == 0)
            window->setProgress(0, 0);
    });
}

void Finder::stopWorkers() {
    // No slot may change between a worker's test of it and its clearing here.
    CritSecGuard inside;
    workerTable.requestStop();
}

void Finder::stopWorkersOnClose() {
    // For the rest of the run: no busy or end-of-job boxes, and the CRC pass
    // and the listing return at once.
    workerTable.report = 0;
    stopRequests.closing = 1;
    stopWorkers();
}
