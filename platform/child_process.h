#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Programs run for the program and for the user. Always an argument vector,
// never a shell. A program name is looked up as given, then on PATH, then
// without a trailing ".exe" in any case.

// The host path of the program to run, or empty when it cannot be found. A
// name with a '/' is taken as given; a bare name is looked up only in the
// absolute directories of PATH, never in the working directory.
std::string resolveProgram(const std::string& program);

struct ChildResult {
    int pipeError = 0;  // errno of a failed pipe creation (nothing was started)
    int startError = 0; // errno of a failed start (0: started)
    int waitError = 0;  // errno of a failed wait
    int exitStatus = 0; // the child's exit code, or 128 + signal
};

// Runs a program with its standard output and error into one pipe, which
// `onOutput` is given while the child runs (chunks of bytes as they come);
// its input is /dev/null, and our own standard handles are never touched.
// Waits for the child to end; a program the child leaves running in the
// background does not keep the call waiting.
ChildResult runPiped(const std::string& program, const std::vector<std::string>& arguments,
                     const std::function<void(std::string_view chunk)>& onOutput);

// Starts a program detached, not waited for, in its own session and the
// given working directory (empty: ours), with its input from /dev/null; no
// zombie is left. Returns its process id, or 0 when it cannot be started
// (not found, not executable, or the directory cannot be entered).
int startDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingDirectory);
