/*
 * Keeps each folder text once, reusing the number when it repeats either of the last two folders
 * added.
 */
#include "engine/scan/tree/folder_table.h"

#include <utility>

FolderTable::Index FolderTable::folderOf(std::string_view text) {
    if (text.empty())
        return none;
    if (last_ != none && texts_.text(last_) == text)
        return last_;
    if (beforeLast_ != none && texts_.text(beforeLast_) == text) {
        // Swapping keeps both folders found when a walk alternates between them.
        std::swap(last_, beforeLast_);
        return last_;
    }
    const Index added = texts_.keep(text);
    beforeLast_ = last_;
    last_ = added;
    return added;
}

void FolderTable::clear() {
    texts_.clear();
    last_ = beforeLast_ = none;
}
