#include "engine/list/entry_line.h"

#include "engine/list/list_lines.h"

#include <limits>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The next blank-separated word from `position` on; empty at the end.
std::string_view nextWord(std::string_view line, std::size_t& position) {
    while (position < line.size() && isBlank(line[position]))
        ++position;
    const std::size_t start = position;
    while (position < line.size() && !isBlank(line[position]))
        ++position;
    return line.substr(start, position - start);
}

int64_t digitsOf(std::string_view text) {
    int64_t value = 0;
    constexpr int64_t limit = std::numeric_limits<int64_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        const int digit = c - '0';
        if (value > (limit - digit) / 10)
            return limit;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

EntryLine readEntryLine(std::string_view line) {
    EntryLine entry;
    if (line.empty())
        return entry;
    entry.mark = line[0];
    std::size_t position = 1;
    std::string_view* const words[] = {&entry.date, &entry.time, &entry.sizeText, &entry.crc};
    for (std::string_view* word : words) {
        *word = nextWord(line, position);
        if (word->empty())
            break;
    }
    entry.size = digitsOf(entry.sizeText);
    if (entry.mark == entrymark::comment || line.size() <= pathColumn)
        return entry;
    const std::size_t colon = line.find(":\\", pathColumn);
    if (colon == std::string_view::npos)
        return entry;
    entry.path = line.substr(colon - 1);
    const std::size_t arrow = entry.path.find("->");
    entry.archive = entry.path.substr(0, arrow);
    if (arrow != std::string_view::npos)
        entry.member = entry.path.substr(arrow + 2);
    return entry;
}

int64_t entryLineSize(std::string_view line) {
    return readEntryLine(line).size;
}
