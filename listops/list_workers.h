#pragma once
#include "listops/list_work.h"

#include <functional>
#include <string>

// The list workers, each a thread entry that walks the whole list (ListWalk)
// and ends by clearing the list-worker slot:
// - tagDeletedWorker tags the lines marked 'D';
// - untagAllWorker untags the tagged lines;
// - removeEntriesWorker removes the lines with the work's mark, and a group
//   header whose last member went;
// - tagBySearchWorker tags the plain lines that hold the Find/Tag dialog's
//   "Has" phrase and not its "Has NOT" phrase, both without regard to case;
// - deleteFilesWorker (entry_delete.h) deletes the files of the lines with
//   the work's mark.
void tagDeletedWorker(ListWork work);
void untagAllWorker(ListWork work);
void removeEntriesWorker(ListWork work);
void tagBySearchWorker(ListWork work);
void deleteFilesWorker(ListWork work);

// The commands that start a worker, with what each tests first and the text
// its busy box shows.
struct ListCommand {
    void (*worker)(ListWork);
    bool needsTagged; // refused with "No Tagged Entries" while none is tagged
    char mark;        // the mark the worker acts on (ListWork::mark), or 0
    const char* busyText;
};

namespace listcommand {
extern const ListCommand tagAllDeleted, untagAll, removeAllDeleted, removeAllNonTagged,
    removeAllTagged, deleteAllNonTagged, deleteAllTagged, tagBySearch;
}

// Runs `job` on the list worker's thread with the worker's own copy of the
// settings: the list counts as busy until it has ended, and Abort or the
// close clears the list-worker slot to ask it to stop. The caller has made
// the busy test. Returns whether the thread started.
[[nodiscard]] bool startListWorker(ListWork work, std::function<void(ListWork)> job);

// Starts the command's worker unless the list has no tagged line (for the
// commands that need one) or is busy (the scan, a list worker or the writer
// runs), which reportBusy answers with the busy text while boxes are shown.
// Returns whether the worker started.
[[nodiscard]] bool startListCommand(const ListCommand& command, ListWork work,
                                    void (*reportBusy)(WindowHandle owner,
                                                       const std::string& operation));
