#pragma once
#include "platform/message_box.h"
#include "platform/window_ports.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The command file: a header box, then one line per list entry made from a
// line template, and the list's comment lines in the chosen group-line style.
// The user reviews and runs it; the program never runs it. It runs on this
// host, so its paths are host paths: %L%P%F%E is the file's own path.

// The texts one entry line gives to the template codes.
struct EntryParts {
    std::string date;            // %D, such as 5-Jan-1998
    std::string time;            // %T
    std::string sizeDigits;      // %S, the size without its commas
    std::string crc;             // %C: eight hex digits, "-" or "??"
    std::string drive;           // %L: the drive's host folder without its last '/'
    std::string directory;       // %P: the folder below it, with '/' and a last '/'
    std::string name;            // %F
    std::string extension;       // %E, with its dot
    std::string memberDirectory; // %X, archive members only: with '/', "./" for none
    std::string memberName;      // %Y
    std::string memberExtension; // %Z
};

// The parts of an entry line (mark, date, time, size, CRC column, path), or
// false when the line does not hold the five fields.
[[nodiscard]] bool parseEntryLine(std::string_view line, EntryParts& parts);

// Appends the expansion of the template to out. A '%' and the letter of a
// code (either case) insert the code's text; "%_" a line end, "%%" one '%'.
// A '%' before any other character, or at the end, is dropped. Inserted text
// is not looked at again. An expansion that would pass `longest` characters
// appends nothing and gives false.
bool expandTemplate(std::string_view lineTemplate, const EntryParts& parts, std::string& out,
                    size_t longest = SIZE_MAX);

// The longest text one entry's line may take in the command file (line ends
// of %_ included), far beyond any path the templates of the window can make:
// an entry whose line would pass it is left out of the file.
inline constexpr size_t longestEntryText = 64 * 1024;

// The six header lines, with the time text of the moment of writing.
std::string commandFileHeader(std::string_view timeText);

// What a comment line of the list becomes in the given group-line style
// ("/* Group */", "REM /* Group */", "<Blank Line>"; any other: nothing).
void appendCommentLine(std::string_view style, std::string_view line, std::string& out);

// The whole body for the lines of a list, as the writer makes it, without
// the stop checks and the progress bar (for the benchmark and tests).
std::string commandFileBody(const std::vector<std::string>& lines, std::string_view lineTemplate,
                            bool taggedOnly, std::string_view style);

// What the writer takes from the command-file window that starts it.
struct CommandFileJob {
    // The list's lines as they were when the window started the writer
    // (copyListLines): the writer writes these, whatever the list becomes.
    std::vector<std::string> lines;
    std::string fileName;
    std::string lineTemplate;
    bool taggedOnly = false;
    std::string groupLineStyle;
    WindowHandle window = nullptr;     // owns the overwrite question
    WindowHandle mainWindow = nullptr; // owns the other boxes
    // Closes the command-file window once the file is open (it may be gone).
    std::function<void()> closeWindow;
};

// Copies the lines of `list` (none for nullptr) into `lines`, on the thread
// that owns the list while nothing else changes it. False, with the error
// beep and `lines` as it was, when there is not the memory for the copy.
[[nodiscard]] bool copyListLines(ListBoxPort* list, std::vector<std::string>& lines);

// The writer's thread: asks about an existing file, opens it, closes the
// window, writes the header and a line per qualifying line of `job.lines`
// (looking at its slot `workerTable.writerThread` before each), shows the
// closing box, and clears the slot last. It never reads the list box; it
// moves the progress bar through `finder`.
void writeRexxWorker(const CommandFileJob& job);
// Starts the writer's thread in the slot `workerTable.writerThread`. False,
// with the error beep, when the thread cannot be made: nothing is written and
// the command-file window stays open.
[[nodiscard]] bool startCommandFileWriter(CommandFileJob job);
