#pragma once
#include <string>
#include <vector>

// The list box's text search, over a list's lines: the lines after the start
// line to the last one, then from line 0 up to and including the start line.
// The first line that begins with the text (prefix) or contains it
// (substring) is returned, or -1. An empty text is contained in every line.
// Without case, ASCII letters match either case (the lines keep their bytes,
// so no locale decides what a letter is).
enum class LineSearch { prefix, substring };

bool lineMatches(const std::string& line, const std::string& text, bool caseSensitive,
                 LineSearch search);

int locateLine(const std::vector<std::string>& lines, const std::string& text, bool caseSensitive,
               LineSearch search, int startIndex);
