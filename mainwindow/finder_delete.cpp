// Deleting the selected entry's file, the batch delete's step, and the view
// of the deletion log.
#include "mainwindow/desktop_refusal.h"
#include "mainwindow/finder.h"

#include "listops/deletion_log.h"
#include "listops/entry_delete.h"

#include "engine/messages/message_boxes.h"
#include "engine/programs/start_program.h"
#include "engine/state/worker_table.h"

void Finder::deleteFile() {
    deleteSelectedFile();
}

void Finder::deleteSelectedFile() {
    // Never beside a worker: the delete changes the lines and the counters
    // that a worker changes without a lock.
    if (workerTable.isBusy()) {
        if (workerTable.isReporting())
            reportListBusy("Delete Files");
        return;
    }
    deleteSelectedEntry(ListWork{this, listBox});
}

void Finder::viewDeletedLog() {
    if (const std::string missing = scriptMissing("View.Cmd"); !missing.empty()) {
        showOkBox(handle(), missing, "View Deleted Logfile", boxicon::information);
        return;
    }
    // Whether the log exists is for the user's View.Cmd to show; the path
    // is the log's own spelling when it is there.
    const std::string parameters = "/C View.Cmd \"" + deletionLogPath() + "\" A 1";
    auto why = [](int status) { return scriptRefusal("View.Cmd", status, "The Deletion Log"); };
    startProgram("(TWINSIFT) DeletedLog", programDirectory(), "CMD.EXE", parameters,
                 boxWhenTheDesktopRefuses(this, "View Deleted Logfile", why));
}
