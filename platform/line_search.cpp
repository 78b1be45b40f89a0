#include "platform/line_search.h"

#include <algorithm>

namespace {

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool sameText(const char* a, const char* b, std::size_t n, bool caseSensitive) {
    if (caseSensitive)
        return std::equal(a, a + n, b);
    for (std::size_t i = 0; i < n; ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

} // namespace

bool lineMatches(const std::string& line, const std::string& text, bool caseSensitive,
                 LineSearch search) {
    if (text.size() > line.size())
        return false;
    if (search == LineSearch::prefix)
        return sameText(line.data(), text.data(), text.size(), caseSensitive);
    const std::size_t last = line.size() - text.size();
    for (std::size_t at = 0; at <= last; ++at)
        if (sameText(line.data() + at, text.data(), text.size(), caseSensitive))
            return true;
    return false;
}
