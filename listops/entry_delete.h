#pragma once
#include "listops/list_work.h"

#include <cstdint>
#include <string>

// Deleting the file of a list entry: a plain file is removed from the disk,
// an archive member (a path with "->") from its archive by the zip program.
// After a delete the line is marked 'D' or removed (SettingsHolder::entryDelete),
// the tagged and deleted counters follow, and the deletion is logged.

struct EntryToDelete {
    int line = 0;         // the line that names the file
    std::string lineText; // the line as it was read
    std::string path;     // as the line shows it
    int64_t size = 0;     // the line's size field
};

// Deletes the entry's file and does everything that follows a delete.
// Returns whether the file (or member) is gone; when not, the error beep has
// sounded and the line and the counters are as they were. A log that cannot
// be written is answered with a box with `logFailureIcon`; the delete stands.
// `lineRemoved` (may be null) tells whether the line left the list.
[[nodiscard]] bool deleteEntryFile(ListWork work, const EntryToDelete& entry,
                                   uint32_t logFailureIcon, bool* lineRemoved = nullptr);

// The single delete of the selected entry, asked first when
// SettingsHolder::confirmDelete is set. The caller has made the busy test.
// A plain file is deleted before the call returns; an archive member on the
// list worker (startListWorker), which Abort ends without a change.
void deleteSelectedEntry(ListWork work);

// The batch delete's step for line `line`, which the walk has just found:
// asks unless the previous answer was Yes To All, deletes on Yes, counts the
// delete in `deleted` and, when the line went, moves the walk's start and
// last line back by one. Returns the answer. The line is the walk's, not the
// selection of the moment: a click during Yes To All must not choose the
// next file to go. Runs on the list worker: Abort ends a member's zip as it
// does for the single delete, and the member stays.
uint32_t deleteEntryInBatch(ListWork work, int line, uint32_t previous, int32_t* deleted,
                            int* startLine, int* lastLine);
