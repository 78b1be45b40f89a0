#pragma once

// The error-log messages of the two archive programs' sessions. They keep
// the names of the original system's calls, so that an old log and a new one
// read alike: the pipe, the start of the program, and waiting for its end.
// Creating and closing the termination queue have nothing to fail here (the
// end of a child is its exit status), so their messages are never written.
struct ChildSessionMessages {
    const char* createPipe;
    const char* startSession;
    const char* readQueue;
    const char* createQueue;
    const char* closeQueue;
};

// clang-format off
inline constexpr ChildSessionMessages unzipSessionMessages{
    "Unzip: DosCreatePipe()", "Unzip: DosStartSession()", "Unzip: DosReadQueue()",
    "Unzip: DosCreateQueue()", "Unzip: DosCloseQueue()"};
inline constexpr ChildSessionMessages zipSessionMessages{
    "Zip: DosCreatePipe()", "Zip: DosStartSession()", "Zip: DosReadQueue()",
    "Zip: DosCreateQueue()", "Zip: DosCloseQueue()"};
// clang-format on

// The unzip program ran but ended with an error of its own (a damaged
// archive, a file that is not one): the log names it with the exit status.
inline constexpr const char* unzipExitMessage = "Unzip: exit status";
