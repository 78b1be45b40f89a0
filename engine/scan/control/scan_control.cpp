#include "engine/scan/control/scan_control.h"

#include "engine/list/list_counters.h"
#include "engine/list/status_lines.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_events.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/context/statistics_line.h"
#include "engine/scan/crc/crc_pass.h"
#include "engine/scan/listing/listing.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/scan/walk/walk.h"
#include "engine/state/engine_state.h"
#include "engine/state/scan_stop.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "engine/text/date_helpers.h"
#include "platform/beep.h"
#include "platform/threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Wakes the progress thread as soon as its slot is cleared, and tells the
// scan thread when it has written its last line, so that its final
// statistics line cannot land after the scan's own.
struct ProgressControl {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    bool running = false;
};
ProgressControl progressControl;

std::atomic<int> endOfScanPause{endOfScanPauseMs};

void endProgressThread() {
    std::unique_lock lock(progressControl.mutex);
    workerTable.progressThread = 0;
    progressControl.wake.notify_all();
    // Bounded: a progress thread stuck in a window call must not hold the scan.
    progressControl.finished.wait_for(lock, std::chrono::seconds(2),
                                      [] { return !progressControl.running; });
}

std::string numbered(const char* format, long value) {
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string numbered(const char* format, long a, long b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The last line of a stopped scan; after a memory failure whose text could
// not even be stored, that text itself.
std::string stopLine() {
    std::string text = stopRequests.reason.get();
    if (text.empty() && memoryFailed())
        return "/* Memory Error !!! */";
    return text;
}

} // namespace

void setEndOfScanPauseMsForTests(int ms) {
    endOfScanPause = ms;
}

std::string scanTimeLine(std::time_t start, std::time_t end) {
    long seconds = static_cast<long>(end - start);
    if (seconds < 0)
        seconds = 0; // the clock was set back during the scan
    char text[64];
    std::snprintf(text, sizeof text, "/* Scan Time %02ld:%02ld:%02ld */", seconds / 3600,
                  seconds % 3600 / 60, seconds % 60);
    return text;
}

void beginScan() {
    if (workerTable.isBusy())
        return;
    stopRequests.aborts = 0;
    workerTable.clearAll();
    if (listBox != nullptr) {
        listBox->removeAll();
        listBox->addAsLast("Please Wait -- Building Directory Tree");
    }
    scanStats.clearForScan();
    listCounters.clearTags();
    // The scan's own copy: the user may apply the notebook while it runs.
    // Without the memory for it the scan does not start, as without its
    // thread: the list keeps its "Please Wait" line.
    WorkerSettings settings;
    try {
        settings = takeWorkerSettings();
    } catch (const std::bad_alloc&) {
        return;
    }
    walkPosition.mask.store(settings != nullptr ? &settings->fileMasks[0] : nullptr);
    walkPosition.directory.set(std::string());

    {
        std::lock_guard lock(progressControl.mutex);
        progressControl.running = true;
    }
    if (startThread(
            [settings] {
                WorkerSettingsScope scope(settings);
                progressWorker();
            },
            progressStackBytes, {&workerTable.progressThread}) == 0) {
        std::lock_guard lock(progressControl.mutex);
        progressControl.running = false;
    }
    const std::size_t stack =
        settings != nullptr && settings->sameCrc != 0 ? scanStackBytesWithCrc : scanStackBytes;
    if (startThread(
            [settings] {
                WorkerSettingsScope scope(settings);
                scanWorker();
            },
            stack, {&workerTable.scanThread, &workerTable.scanRunning}) == 0) {
        // Without a scan thread the progress thread must end too; the list
        // keeps its "Please Wait" line.
        std::lock_guard lock(progressControl.mutex);
        workerTable.progressThread = 0;
        progressControl.wake.notify_all();
    }
    applyPriority();
}

void progressWorker() {
    // Without settings (an engine test that set none) no CRC pass follows.
    const SettingsHolder* settings = currentSettings();
    const int possible = settings != nullptr ? settings->sameCrc : 0;
    std::unique_lock lock(progressControl.mutex);
    while (workerTable.progressThread.load() != 0) {
        lock.unlock();
        try {
            showStatistics(possible);
            std::string text = walkPosition.directory.get().substr(0, 1023);
            if (const std::string* mask = walkPosition.mask.load()) {
                if (text.size() != 1 && (text.empty() || text.back() != '\\'))
                    text += '\\';
                text += *mask;
            }
            showStatus(text);
        } catch (const std::bad_alloc&) {
            reportMemoryFailure();
        }
        lock.lock();
        progressControl.wake.wait_for(lock, std::chrono::milliseconds(110),
                                      [] { return workerTable.progressThread.load() == 0; });
    }
    lock.unlock();
    try {
        showStatistics(possible);
    } catch (const std::bad_alloc&) {
        reportMemoryFailure();
    }
    lock.lock();
    workerTable.progressThread = 0;
    progressControl.running = false;
    progressControl.finished.notify_all();
}

namespace {

// The list as the scan writes it: the window's list box, or nothing at all
// (the passes' own tests run without one).
struct ScanList {
    ListBoxPort* list;

    void clear() const {
        if (list != nullptr)
            list->removeAll();
    }
    // The groups go in unseen; painting each line would cost more than the listing.
    void holdUpdates() const {
        if (list != nullptr)
            list->enableUpdate(false);
    }
    void showUpdates() const {
        if (list != nullptr) {
            list->enableUpdate(true);
            list->refresh();
        }
    }
    void refresh() const {
        if (list != nullptr)
            list->refresh();
    }
    // The first entry, or the only line, selected for the user.
    void selectFirstEntry() const {
        if (list != nullptr) {
            list->enableUpdate(true);
            list->select(list->count() > 1 ? 1 : 0);
            list->refresh();
        }
    }
};

void showUpdatingStatus(const ScanPorts& ports) {
    if (ports.status != nullptr)
        ports.status->setText("Updating ListBox -- Please Wait --");
}

void startTheScan(ScanContext& scan) {
    scanStats.clearForScan();
    listCounters.clearTags();
    clearMemoryFailure();
    scan.phase = 1;
    scan.ports.setProgress(0, 0);
    scan.startTime = std::time(nullptr);
    scan.ports.addLine("/****** Scan Started " + timeText(scan.startTime) + " ******/");
    scan.counts.linesExpected = 1;
    scan.counts.linesAdded = 0;
}

void walkTheDrives(ScanContext& scan) {
    scanDrives(scan);
    reportScanEvent(ScanEvent::walkDone);
    endProgressThread();
}

void beginTheSortedList(ScanContext& scan) {
    ScanList{scan.ports.list}.clear();
    scan.ports.addLine("/****** Sorted List ******/");
    scan.counts.nextGroupNumber = 1;
    scan.counts.nextEntryNumber = 1;
    stopRequests.aborts = 0;
    scan.driveTotals.clear();
}

// Pass two: the possible duplicates are read, and the groups of equal CRCs
// are listed instead of the first pass's.
void compareByCrcAndListTheGroups(ScanContext& scan) {
    const ScanList list{scan.ports.list};
    scan.counts.pass1Duplicates = scanStats.duplicates.load();
    scan.phase = 2;
    scan.counts.linesExpected = 1;
    scanStats.duplicates = 0;
    list.clear();
    scan.ports.addLine(numbered("/* %ld Possible Duplicates */", scan.counts.pass1Duplicates));
    crcPass(scan);
    scan.folderHandles.clear(); // no folder stays open after the pass
    // Its groups have given their members to crcTree: the nodes go now, so
    // that the listing's lines can take their room.
    scan.fileTree.clear();
    reportScanEvent(ScanEvent::crcPassDone);
    showUpdatingStatus(scan.ports);
    list.holdUpdates();
    list.clear();
    scan.ports.addLine("/****** Sorted List ******/");
    listCrcGroups(scan);
}

void listTheGroups(ScanContext& scan) {
    showUpdatingStatus(scan.ports);
    ScanList{scan.ports.list}.holdUpdates();
    listGroups(scan);
}

void listTheTotals(ScanContext& scan) {
    scan.ports.setProgress(1, 1);
    listDriveTotals(scan.ports, scan.driveTotals);
    scan.ports.showStatistics(0);
    scan.ports.showStatus(tagSummaryText());
    scan.clearTrees();
    ScanList{scan.ports.list}.showUpdates();
}

// The groups that the settings kept out of the list, the files the CRC pass
// left out of every group and the directories the walk could not read: a
// list that looks whole must say that some files were not compared.
void listWhatIsNotShown(const ScanContext& scan) {
    const SettingsHolder& settings = scan.settings;
    const ScanPorts& ports = scan.ports;
    if (settings.crossHits != 0 && scanStats.nonCrossHidden.load() > 0)
        ports.addLine(numbered("/* %ld Non Cross Drive Hit Groups Not Shown */",
                               scanStats.nonCrossHidden.load()));
    if (scanStats.smallGroupsHidden.load() > 0)
        ports.addLine(numbered("/* %ld Groups Smaller Than %ld Not Shown */",
                               scanStats.smallGroupsHidden.load(), settings.minDupsInGroup));
    if (scanStats.largeGroupsHidden.load() > 0)
        ports.addLine(numbered("/* %ld Groups Larger Than %ld Not Shown */",
                               scanStats.largeGroupsHidden.load(), settings.maxDupsInGroup));
    if (const long unreadable = scanStats.filesUnreadable.load(); unreadable > 0)
        ports.addLine(numbered(unreadable == 1
                                   ? "/* %ld File Could Not Be Read Or Changed During The Scan */"
                                   : "/* %ld Files Could Not Be Read Or Changed During The Scan */",
                               unreadable));
    if (const long unread = scanStats.dirsUnreadable.load(); unread > 0)
        ports.addLine(numbered(unread == 1
                                   ? "/* %ld Directory Could Not Be Read During The Scan */"
                                   : "/* %ld Directories Could Not Be Read During The Scan */",
                               unread));
}

void endTheSortedList(const ScanPorts& ports, bool completed) {
    ports.addLine(completed ? std::string("/****** End Of Sorted List ******/") : stopLine());
    ScanList{ports.list}.refresh();
}

void tellTheUser(const ScanPorts& ports, bool completed) {
    if (!workerTable.isReporting())
        return;
    sleepMs(endOfScanPause.load());
    const WindowHandle owner = ports.finder != nullptr ? ports.finder->windowHandle() : nullptr;
    if (completed)
        showOkBox(owner,
                  "Scan Completed.\nYou May Now Want To Save The List Box Contents\n"
                  "[Menu: FILE->ListBox->SaveContents]\nOr Use The Find / Tag Function.\n",
                  "    Done    ", boxicon::information);
    else
        showOkBox(owner, "Scan Stopped", "Aborted", boxicon::information);
}

void scanSteps(ScanContext& scan) {
    const SettingsHolder& settings = scan.settings;
    startTheScan(scan);
    walkTheDrives(scan);
    beginTheSortedList(scan);
    if (settings.sameCrc != 0)
        compareByCrcAndListTheGroups(scan);
    else
        listTheGroups(scan);
    reportScanEvent(ScanEvent::listingDone);
    listTheTotals(scan);

    scan.endTime = std::time(nullptr);
    const std::string finishedText = timeText(scan.endTime);
    if (settings.beepOnStop != 0) {
        beep(880, 150);
        beep(440, 150);
        beep(660, 150);
    }
    listWhatIsNotShown(scan);
    // The scan thread's slot is cleared by a stop request.
    const bool completed = workerTable.scanThread.load() != 0;
    endTheSortedList(scan.ports, completed);
    tellTheUser(scan.ports, completed);
    scan.ports.addLine("/* Scan Finished " + finishedText + " */");
    scan.ports.addLine(scanTimeLine(scan.startTime, scan.endTime));
    ScanList{scan.ports.list}.selectFirstEntry();
    reportScanEvent(ScanEvent::scanDone);
}

} // namespace

void scanWorker() {
    const SettingsHolder* settings = currentSettings();
    // The ports as they stand when the scan begins; the main window keeps
    // them until every worker has ended.
    const ScanPorts ports = ScanPorts::ofTheMainWindow();
    std::unique_ptr<ScanContext> scan;
    try {
        // Without settings (an engine test that set none) there is nothing to scan by.
        if (settings != nullptr) {
            scan = std::make_unique<ScanContext>(*settings, ports);
            scanSteps(*scan);
        }
    } catch (const std::bad_alloc&) {
        // Each pass ends itself on a failed allocation; this is what is left
        // between them: the stop text, and the list says so as far as it can.
        reportMemoryFailure();
        endProgressThread();
        // The trees go first: what they free makes room for the stop line.
        scan.reset();
        try {
            ports.addLine(stopLine());
            if (ports.list != nullptr)
                ports.list->enableUpdate(true);
        } catch (const std::bad_alloc&) {
        }
    }
    // The trees go before the scan counts as ended, and the keep-running slot
    // before the running one: once scanRunning reads 0 the scan is wholly
    // over and a new one may start at once.
    scan.reset();
    workerTable.scanThread = 0;
    workerTable.scanRunning = 0;
    workerTable.scanRunning.notify_all(); // for a caller that waits for the scan's end
}
