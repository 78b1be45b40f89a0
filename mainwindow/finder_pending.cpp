// Stand-ins for the main window's members that are built with their own
// features (start-up, profile, connections, list commands). Each stays until
// its real definition arrives: whoever defines a member deletes its line
// here (the linker reports the duplicate otherwise), and the file goes when
// it is empty.
#include "mainwindow/finder.h"

void Finder::tagAllDeletedEntries() {}
void Finder::untagAll() {}
void Finder::tagBySearch() {}
void Finder::removeAllTaggedEntries() {}
void Finder::removeAllNonTaggedEntries() {}
void Finder::removeAllDeletedEntries() {}
void Finder::deleteFile() {}
void Finder::deleteAllTaggedFiles() {}
void Finder::deleteAllNonTaggedFiles() {}
void Finder::viewDeletedLog() {}

// The selected entry's path and size, until the delete brings its own.
#include "engine/text_helpers.h"
std::string Finder::selectedEntryPath(int64_t* size) {
    const int index = listBox->selection();
    if (index < 1)
        return std::string();
    const std::string line = listBox->itemText(index);
    if (line.empty() || line[0] == '/')
        return std::string();
    std::string path;
    const size_t pair = line.find(":\\", 19);
    if (pair != std::string::npos && pair > 0)
        path = line.substr(pair - 1);
    if (size != nullptr)
        *size = entryLineSize(line);
    return path;
}
