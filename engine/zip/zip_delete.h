#pragma once
#include "platform/child_process.h"

#include <cstddef>
#include <string>
#include <vector>

// Deleting an archive member through the zip program.

struct ZipCommand {
    std::vector<std::string> arguments; // what the program is given
    std::string argumentText;           // what the log and the deletion log show
};

// "-d \"archive\" \"member\"" for the log, with the archive's drive path. The
// program itself reads the archive at `inputPath` and writes the archive
// without the member to `outputPath` (its --out), leaving the input as it
// was; the member name comes after the end of the options (a member named
// "-d" is a name) with its pattern characters escaped ("a?.txt" deletes that
// member, not a1.txt).
ZipCommand zipDeleteCommand(const std::string& archivePath, const std::string& memberName,
                            const std::string& inputPath, const std::string& outputPath);

// The zip program matches member names as patterns, and its "no wildcards"
// option still lets '?' match any character: a backslash before each of
// * ? [ ] and \ makes the name match only itself.
std::string zipLiteralName(const std::string& memberName);

// What a run of the zip program gave: its output (the first `length` bytes),
// whether the program ran to its end, and whether the watch's stop request
// ended it. A session that failed (no program, no pipe, no end, stopped,
// silent or over the watch's run limit) has been written to the error log (a
// stop needs no entry; the caller says what was stopped) and has no output.
// The descriptors in `passedHandles` reach the program under their numbers.
struct ZipRun {
    std::string output;
    bool ran = false;
    bool stopped = false;
    int exitStatus = 0; // once it ran: its exit code
    int signal = 0;     // once it ran: the signal that ended it, or 0
};
// How a zip program that ran ended, where that is a failure: "Zip Ended
// With Status 12", "Zip Ended By Signal 9"; empty for status 0. Whatever
// it printed and wrote, a zip that ends so has not done its work.
std::string zipEndText(const ZipRun& run);

ZipRun runZipSession(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& argumentText, std::size_t length,
                     const ChildWatch& watch = {}, const std::vector<int>& passedHandles = {});

// Runs the zip program and returns the first `length` bytes of what it wrote
// to its output and error; the empty text when a step of the session failed
// (written to the error log). The rest of the output is read and dropped, so
// a talkative program never waits on a full pipe. A zip that the watch
// stops gives the empty text; one that stays silent too long is ended,
// logged, and gives the empty text too.
std::string runZip(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& argumentText, std::size_t length,
                   const ChildWatch& watch = {});
