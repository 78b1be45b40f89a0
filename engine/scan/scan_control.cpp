#include "engine/scan/scan_control.h"

#include "engine/list/status_lines.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"
#include "engine/scan/crc_pass.h"
#include "engine/scan/duplicate_tree.h"
#include "engine/scan/listing.h"
#include "engine/scan/scan_events.h"
#include "engine/scan/scan_statistics.h"
#include "engine/scan/scan_stop.h"
#include "engine/scan/walk.h"
#include "engine/state/engine_state.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "engine/text/date_helpers.h"
#include "platform/beep.h"
#include "platform/threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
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

void addLine(const std::string& line) {
    if (listBox != nullptr)
        listBox->addAsLast(line);
}

void setProgress(long current, long total) {
    if (finder != nullptr)
        finder->setProgress(current, total);
}

WindowHandle owner() {
    return finder != nullptr ? finder->windowHandle() : nullptr;
}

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
    std::string text = stopReason.get();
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
    abortCount = 0;
    workerTable.clearAll();
    if (listBox != nullptr) {
        listBox->removeAll();
        listBox->addAsLast("Please Wait -- Building Directory Tree");
    }
    scanStats.clearForScan();
    // The scan's own copy: the user may apply the notebook while it runs.
    const WorkerSettings settings = takeWorkerSettings();
    currentMask.store(settings != nullptr ? &settings->fileMasks[0] : nullptr);
    currentDir.set(std::string());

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
    const int possible = currentSettings()->sameCrc;
    std::unique_lock lock(progressControl.mutex);
    while (workerTable.progressThread.load() != 0) {
        lock.unlock();
        try {
            showStatistics(possible);
            std::string text = currentDir.get().substr(0, 1023);
            if (const std::string* mask = currentMask.load()) {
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
    static void clear() {
        if (listBox != nullptr)
            listBox->removeAll();
    }
    // The groups go in unseen; painting each line would cost more than the listing.
    static void holdUpdates() {
        if (listBox != nullptr)
            listBox->enableUpdate(false);
    }
    static void showUpdates() {
        if (listBox != nullptr) {
            listBox->enableUpdate(true);
            listBox->refresh();
        }
    }
    static void refresh() {
        if (listBox != nullptr)
            listBox->refresh();
    }
    // The first entry, or the only line, selected for the user.
    static void selectFirstEntry() {
        if (listBox != nullptr) {
            listBox->enableUpdate(true);
            listBox->select(listBox->count() > 1 ? 1 : 0);
            listBox->refresh();
        }
    }
};

void showUpdatingStatus() {
    if (statusText != nullptr)
        statusText->setText("Updating ListBox -- Please Wait --");
}

void startTheScan() {
    scanStats.clearForScan();
    clearMemoryFailure();
    scanPhase = 1;
    setProgress(0, 0);
    clearScanTrees();
    scanStartTime = std::time(nullptr);
    addLine("/****** Scan Started " + timeText(scanStartTime) + " ******/");
    linesExpected = 1;
    linesAdded = 0;
}

void walkTheDrives() {
    scanDrives();
    reportScanEvent(ScanEvent::walkDone);
    endProgressThread();
}

void beginTheSortedList() {
    ScanList::clear();
    addLine("/****** Sorted List ******/");
    nextGroupNumber = 1;
    nextEntryNumber = 1;
    abortCount = 0;
    driveStats.clear();
}

// Pass two: the possible duplicates are read, and the groups of equal CRCs
// are listed instead of the first pass's.
void compareByCrcAndListTheGroups() {
    pass1Duplicates = scanStats.duplicates.load();
    scanPhase = 2;
    linesExpected = 1;
    scanStats.duplicates = 0;
    ScanList::clear();
    addLine(numbered("/* %ld Possible Duplicates */", pass1Duplicates));
    crcPass(fileTree);
    // Its groups have given their members to crcTree: the nodes go now, so
    // that the listing's lines can take their room.
    fileTree.clear();
    reportScanEvent(ScanEvent::crcPassDone);
    showUpdatingStatus();
    ScanList::holdUpdates();
    ScanList::clear();
    addLine("/****** Sorted List ******/");
    listCrcGroups(crcTree);
}

void listTheGroups() {
    showUpdatingStatus();
    ScanList::holdUpdates();
    listGroups(fileTree);
}

void listTheTotals() {
    setProgress(1, 1);
    listDriveTotals(driveStats);
    showStatistics(0);
    showTagSummary();
    clearScanTrees();
    ScanList::showUpdates();
}

// The groups that the settings kept out of the list, the files the CRC pass
// left out of every group and the directories the walk could not read: a
// list that looks whole must say that some files were not compared.
void listWhatIsNotShown(const SettingsHolder& settings) {
    if (settings.crossHits != 0 && scanStats.nonCrossHidden.load() > 0)
        addLine(numbered("/* %ld Non Cross Drive Hit Groups Not Shown */",
                         scanStats.nonCrossHidden.load()));
    if (scanStats.smallGroupsHidden.load() > 0)
        addLine(numbered("/* %ld Groups Smaller Than %ld Not Shown */",
                         scanStats.smallGroupsHidden.load(), settings.minDupsInGroup));
    if (scanStats.largeGroupsHidden.load() > 0)
        addLine(numbered("/* %ld Groups Larger Than %ld Not Shown */",
                         scanStats.largeGroupsHidden.load(), settings.maxDupsInGroup));
    if (const long unreadable = scanStats.filesUnreadable.load(); unreadable > 0)
        addLine(numbered(unreadable == 1
                             ? "/* %ld File Could Not Be Read Or Changed During The Scan */"
                             : "/* %ld Files Could Not Be Read Or Changed During The Scan */",
                         unreadable));
    if (const long unread = scanStats.dirsUnreadable.load(); unread > 0)
        addLine(numbered(unread == 1 ? "/* %ld Directory Could Not Be Read During The Scan */"
                                     : "/* %ld Directories Could Not Be Read During The Scan */",
                         unread));
}

void endTheSortedList(bool completed) {
    addLine(completed ? std::string("/****** End Of Sorted List ******/") : stopLine());
    ScanList::refresh();
}

void tellTheUser(bool completed) {
    if (!workerTable.isReporting())
        return;
    sleepMs(endOfScanPause.load());
    if (completed)
        showOkBox(owner(),
                  "Scan Completed.\nYou May Now Want To Save The List Box Contents\n"
                  "[Menu: FILE->ListBox->SaveContents]\nOr Use The Find / Tag Function.\n",
                  "    Done    ", boxicon::information);
    else
        showOkBox(owner(), "Scan Stopped", "Aborted", boxicon::information);
}

void scanSteps() {
    const SettingsHolder& settings = *currentSettings();
    startTheScan();
    walkTheDrives();
    beginTheSortedList();
    if (settings.sameCrc != 0)
        compareByCrcAndListTheGroups();
    else
        listTheGroups();
    reportScanEvent(ScanEvent::listingDone);
    listTheTotals();

    scanEndTime = std::time(nullptr);
    const std::string finishedText = timeText(scanEndTime);
    if (settings.beepOnStop != 0) {
        beep(880, 150);
        beep(440, 150);
        beep(660, 150);
    }
    listWhatIsNotShown(settings);
    // The scan thread's slot is cleared by a stop request.
    const bool completed = workerTable.scanThread.load() != 0;
    endTheSortedList(completed);
    tellTheUser(completed);
    addLine("/* Scan Finished " + finishedText + " */");
    addLine(scanTimeLine(scanStartTime, scanEndTime));
    ScanList::selectFirstEntry();
    reportScanEvent(ScanEvent::scanDone);
}

} // namespace

void scanWorker() {
    try {
        scanSteps();
    } catch (const std::bad_alloc&) {
        // Each pass ends itself on a failed allocation; this is what is left
        // between them: the stop text, and the list says so as far as it can.
        reportMemoryFailure();
        endProgressThread();
        // The trees go first: what they free makes room for the stop line.
        clearScanTrees();
        try {
            addLine(stopLine());
            if (listBox != nullptr)
                listBox->enableUpdate(true);
        } catch (const std::bad_alloc&) {
        }
    }
    workerTable.scanRunning = 0;
    workerTable.scanThread = 0;
}

void applyPriority() {
    PriorityClass priority = PriorityClass::regular;
    switch (settingsHolder != nullptr ? settingsHolder->currentPriority : 1) {
    case 0:
        priority = PriorityClass::idleTime;
        break;
    case 2:
        priority = PriorityClass::foregroundServer;
        break;
    case 3:
        priority = PriorityClass::timeCritical;
        break;
    default:
        break;
    }
    CritSecGuard guard;
    for (const auto* slot :
         {&workerTable.scanThread, &workerTable.progressThread, &workerTable.listThread,
          &workerTable.writerThread, &workerTable.walkReaderThread})
        if (const uint32_t thread = slot->load(); thread != 0)
            setThreadPriority(thread, priority);
    for (const auto& slot : workerTable.walkReadAheadThreads)
        if (const uint32_t thread = slot.load(); thread != 0)
            setThreadPriority(thread, priority);
}
