#pragma once
#include <cstddef>
#include <string>

// The list box's text search, over a list's lines: the lines after the start
// line to the last one, then from line 0 up to and including the start line.
// The first line that begins with the text (prefix) or contains it
// (substring) is returned, or -1. An empty text is contained in every line.
// Without case, ASCII letters match either case (the lines keep their bytes,
// so no locale decides what a letter is).
enum class LineSearch { prefix, substring };

bool lineMatches(const std::string& line, const std::string& text, bool caseSensitive,
                 LineSearch search);

// Lines: any container of std::string with size() and operator[].
template <class Lines>
int locateLine(const Lines& lines, const std::string& text, bool caseSensitive, LineSearch search,
               int startIndex) {
    const int n = int(lines.size());
    if (n == 0)
        return -1;
    const int start = startIndex < -1 ? -1 : (startIndex > n - 1 ? n - 1 : startIndex);
    for (int i = start + 1; i < n; ++i)
        if (lineMatches(lines[std::size_t(i)], text, caseSensitive, search))
            return i;
    for (int i = 0; i <= start; ++i)
        if (lineMatches(lines[std::size_t(i)], text, caseSensitive, search))
            return i;
    return -1;
}
