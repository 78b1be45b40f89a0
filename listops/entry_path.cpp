#include "listops/entry_path.h"

#include "engine/text_helpers.h"

namespace {
// The 20th character: the mark and the date text come first, and the date's
// time holds colons of its own.
constexpr std::size_t pathSearchStart = 19;
} // namespace

std::string entryPathOfLine(std::string_view line, int64_t* size) {
    if (line.empty() || line.front() == '/')
        return {};
    std::string path;
    if (line.size() > pathSearchStart) {
        const std::size_t colon = line.find(":\\", pathSearchStart);
        if (colon != std::string_view::npos)
            path.assign(line.substr(colon - 1));
    }
    if (size != nullptr)
        *size = entryLineSize(line);
    return path;
}

std::string selectedEntryPath(ListBoxPort& list, int64_t* size) {
    const int index = list.selection();
    if (index < 1)
        return {};
    return entryPathOfLine(list.itemText(index), size);
}
