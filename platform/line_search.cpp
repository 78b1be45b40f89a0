#include "platform/line_search.h"

#include "platform/unicode_text.h"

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

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

LineMatcher::LineMatcher(std::string_view text, bool caseSensitive, LineSearch search)
    : text_(text), caseSensitive_(caseSensitive), search_(search) {
    // An ASCII text keeps the byte rules: a line's characters beyond ASCII
    // never fold to it then, so the search over a full list stays a byte loop.
    byCharacters_ = !caseSensitive && !isAscii(text) && appendFolded(text, folded_);
}

bool LineMatcher::matches(std::string_view line) const {
    if (!byCharacters_)
        return matchesBytes(line);
    // One buffer per thread: a search over a full list folds each line into
    // it without allocating.
    thread_local std::string foldedLine;
    foldedLine.clear();
    if (!appendFolded(line, foldedLine))
        return matchesBytes(line);
    // Valid UTF-8 in valid UTF-8 is found only at a character's start, so
    // the bytes' search is the characters' search.
    if (search_ == LineSearch::prefix)
        return std::string_view(foldedLine).substr(0, folded_.size()) == folded_;
    return foldedLine.find(folded_) != std::string::npos;
}

bool LineMatcher::matchesBytes(std::string_view line) const {
    if (text_.size() > line.size())
        return false;
    if (search_ == LineSearch::prefix)
        return sameText(line.data(), text_.data(), text_.size(), caseSensitive_);
    const std::size_t last = line.size() - text_.size();
    for (std::size_t at = 0; at <= last; ++at)
        if (sameText(line.data() + at, text_.data(), text_.size(), caseSensitive_))
            return true;
    return false;
}
