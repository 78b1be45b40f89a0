#pragma once

// The error-log messages of the two archive programs' sessions. They keep
// fixed names for the three steps, so that logs of every version read alike:
// the pipe, the start of the program, and waiting for its end.
// A termination queue has no counterpart here (the end of a
// child is its exit status), so it has no messages either.
struct ChildSessionMessages {
    const char* createPipe;
    const char* startSession;
    const char* readQueue;
};

// clang-format off
inline constexpr ChildSessionMessages unzipSessionMessages{
    "Unzip: DosCreatePipe()", "Unzip: DosStartSession()", "Unzip: DosReadQueue()"};
inline constexpr ChildSessionMessages zipSessionMessages{
    "Zip: DosCreatePipe()",   "Zip: DosStartSession()",   "Zip: DosReadQueue()"};
// clang-format on

// The unzip program ran but ended with an error of its own (a damaged
// archive, a file that is not one): the log names it with the exit status.
inline constexpr const char* unzipExitMessage = "Unzip: exit status";
