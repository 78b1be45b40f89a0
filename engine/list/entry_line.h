#pragma once
#include <cstdint>
#include <string_view>

// The one reader of a list line (list_lines.h writes them): the mark in
// column 0, then blank-separated the date, the time, the size with its commas
// and the CRC column, then the path, which runs to the end of the line; an
// archive member's path is the archive's, "->" and the member's name. Every
// part that reads a line back (the list commands, the delete, the command
// file, the tag counts) reads it here.
struct EntryLine {
    char mark = 0; // entrymark::plain, tagged, deleted or comment
    // The four words after the mark, empty where the line has fewer. The
    // mark counts as a blank, whatever it is, so a comment line has words too.
    std::string_view date;     // "5-Jan-1998"
    std::string_view time;     // "12:00:02"
    std::string_view sizeText; // "1,234,567"
    std::string_view crc;      // eight hex digits, "-" or "??"
    // The digits of sizeText (the commas drop out; the largest value where
    // they would not fit); 0 without it.
    int64_t size = 0;
    // From the drive letter before the first ":\" at or after pathColumn to
    // the end of the line: the date's time holds colons of its own, so the
    // search starts past the mark and the date. Empty for a comment line and
    // where no ":\" follows.
    std::string_view path;
    std::string_view archive; // the path up to its first "->"; the whole path of a plain file
    std::string_view member;  // the name after the first "->"; empty for a plain file

    // Whether the line holds the date, time, size and CRC words.
    bool hasFields() const { return !crc.empty(); }
    // Whether the path names an archive member (it holds "->").
    bool isMember() const { return archive.size() < path.size(); }
};

inline constexpr std::size_t pathColumn = 19;

// The views of the result point into `line`.
EntryLine readEntryLine(std::string_view line);

// The size an entry line holds (EntryLine::size).
int64_t entryLineSize(std::string_view line);
