// Save Contents and Restore Contents: the whole result list with its scan
// and tag counters, kept in the program directory so that a long scan need
// not be repeated.
#include "mainwindow/finder.h"
#include "mainwindow/list_busy.h"

#include "engine/list/contents_file.h"
#include "engine/list/list_counters.h"
#include "engine/list/status_lines.h"
#include "engine/messages/error_beep.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/worker_settings.h"
#include "engine/programs/start_program.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/context/statistics_line.h"
#include "engine/state/worker_table.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/threads.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// The counters in file order.
contents::Counters currentCounters() {
    const ScanStatistics& s = scanStats;
    const ListTotals list = listCounters.totals();
    return {s.dirsScanned,    s.filesExamined,   s.filesExcluded,  s.dirsExcluded,
            s.zipsListed,     s.zipMembers,      s.duplicates,     list.taggedCount,
            list.taggedBytes, list.deletedCount, list.deletedBytes};
}

void setCounters(const contents::Counters& c) {
    ScanStatistics& s = scanStats;
    s.dirsScanned = static_cast<int32_t>(c[0]);
    s.filesExamined = static_cast<int32_t>(c[1]);
    s.filesExcluded = static_cast<int32_t>(c[2]);
    s.dirsExcluded = static_cast<int32_t>(c[3]);
    s.zipsListed = static_cast<int32_t>(c[4]);
    s.zipMembers = static_cast<int32_t>(c[5]);
    s.duplicates = static_cast<int32_t>(c[6]);
    listCounters.restore(
        {static_cast<int32_t>(c[contents::taggedCountAt]), c[contents::taggedBytesAt],
         static_cast<int32_t>(c[contents::deletedCountAt]), c[contents::deletedBytesAt]});
}

// Both commands fill or read a whole list; a full one takes a while. They run
// on a worker in the list worker's slots, so that the window paints the bar
// as they go, and the list is busy until they are done. Abort does not cut
// them short: a list half saved or half restored is worth nothing. Without a
// thread to spare the window does the work itself.
constexpr std::size_t contentsWorkerStackBytes = 64 * 1024;

void runOnContentsWorker(std::function<void()> work) {
    // The worker's own copy of the settings (the error beep reads them).
    auto entry = [work, settings = takeWorkerSettings()] {
        WorkerSettingsScope scope(settings);
        work();
        workerTable.listThread = 0;
        workerTable.listRunning = 0;
    };
    if (startThread(entry, contentsWorkerStackBytes,
                    {&workerTable.listThread, &workerTable.listRunning}) == 0) {
        work();
        return;
    }
    applyPriority();
}

} // namespace

void Finder::saveContents() {
    // Always reported: the user asked to store a list that is changing.
    if (workerTable.isBusy()) {
        reportListBusy("Save Contents");
        return;
    }
    const int count = listBox->count();
    if (count < 3) {
        errorBeep();
        return;
    }
    runOnContentsWorker([this, count] {
        std::vector<std::string> lines;
        lines.reserve(count);
        for (int i = 0; i < count; ++i) {
            setProgress(i, count);
            lines.push_back(listBox->itemText(i));
        }
        const std::string path = programDirectory() + contents::fileName;
        // The new list replaces the old one whole or not at all: a disk that
        // fills up half-way keeps the last saved list readable.
        if (!writeFileAtomically(path, contents::write(lines, currentCounters()))) {
            const int error = errno;
            errorBeep();
            showOkBox(handle(),
                      "The List Could Not Be Saved In " + path + ": " + std::strerror(error) +
                          ".\n\nThe List Saved Before Is Unchanged.",
                      "Save Contents", boxicon::error);
        }
        setProgress(1, 1);
    });
}

void Finder::restoreContents() {
    if (workerTable.isBusy()) {
        reportListBusy("Restore Contents");
        return;
    }
    const std::string path = programDirectory() + contents::fileName;
    std::string text;
    // Only a regular file, opened without waiting: a FIFO or a device of
    // that name is answered as a missing list, never a window that hangs.
    if (readRegularFile(path, text) != FileRead::ok) {
        errorBeep();
        return;
    }
    needSearchDialog = 1;
    auto result = std::make_shared<contents::ReadResult>(contents::read(text));
    runOnContentsWorker([this, path, result] {
        listBox->removeAll();
        listBox->disableUpdate();
        if (result->intact) {
            const long total = static_cast<long>(result->lines.size());
            long done = 0;
            for (const std::string& line : result->lines) {
                listBox->addAsLast(line);
                setProgress(++done, total);
            }
            setCounters(result->counters);
        } else {
            listBox->addAsLast("/* File: " + path + " Is Corrupted And Can Not Be Restored. */");
            setCounters({});
            errorBeep();
        }
        showStatistics(0);
        showTagSummary();
        listBox->enableUpdate();
        listBox->refresh();
        if (listBox->count() > 1)
            listBox->select(1);
        setProgress(1, 1);
    });
}
