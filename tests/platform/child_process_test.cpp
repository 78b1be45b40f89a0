#include "platform/child_process.h"

#include "scoped_env.h"
#include "temp_tree.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Collected {
    ChildResult result;
    std::string output;
    int chunks = 0;
};

Collected run(const std::string& program, const std::vector<std::string>& arguments) {
    Collected collected;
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

    fs::path script(const std::string& name, const std::string& body, bool executable = true) {
        fs::path file = path() / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), executable ? 0755 : 0644);
        return file;
    }
};

std::string identity(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return "closed";
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// 10 s: a child program starts and writes its answer in milliseconds even on
// a loaded machine.
constexpr std::chrono::seconds childBound{10};

} // namespace

TEST(RunPiped, StandardOutputAndErrorShareOnePipe) {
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
    EXPECT_EQ(run("/bin/sh", {"-c", "exit 3"}).result.exitStatus, 3);
    EXPECT_EQ(run("/bin/sh", {"-c", "kill -9 $$"}).result.exitStatus, 128 + SIGKILL);
}

TEST(RunPiped, MissingProgramIsAStartFailureWithErrno) {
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
    std::ofstream(garbage) << "\x7f"
                              "ELF garbage";
    ::chmod(garbage.c_str(), 0755);
    Collected c = run(garbage.string(), {});
    EXPECT_NE(c.result.startError, 0);
    EXPECT_EQ(c.chunks, 0);
}

TEST(RunPiped, OutputLargerThanThePipeIsReadWhileTheChildRuns) {
    const int bytes = 3 * 1024 * 1024;
    Collected c = run("head", {"-c", std::to_string(bytes), "/dev/zero"});
    EXPECT_EQ(c.result.exitStatus, 0);
    EXPECT_EQ(c.output.size(), static_cast<size_t>(bytes));
}

TEST(RunPiped, ChildReadsEndOfDataFromStandardInput) {
    // cat would wait for a terminal forever if the child inherited our input.
    Collected c = run("/bin/cat", {});
    EXPECT_EQ(c.result.exitStatus, 0);
    EXPECT_EQ(c.output, "");
}

TEST(RunPiped, OurOwnStandardHandlesStayAsTheyWere) {
    std::string out = identity(1), err = identity(2);
    run("/bin/sh", {"-c", "echo x; echo y >&2"});
    EXPECT_EQ(identity(1), out);
    EXPECT_EQ(identity(2), err);
}

TEST(RunPiped, ABackgroundProgramHoldingThePipeDoesNotKeepUsWaiting) {
    auto start = std::chrono::steady_clock::now();
    Collected c = run("/bin/sh", {"-c", "sleep 30 & echo $!"});
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(10));
    EXPECT_EQ(c.result.exitStatus, 0);
    int leftOver = std::atoi(c.output.c_str());
    ASSERT_GT(leftOver, 0);
    ::kill(leftOver, SIGKILL);
}

TEST(RunPiped, OurDescriptorsDoNotLeakIntoTheChild) {
    int leaked = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    int high = ::fcntl(leaked, F_DUPFD, 40);
    ::close(leaked);
    ASSERT_GE(high, 40);
    Collected c = run("/bin/sh", {"-c", "ls /proc/self/fd"});
    ::close(high);
    EXPECT_EQ(c.output.find(std::to_string(high)), std::string::npos) << c.output;
}

TEST(RunPiped, APipeThatCannotBeMadeIsReportedAndNothingStarts) {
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
    Collected c = run("/bin/sh", {"-c", "echo out; echo err >&2"});
    bool closedAfter = ::fcntl(1, F_GETFD) < 0 && ::fcntl(2, F_GETFD) < 0;
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    EXPECT_EQ(c.output, "out\nerr\n");
    EXPECT_TRUE(closedAfter);
}

TEST(RunPiped, NoChildIsLeftBehind) {
    run("/bin/sh", {"-c", "exit 0"});
    run("no-such-program-twinsift", {});
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ResolveProgram, LooksAsGivenThenOnPathThenWithoutExe) {
    TempDir dir;
    dir.script("tool", "exit 0");
    dir.script("tool.exe.exe", "exit 0");
    dir.script("plain", "exit 0", /*executable=*/false);
    std::string bin = dir.path().string() + "/";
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
    ScopedEnv path("PATH", "/usr/bin:/bin::.");
    std::string bare = resolveProgram("twinsift-planted");
    std::string dotted = resolveProgram("./twinsift-planted");
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(bare, "");
    EXPECT_EQ(dotted, "./twinsift-planted"); // a relative path is as given
}

TEST(StartDetached, RunsInItsOwnDirectoryWithoutWaitingOrZombies) {
    TempDir dir;
    TempDir work;
    fs::path marker = dir.path() / "where";
    char before[PATH_MAX];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);

    int pid = startDetached("/bin/sh", {"-c", "pwd > \"$1\"", "sh", marker.string()},
                            work.path().string());
    EXPECT_GT(pid, 0);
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
    EXPECT_EQ(fs::canonical(line), fs::canonical(work.path()));

    char after[PATH_MAX];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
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
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(pid, SIGKILL);
}

TEST(StartDetached, FailuresGiveZero) {
    TempDir dir;
    EXPECT_EQ(startDetached("no-such-program-twinsift", {}, ""), 0);
    EXPECT_EQ(startDetached("/bin/sh", {"-c", "exit 0"}, (dir.path() / "missing").string()), 0);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}
