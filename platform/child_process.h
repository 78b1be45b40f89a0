#pragma once
#include <chrono>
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

// A child that has printed nothing for this long is taken as hung and ended:
// an archive lister or zip prints something at least per member, and a minute
// without a byte is far beyond any disk or network stall they can hit.
inline constexpr std::chrono::milliseconds childSilenceLimit{60000};

// How a caller watches a child while it runs.
struct ChildWatch {
    // Asked between reads (at least every childPollStep): true ends the child.
    std::function<bool()> stopRequested;
    // The silence after which the child is ended (tests make it short).
    std::chrono::milliseconds silenceLimit = childSilenceLimit;
    // The longest the child may run, printing or not; zero: no limit.
    std::chrono::milliseconds runLimit{0};
};

// How often a running child's stop request and silence are looked at: an
// Abort is answered within this, and idle waits cost next to nothing.
inline constexpr std::chrono::milliseconds childPollStep{100};
// A child asked to end (SIGTERM) gets this long before it is killed.
inline constexpr std::chrono::milliseconds childEndGrace{2000};

struct ChildResult {
    int pipeError = 0;    // errno of a failed pipe creation (nothing was started)
    int startError = 0;   // errno of a failed start (0: started)
    int waitError = 0;    // errno of a failed wait
    int exitStatus = 0;   // the child's exit code, or 128 + signal
    int signal = 0;       // the signal that ended the child, 0 when it exited
    bool stopped = false; // ended because the stop request said so
    bool silent = false;  // ended after printing nothing for the silence limit
    bool overran = false; // ended after running for the run limit
};

// Runs a program with its standard output and error into one pipe, which
// `onOutput` is given while the child runs (chunks of bytes as they come);
// its input is /dev/null, and our own standard handles are never touched.
// Waits for the child to end; a program the child leaves running in the
// background does not keep the call waiting. A child that is asked to stop
// or stays silent too long is sent SIGTERM, then after childEndGrace SIGKILL,
// with every process it started (it runs in a process group of its own), and
// is reaped before the call returns. A child never outlives the program: the
// ones still running at exit are killed, and one whose starting thread dies
// gets SIGKILL from the system. No descriptor of ours reaches the child but
// the ones in `passedHandles` (each above 2), under their own numbers, so that
// it can be named "/proc/self/fd/N" to the child.
[[nodiscard]] ChildResult runPiped(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::function<void(std::string_view chunk)>& onOutput,
                                   const ChildWatch& watch = {},
                                   const std::vector<int>& passedHandles = {});

// Kills every child of runPiped still running, with its process group. Runs
// by itself when the program exits.
void endRunningChildren();

// Starts a program detached, not waited for, in its own session and the
// given working directory (empty: ours), with its input from /dev/null; no
// zombie is left. Returns its process id, or 0 when it cannot be started
// (not found, not executable, or the directory cannot be entered).
[[nodiscard]] int startDetached(const std::string& program,
                                const std::vector<std::string>& arguments,
                                const std::string& workingDirectory);

// Starts a program as startDetached does, and hands its exit status (or 128
// + signal) to `ended` once it has ended, on a thread of its own: the caller
// does not wait. Returns its process id, or 0 when it cannot be started;
// `ended` then never runs.
[[nodiscard]] int startWatched(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& workingDirectory,
                               std::function<void(int exitStatus)> ended);
