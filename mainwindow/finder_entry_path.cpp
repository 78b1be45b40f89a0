// The selected entry's path, which the commands on one entry and the delete
// worker read.
#include "mainwindow/finder.h"

#include "listops/entry_path.h"

std::string Finder::selectedEntryPath(int64_t* size) {
    return ::selectedEntryPath(*listBox, size);
}
