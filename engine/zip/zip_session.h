#pragma once
#include <cerrno>

// The error-log messages of the two archive programs' sessions. They keep
// fixed names for the three steps, so that logs of every version read alike:
// the pipe, the start of the program, and waiting for its end; a fourth says
// that the program printed nothing for childSilenceLimit and was ended, a
// fifth that it ran longer than its caller allows and was ended.
// A termination queue has no counterpart here (the end of a
// child is its exit status), so it has no messages either.
struct ChildSessionMessages {
    const char* createPipe;
    const char* startSession;
    const char* readQueue;
    const char* silent;
    const char* overran;
};

// clang-format off
inline constexpr ChildSessionMessages unzipSessionMessages{
    "Unzip: DosCreatePipe()", "Unzip: DosStartSession()", "Unzip: DosReadQueue()",
    "Unzip: no output, ended", "Unzip: no end, ended"};
inline constexpr ChildSessionMessages zipSessionMessages{
    "Zip: DosCreatePipe()",   "Zip: DosStartSession()",   "Zip: DosReadQueue()",
    "Zip: no output, ended",   "Zip: no end, ended"};
// clang-format on

// The unzip program ran but ended with an error of its own (a damaged
// archive, a file that is not one): the log names it with the exit status.
inline constexpr const char* unzipExitMessage = "Unzip: exit status";

// The archive's name no longer holds the file the walk found there (moved,
// replaced, a link or a FIFO in its place), or it cannot be opened: nothing
// else is read in its place.
inline constexpr const char* unzipArchiveReplaced = "Unzip: Archive Moved Or Replaced, Not Listed";
// The archive's entry count cannot be read: its listing cannot be checked.
inline constexpr const char* unzipCountNotRead = "Unzip: Entry Count Not Read, Not Listed";
// The listing gave another number of members than the archive holds; the
// entry is this text followed by " (N Listed, M Entries)".
inline constexpr const char* unzipCountMismatch = "Unzip: Listing Does Not Match The Entry Count";

// The return code logged with the `silent` and `overran` messages.
inline constexpr long childSilenceCode = ETIMEDOUT;
