/*
 * Runs runPiped, resolveProgram, startDetached and startWatched against real child processes,
 * mostly /bin/sh scripts. run gathers everything runPiped hands its callback and counts the
 * chunks, so a test can tell "printed nothing" from "never started". TempDir writes scripts;
 * scripts whose processes must not outlive a test write their ids to a "pids" file, which pidsIn
 * reads, processGone polls and KillOnExit kills at scope exit. Many tests end with waitpid(-1,
 * WNOHANG) failing with ECHILD, which shows no child of the test process is left unreaped.
 */
#include "platform/child_process.h"

#include "scoped_env.h"
#include "temp_tree.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one runPiped call gave: its result, all output joined in order, and how many callback calls
// delivered it.
struct Collected {
    ChildResult result;
    std::string output;
    int chunks = 0;
};

Collected run(const std::string& program, const std::vector<std::string>& arguments) {
    Collected collected;
    // The callback can run many times; each chunk is appended in arrival order.
    collected.result = runPiped(program, arguments, [&](std::string_view chunk) {
        collected.output.append(chunk);
        ++collected.chunks;
    });
    return collected;
}

// A temporary directory that holds stand-in programs.
class TempDir : public TempTree {
public:
    fs::path path() const { return root(); }

    // executable false gives mode 0644, so the file exists but cannot be run.
    fs::path script(const std::string& name, const std::string& body, bool executable = true) {
        fs::path file = path() / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), executable ? 0755 : 0644);
        return file;
    }
};

// Names an open descriptor by device and inode, so a test can see whether fd 1 or 2 still points
// at the same file after a call; a failing fstat gives "closed".
std::string identity(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return "closed";
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// 10 s: a child program starts and writes its answer in milliseconds even on
// a loaded machine.
constexpr std::chrono::seconds childBound{10};

// The process ids a stand-in program wrote to a file, one per line.
std::vector<int> pidsIn(const fs::path& file) {
    std::vector<int> pids;
    std::ifstream in(file);
    // Reads integers until the first that does not parse; a missing file gives an empty vector.
    for (int pid = 0; in >> pid;)
        pids.push_back(pid);
    return pids;
}

// Gone, or a zombie that only its new parent has still to reap.
bool processGone(int pid) {
    // Signal 0 only tests for the process; ESRCH means it is gone, while another error such as
    // EPERM counts as still there.
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // A process that still answers may be a zombie, whose state letter follows the ")" closing the
    // command name.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t close = text.rfind(')');
    // Searching from the last ")" copes with names holding spaces or parentheses: for "1234
    // (sleep) Z 1" the ")" is at 11 and the letter at 13 is "Z". Unreadable stat text (npos)
    // counts as gone.
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

// Kills what a failed test left running.
struct KillOnExit {
    fs::path pidFile;
    // Runs at scope exit, pass or fail, so a hung script does not outlive the test; ids of 0 or
    // below are skipped because kill with them targets process groups.
    ~KillOnExit() {
        for (int pid : pidsIn(pidFile))
            if (pid > 0)
                ::kill(pid, SIGKILL);
    }
};

} // namespace

TEST(RunPiped, StandardOutputAndErrorShareOnePipe) {
    // One pipe for both streams means the lines arrive in the order written, mixed.
    Collected c = run("/bin/sh", {"-c", "echo out; echo err >&2; echo more"});
    EXPECT_EQ(c.result.startError, 0);
    EXPECT_EQ(c.result.pipeError, 0);
    EXPECT_EQ(c.result.waitError, 0);
    EXPECT_EQ(c.result.exitStatus, 0);
    EXPECT_EQ(c.output, "out\nerr\nmore\n");
}

TEST(RunPiped, EveryArgumentArrivesAsOneWordAndRunsNothing) {
    // A shell would split, expand or run these; an argument vector hands them over as they are.
    const std::vector<std::string> words = {"two words",   "$HOME",        "; echo injected",
                                            "`id`",        "\"quoted\"",   "it's",
                                            "-d",          "back\\slash",  "*",
                                            "caf\xc3\xa9", "bad\xff byte", ""};
    // printf reuses the format for each remaining argument, so each word comes back bracketed on
    // its own line; the empty word gives "[]".
    std::vector<std::string> arguments = {"[%s]\n"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    Collected c = run("printf", arguments);
    std::string expected;
    for (const std::string& word : words)
        expected += "[" + word + "]\n";
    EXPECT_EQ(c.result.exitStatus, 0);
    EXPECT_EQ(c.output, expected);
}

TEST(RunPiped, ExitCodesAndSignalsAreReported) {
    // clang-format off
    const struct { const char* script; int exitStatus; int signal; } cases[] = {
        {"exit 0",     0,             0},
        {"exit 3",     3,             0},
        {"kill -9 $$", 128 + SIGKILL, SIGKILL},
        // The same number by exit: no signal ended it.
        {"exit 137",   137,           0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A signal death shows as 128 plus the signal in exitStatus and the signal itself in
        // signal; exit 137 gives the same exitStatus with signal 0.
        const ChildResult result = run("/bin/sh", {"-c", c.script}).result;
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.script;
        EXPECT_EQ(result.signal, c.signal) << c.script;
    }
}

TEST(RunPiped, MissingProgramIsAStartFailureWithErrno) {
    // A bare name not on PATH, a path into a missing directory, a ".exe" name and the empty name
    // all give ENOENT and no output.
    for (const char* name :
         {"no-such-program-twinsift", "/nonexistent/dir/unzip", "gone.exe", ""}) {
        Collected c = run(name, {"-v"});
        EXPECT_EQ(c.result.startError, ENOENT) << name;
        EXPECT_EQ(c.result.pipeError, 0) << name;
        EXPECT_EQ(c.chunks, 0) << name;
    }
}

TEST(RunPiped, AFileThatCannotBeExecutedIsAStartFailure) {
    TempDir dir;
    fs::path garbage = dir.path() / "notaprogram";
    // Marked executable below, but its contents are not a program the system can run.
    std::ofstream(garbage) << "\x7f"
                              "ELF garbage";
    ::chmod(garbage.c_str(), 0755);
    Collected c = run(garbage.string(), {});
    EXPECT_NE(c.result.startError, 0);
    EXPECT_EQ(c.chunks, 0);
}

TEST(RunPiped, OutputLargerThanThePipeIsReadWhileTheChildRuns) {
    const int bytes = 3 * 1024 * 1024;
    // 3 MiB is more than a pipe holds, so the child would block for good unless runPiped reads
    // while it waits.
    Collected c = run("head", {"-c", std::to_string(bytes), "/dev/zero"});
    EXPECT_EQ(c.result.exitStatus, 0);
    EXPECT_EQ(c.output.size(), static_cast<size_t>(bytes));
}

TEST(RunPiped, ChildReadsEndOfDataFromStandardInput) {
    // cat would wait for a terminal forever if the child inherited our input.
    Collected c = run("/bin/cat", {});
    // cat ends at once with status 0 and no output, so its input was at end of data.
    EXPECT_EQ(c.result.exitStatus, 0);
    EXPECT_EQ(c.output, "");
}

TEST(RunPiped, OurOwnStandardHandlesStayAsTheyWere) {
    // The identities are taken before and compared after, so the call must not leave fd 1 or 2
    // redirected.
    std::string out = identity(1), err = identity(2);
    run("/bin/sh", {"-c", "echo x; echo y >&2"});
    EXPECT_EQ(identity(1), out);
    EXPECT_EQ(identity(2), err);
}

TEST(RunPiped, ABackgroundProgramHoldingThePipeDoesNotKeepUsWaiting) {
    auto start = std::chrono::steady_clock::now();
    // The background sleep keeps the pipe's write end open for 30 s; the call must still come back
    // within 10 s, once the shell has ended.
    Collected c = run("/bin/sh", {"-c", "sleep 30 & echo $!"});
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(10));
    EXPECT_EQ(c.result.exitStatus, 0);
    // The output is the background process id from $!, killed here so it does not run on.
    int leftOver = std::atoi(c.output.c_str());
    ASSERT_GT(leftOver, 0);
    ::kill(leftOver, SIGKILL);
}

TEST(RunPiped, OurDescriptorsDoNotLeakIntoTheChild) {
    int leaked = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    // F_DUPFD gives the lowest free number from 40 up, without close-on-exec, so the descriptor
    // can only be kept out of the child by runPiped closing it.
    int high = ::fcntl(leaked, F_DUPFD, 40);
    ::close(leaked);
    ASSERT_GE(high, 40);
    Collected c = run("/bin/sh", {"-c", "ls /proc/self/fd"});
    ::close(high);
    EXPECT_EQ(c.output.find(std::to_string(high)), std::string::npos) << c.output;
}

TEST(RunPiped, OnlyThePassedHandlesReachTheChildUnderTheirNumbers) {
    TempDir dir;
    std::ofstream(dir.path() / "passed.txt") << "through the handle";
    // O_CLOEXEC is set, yet passing it must hand it to the child under the same number.
    const int passed = ::open((dir.path() / "passed.txt").c_str(), O_RDONLY | O_CLOEXEC);
    // Open at 50 or above without close-on-exec and not in the passed list, so it must not reach
    // the child.
    const int kept = ::fcntl(::open("/dev/null", O_RDONLY), F_DUPFD, 50); // no close-on-exec
    ASSERT_GT(passed, 2);
    ASSERT_GE(kept, 50);
    std::string said;
    const ChildResult result =
        runPiped("/bin/sh",
                 {"-c", "cat /proc/self/fd/" + std::to_string(passed) + "; test -e /proc/self/fd/" +
                            std::to_string(kept) + " && echo leaked"},
                 [&](std::string_view chunk) { said.append(chunk); }, {}, {passed});
    // Status 1 comes from test -e failing, that is, kept was absent in the child; otherwise
    // "leaked" would be printed and the status would be 0.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(said, "through the handle");
    // Still ours, and still closed on our own execs.
    EXPECT_EQ(::fcntl(passed, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ::close(kept);
    // A standard handle, or one that is not open, is never passed.
    for (int bad : {1, kept}) {
        // bad is fd 1 (a standard handle) or kept, closed just above; either makes the whole call
        // fail to start with EBADF.
        const ChildResult refused =
            runPiped("/bin/true", {}, [](std::string_view) {}, {}, {passed, bad});
        EXPECT_EQ(refused.startError, EBADF) << bad;
    }
    ::close(passed);
}

TEST(RunPiped, AChildPastItsRunLimitIsEndedWhateverItPrints) {
    ChildWatch watch;
    // The script prints without pause, which keeps any silence timer from firing, so only the run
    // limit can end it.
    watch.runLimit = std::chrono::milliseconds(300);
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    const ChildResult result = runPiped(
        "/bin/sh", {"-c", "while :; do echo still here; done"},
        [&](std::string_view chunk) { bytes += chunk.size(); }, watch);
    EXPECT_TRUE(result.overran);
    // Not silent: it was ended for running too long, not for going quiet.
    EXPECT_FALSE(result.silent);
    EXPECT_GT(bytes, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, childBound);
}

TEST(RunPiped, APipeThatCannotBeMadeIsReportedAndNothingStarts) {
    // dup returns the lowest free number; with descriptors 0 to 6 open it gives 7, and a limit of
    // 7 then leaves no number free for the pipe.
    int probe = ::dup(0);
    ASSERT_GE(probe, 0);
    ::close(probe);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit none = old;
    none.rlim_cur = static_cast<rlim_t>(probe); // no descriptor left to open
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    Collected c = run("/bin/sh", {"-c", "echo started"});
    ::setrlimit(RLIMIT_NOFILE, &old);
    // The pipe failed with EMFILE, and startError 0 with no chunks shows no child was started.
    EXPECT_EQ(c.result.pipeError, EMFILE);
    EXPECT_EQ(c.result.startError, 0);
    EXPECT_EQ(c.chunks, 0);
}

TEST(RunPiped, WorksWhenOurOwnOutputAndErrorAreClosed) {
    // The pipe then gets the numbers 1 and 2; the child must still write into it.
    int savedOut = ::dup(1), savedErr = ::dup(2);
    ASSERT_GE(savedOut, 0);
    ASSERT_GE(savedErr, 0);
    ::close(1);
    ::close(2);
    // With 1 and 2 closed, the new pipe can take those numbers; the child must still deliver both
    // streams into it.
    Collected c = run("/bin/sh", {"-c", "echo out; echo err >&2"});
    // Checked before restoring: runPiped must not leave its pipe ends at 1 or 2.
    bool closedAfter = ::fcntl(1, F_GETFD) < 0 && ::fcntl(2, F_GETFD) < 0;
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    EXPECT_EQ(c.output, "out\nerr\n");
    EXPECT_TRUE(closedAfter);
}

TEST(RunPiped, NoChildIsLeftBehind) {
    // One normal run and one that fails to start; neither may leave a zombie, so waitpid must find
    // no children.
    run("/bin/sh", {"-c", "exit 0"});
    run("no-such-program-twinsift", {});
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ResolveProgram, LooksAsGivenThenOnPathThenWithoutExe) {
    TempDir dir;
    dir.script("tool", "exit 0");
    // A file really named tool.exe.exe is found as it stands, before any ".exe" is dropped.
    dir.script("tool.exe.exe", "exit 0");
    dir.script("plain", "exit 0", /*executable=*/false);
    std::string bin = dir.path().string() + "/";
    // The leading missing directory must be passed over rather than end the search.
    ScopedEnv path("PATH", "/nonexistent:" + dir.path().string() + ":/usr/bin:/bin");

    // clang-format off
    const struct { std::string name; std::string expected; } cases[] = {
        {bin + "tool",     bin + "tool"},       // as given
        {"tool",           bin + "tool"},       // on PATH
        {"tool.exe",       bin + "tool"},       // ".exe" dropped
        {"tool.EXE",       bin + "tool"},       // in any case
        {"TOOL.exe",       ""},                 // names keep their case
        {bin + "tool.Exe", bin + "tool"},       // a path without its ".exe"
        {"tool.exe.exe",   bin + "tool.exe.exe"},
        {"plain",          ""},                 // not executable
        {".exe",           ""},
        {"missing.exe",    ""},
        {"",               ""},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(resolveProgram(c.name), c.expected) << c.name;
}

TEST(ResolveProgram, ABareNameIsNeverTakenFromTheWorkingDirectory) {
    TempDir dir;
    dir.script("twinsift-planted", "exit 0");
    char old[PATH_MAX];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    // In PATH, the empty entry and "." both stand for the working directory; a bare name must not
    // be resolved through either.
    ScopedEnv path("PATH", "/usr/bin:/bin::.");
    std::string bare = resolveProgram("twinsift-planted");
    std::string dotted = resolveProgram("./twinsift-planted");
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(bare, "");
    // A name with a slash is taken as given, even relative to the working directory.
    EXPECT_EQ(dotted, "./twinsift-planted"); // a relative path is as given
}

TEST(StartDetached, RunsInItsOwnDirectoryWithoutWaitingOrZombies) {
    TempDir dir;
    TempDir work;
    fs::path marker = dir.path() / "where";
    char before[PATH_MAX];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);

    // "sh" fills $0 and the marker path becomes $1; the third argument is the directory the child
    // runs in.
    int pid = startDetached("/bin/sh", {"-c", "pwd > \"$1\"", "sh", marker.string()},
                            work.path().string());
    EXPECT_GT(pid, 0);
    // Polled because startDetached returns at once; the line must be non-empty, since the file may
    // exist before pwd has written to it.
    ASSERT_TRUE(waitUntil(
        [&] {
            std::ifstream in(marker);
            std::string line;
            return std::getline(in, line) && !line.empty();
        },
        childBound));
    std::ifstream in(marker);
    std::string line;
    std::getline(in, line);
    // Both sides are made canonical because a temporary path may pass through symbolic links.
    EXPECT_EQ(fs::canonical(line), fs::canonical(work.path()));

    char after[PATH_MAX];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    // The directory change happened only in the child; ours is unchanged.
    EXPECT_STREQ(before, after);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // nothing of ours to reap
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartDetached, ReturnsAtOnceWhileTheProgramRuns) {
    auto start = std::chrono::steady_clock::now();
    int pid = startDetached("sleep", {"30"}, "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_GT(pid, 0);
    // Signal 0 only checks that the sleeper is still running after the call returned.
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(pid, SIGKILL);
}

TEST(StartDetached, FailuresGiveZero) {
    TempDir dir;
    EXPECT_EQ(startDetached("no-such-program-twinsift", {}, ""), 0);
    // A missing working directory gives 0, the same as a missing program.
    EXPECT_EQ(startDetached("/bin/sh", {"-c", "exit 0"}, (dir.path() / "missing").string()), 0);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

// The caller goes on at once; the status comes later, from another thread.
TEST(StartWatched, HandsOnTheExitStatusOnceTheProgramHasEnded) {
    TempDir dir;
    const fs::path go = dir.path() / "go";
    std::atomic<int> status{-1};
    // The script waits until go exists and then exits 3; the status is set from another thread,
    // hence the atomic.
    const int pid = startWatched(
        "/bin/sh", {"-c", "while [ ! -e \"$1\" ]; do sleep 0.01; done; exit 3", "sh", go.string()},
        "", [&status](int exitStatus) { status = exitStatus; });
    ASSERT_GT(pid, 0);
    // Still -1, because go does not exist yet and the script is still waiting.
    EXPECT_EQ(status, -1) << "the program still waits";
    std::ofstream(go).put('\n');
    ASSERT_TRUE(waitUntil([&] { return status != -1; }, childBound));
    EXPECT_EQ(status, 3);

    // Killed, its status is 128 + the signal.
    status = -1;
    const int sleeper = startWatched("sleep", {"30"}, "", [&status](int s) { status = s; });
    ASSERT_GT(sleeper, 0);
    ::kill(sleeper, SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return status != -1; }, childBound));
    EXPECT_EQ(status, 128 + SIGKILL);
    // The watching thread reaps in its own time, so this is polled until waitpid finds no
    // children.
    EXPECT_TRUE(waitUntil([] { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; },
                          childBound))
        << "a zombie of ours stayed";
}

TEST(StartWatched, AProgramThatDoesNotStartIsNeverReported) {
    TempDir dir;
    bool called = false;
    EXPECT_EQ(startWatched("no-such-program-twinsift", {}, "", [&](int) { called = true; }), 0);
    EXPECT_EQ(startWatched("/bin/sh", {"-c", "exit 0"}, (dir.path() / "missing").string(),
                           [&](int) { called = true; }),
              0);
    // Neither start failure ever calls the callback.
    EXPECT_FALSE(called);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(RunPipedWatch, ASilentChildIsEndedWithAllItStarted) {
    // Each writes the ids of what must not outlive the call to "pids".
    // clang-format off
    const struct { const char* what; const char* body; const char* printed; } cases[] = {
        {"prints nothing, never ends",        "echo $$ > pids; exec sleep 1000",                        ""},
        {"prints, then hangs",                "echo $$ > pids; echo header; exec sleep 1000",           "header\n"},
        {"closes its output, runs on",        "echo $$ > pids; exec >&- 2>&-; exec sleep 1000",         ""},
        {"its own child holds the pipe",      "sleep 1000 & echo $! > pids; echo $$ >> pids; wait",     ""},
        {"ignores TERM, so does its child",   "trap '' TERM; sleep 1000 & echo $! > pids; echo $$ >> pids; "
                                              "while :; do wait; done",                                 ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        TempDir dir;
        KillOnExit cleanup{dir.path() / "pids"};
        // Each script changes into the directory passed as $1, so "pids" is written there.
        fs::path program = dir.script("hang", std::string("cd \"$1\"; ") + c.body);
        ChildWatch watch;
        // 300 ms without output ends the child; the last case ignores TERM in both processes, so
        // ending them must take more than TERM.
        watch.silenceLimit = std::chrono::milliseconds(300);
        std::string output;
        auto start = std::chrono::steady_clock::now();
        ChildResult result = runPiped(
            program.string(), {dir.path().string()},
            [&](std::string_view chunk) { output.append(chunk); }, watch);
        // A hang guard only: the call must come back at all.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << c.what;
        EXPECT_TRUE(result.silent) << c.what;
        EXPECT_FALSE(result.stopped) << c.what;
        EXPECT_EQ(result.waitError, 0) << c.what;
        // 128 or above is how a signal death is reported.
        EXPECT_GE(result.exitStatus, 128) << c.what; // ended by a signal
        EXPECT_EQ(output, c.printed) << c.what;
        std::vector<int> pids = pidsIn(dir.path() / "pids");
        ASSERT_FALSE(pids.empty()) << c.what;
        // Each recorded id, a grandchild's included, must be gone; processGone also accepts a
        // zombie left for its new parent to reap.
        for (int pid : pids)
            EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, std::chrono::seconds(10)))
                << c.what << ": " << pid;
    }
    errno = 0;
    // After all cases, nothing remains for the test process to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // all reaped
    EXPECT_EQ(errno, ECHILD);
}

TEST(RunPipedWatch, OutputKeepsAChildAliveAndSilenceCountsFromTheLastByte) {
    // Ten lines 100 ms apart take far longer than the silence limit.
    ChildWatch watch;
    // The lines come 100 ms apart, under the 400 ms limit, although the whole run of about 1 s is
    // longer; silence is measured since the last output.
    watch.silenceLimit = std::chrono::milliseconds(400);
    std::string output;
    ChildResult result = runPiped(
        "/bin/sh", {"-c", "for i in 1 2 3 4 5 6 7 8 9 10; do echo $i; sleep 0.1; done"},
        [&](std::string_view chunk) { output.append(chunk); }, watch);
    EXPECT_FALSE(result.silent);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(output, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
}

TEST(RunPipedWatch, AStopRequestEndsTheChildPromptly) {
    TempDir dir;
    KillOnExit cleanup{dir.path() / "pids"};
    fs::path program =
        dir.script("hang", "cd \"$1\"; echo $$ > pids; echo listing; exec sleep 1000");
    std::atomic<bool> stop{false};
    int asked = 0;
    ChildWatch watch;
    // Polled by runPiped while the child runs; asked shows that polling happened.
    watch.stopRequested = [&] {
        ++asked;
        return stop.load();
    };
    std::string output;
    // stop is set only once the script has written its id, so the request arrives while it sleeps.
    std::thread aborter([&] {
        waitUntil([&] { return !pidsIn(dir.path() / "pids").empty(); }, std::chrono::seconds(10));
        stop = true;
    });
    ChildResult result = runPiped(
        program.string(), {dir.path().string()},
        [&](std::string_view chunk) { output.append(chunk); }, watch);
    aborter.join();
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.silent);
    // A stop ends the child with TERM, reported as 128 + SIGTERM.
    EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
    EXPECT_EQ(output, "listing\n");
    EXPECT_GT(asked, 0);
    std::vector<int> pids = pidsIn(dir.path() / "pids");
    ASSERT_EQ(pids.size(), 1u);
    // Checked at once, with no waiting: the process is gone by the time runPiped returns.
    EXPECT_TRUE(processGone(pids[0]));
}

TEST(RunPipedWatch, ANormalEndIsNeitherStoppedNorSilent) {
    ChildWatch watch;
    watch.stopRequested = [] { return false; };
    // Far longer than the script needs, so neither limit ends it.
    watch.silenceLimit = std::chrono::milliseconds(5000);
    Collected c;
    c.result = runPiped(
        "/bin/sh", {"-c", "echo done; exit 4"},
        [&](std::string_view chunk) { c.output.append(chunk); }, watch);
    EXPECT_FALSE(c.result.stopped);
    EXPECT_FALSE(c.result.silent);
    EXPECT_EQ(c.result.exitStatus, 4);
    EXPECT_EQ(c.output, "done\n");
}

TEST(RunPipedWatch, NoChildOutlivesTheProgram) {
    // A program that ends while a child still runs on one of its threads:
    // through exit (the exit handlers kill the child's whole group, here a
    // shell and its own child) and through _exit, which skips them (the
    // system kills a child whose starting thread is gone).
    for (bool handlers : {true, false}) {
        TempDir dir;
        KillOnExit cleanup{dir.path() / "pids"};
        fs::path program = dir.script(
            "hang", handlers ? "cd \"$1\"; sleep 1000 & echo $! > pids; echo $$ >> pids; wait"
                             : "cd \"$1\"; echo $$ > pids; exec sleep 1000");
        fs::path pidFile = dir.path() / "pids";
        // The fork stands in for the whole program; it starts runPiped on a detached thread and
        // ends while the child still runs.
        pid_t testProgram = ::fork();
        ASSERT_GE(testProgram, 0);
        if (testProgram == 0) {
            std::thread([&] {
                (void)runPiped(program.string(), {dir.path().string()}, [](std::string_view) {});
            }).detach();
            // The handlers case records two ids (background sleep and shell); the other records
            // one, the shell that became sleep through exec.
            const size_t expected = handlers ? 2 : 1;
            bool started = waitUntil([&] { return pidsIn(pidFile).size() == expected; },
                                     std::chrono::seconds(10));
            if (handlers)
                std::exit(started ? 0 : 1);
            ::_exit(started ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(testProgram, &status, 0), testProgram);
        // Exit status 0 means the expected ids appeared within 10 s.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << handlers;
        std::vector<int> pids = pidsIn(pidFile);
        ASSERT_EQ(pids.size(), handlers ? 2u : 1u) << handlers;
        // Once the forked process has ended, every process it started must go.
        for (int pid : pids)
            EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, std::chrono::seconds(10)))
                << handlers << ": " << pid;
    }
}
