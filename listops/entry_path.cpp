#include "listops/entry_path.h"

#include "engine/list/entry_line.h"
#include "engine/list/list_lines.h"

std::string entryPathOfLine(std::string_view line, int64_t* size) {
    if (line.empty() || line.front() == entrymark::comment)
        return {};
    const EntryLine entry = readEntryLine(line);
    if (size != nullptr)
        *size = entry.size;
    return std::string(entry.path);
}

std::string selectedEntryPath(ListBoxPort& list, int64_t* size) {
    const int index = list.selection();
    if (index < 1)
        return {};
    return entryPathOfLine(list.itemText(index), size);
}
