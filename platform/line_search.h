#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The list box's text search, over a list's lines: the lines after the start
// line to the last one, then from line 0 up to and including the start line.
// The first line that begins with the text (prefix) or contains it
// (substring) is returned, or -1. An empty text is contained in every line.
enum class LineSearch { prefix, substring };

// Whether a line begins with, or holds, one text. Without case, a text of
// ASCII characters only is compared byte by byte with ASCII letters folded,
// so no locale decides what a letter is. A text with other characters that
// is valid UTF-8 is compared by characters, each folded (unicode_text.h), with
// every line that is valid UTF-8 too ("ÄRGER" is in "C:\ärger"); against any
// other line, and when the text itself is not valid UTF-8, the bytes of 128
// and above must be equal.
class LineMatcher {
public:
    LineMatcher(std::string_view text, bool caseSensitive, LineSearch search);
    bool matches(std::string_view line) const;

private:
    bool matchesBytes(std::string_view line) const;

    std::string text_;
    bool caseSensitive_;
    LineSearch search_;
    // Set for a text compared by characters: its folding.
    bool byCharacters_ = false;
    std::string folded_;
};

// Lines: any container of std::string with size() and operator[].
template <class Lines>
int locateLine(const Lines& lines, const std::string& text, bool caseSensitive, LineSearch search,
               int startIndex) {
    const int n = int(lines.size());
    if (n == 0)
        return -1;
    const LineMatcher matcher(text, caseSensitive, search);
    const int start = startIndex < -1 ? -1 : (startIndex > n - 1 ? n - 1 : startIndex);
    for (int i = start + 1; i < n; ++i)
        if (matcher.matches(lines[std::size_t(i)]))
            return i;
    for (int i = 0; i <= start; ++i)
        if (matcher.matches(lines[std::size_t(i)]))
            return i;
    return -1;
}
