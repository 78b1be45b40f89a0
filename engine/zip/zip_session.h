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

// The return code logged with the `silent` and `overran` messages.
inline constexpr long childSilenceCode = ETIMEDOUT;
