#include "platform/child_process.h"

#include "platform/ascii.h"
#include "platform/threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif
#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string searchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs;
    if (path != nullptr) {
        dirs = path;
    } else {
        // The system's default search path, as the exec family uses it.
        size_t length = ::confstr(_CS_PATH, nullptr, 0);
        if (length > 0) {
            dirs.resize(length);
            ::confstr(_CS_PATH, dirs.data(), length);
            dirs.resize(length - 1);
        }
    }
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty or relative entry would search the working directory,
        // which is wherever the program was started: a program planted there
        // must never run in place of the real one.
        if (end > start && dirs[start] == '/') {
            std::string candidate = dirs.substr(start, end - start);
            if (candidate.back() != '/')
                candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string findProgram(const std::string& name) {
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return isExecutableFile(name) ? name : std::string();
    return searchPath(name);
}

bool endsWithExe(const std::string& name) {
    if (name.size() <= 4)
        return false;
    return equalNoCase(std::string_view(name).substr(name.size() - 4), ".exe");
}

// argv for the exec calls; built before any fork, so the child only reads it.
class ArgVector {
public:
    ArgVector(const std::string& program, const std::vector<std::string>& arguments) {
        storage_.reserve(arguments.size() + 1);
        storage_.push_back(program);
        storage_.insert(storage_.end(), arguments.begin(), arguments.end());
        for (std::string& text : storage_)
            pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    char* const* get() { return pointers_.data(); }

private:
    std::vector<std::string> storage_;
    std::vector<char*> pointers_;
};

// Keeps a descriptor above the standard handles, so that a dup2 onto 1 or 2
// in the child can never be a no-op on the pipe itself.
int aboveStandardHandles(int fd) {
    if (fd > 2)
        return fd;
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

void closeQuietly(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The pipe is read while the child runs, so its size only decides how often
// the child waits for us; ask for a large one and settle for what we get.
void enlargePipe(int fd) {
    for (int size : {128000, 64000, 32000}) {
        if (::fcntl(fd, F_SETPIPE_SZ, size) >= 0)
            return;
    }
}

int waitForChild(pid_t pid, int& status) {
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int exitCode(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

// Reads what is left without waiting: the child has ended, and whatever
// still holds the write end (a program it started in the background) must
// not keep us here.
void drainAvailable(int fd, const std::function<void(std::string_view)>& onOutput, char* buffer,
                    size_t size) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        if (got > 0) {
            onOutput(std::string_view(buffer, static_cast<size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return;
    }
}

// The children of runPiped that have not been reaped yet, for the kill at
// exit. Lock-free slots, as the exit handlers may run while another thread
// is inside runPiped; a child beyond the last slot still has the system's
// kill on its thread's death.
std::atomic<pid_t> runningChildren[64];

void trackChild(pid_t pid) {
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(endRunningChildren); });
    for (std::atomic<pid_t>& slot : runningChildren) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid))
            return;
    }
}

void forgetChild(pid_t pid) {
    for (std::atomic<pid_t>& slot : runningChildren) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0))
            return;
    }
}

// A child that has ended but is not yet reaped is still asked for often
// while its end is awaited without an end notice.
constexpr int endAskStepMs = 10;

enum class ChildState { running, ended, lost };

// Whether the child has ended, without reaping it (its id stays its own).
ChildState childState(pid_t pid, int& error) {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == pid ? ChildState::ended : ChildState::running;
        if (errno != EINTR) {
            error = errno;
            return ChildState::lost;
        }
    }
}

// SIGTERM to the child's whole group, up to childEndGrace for it to end,
// then SIGKILL to what is left of the group. The child is not reaped.
void endChild(pid_t pid, int endNotice) {
    if (::kill(-pid, SIGTERM) != 0)
        ::kill(pid, SIGTERM);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + childEndGrace;
    int ignored = 0;
    while (childState(pid, ignored) == ChildState::running && Clock::now() < deadline) {
        if (endNotice >= 0) {
            pollfd waiting{endNotice, POLLIN, 0};
            ::poll(&waiting, 1, endAskStepMs);
        } else {
            ::poll(nullptr, 0, endAskStepMs);
        }
    }
    // Also whatever it started: a shell's own children keep the pipe and
    // would run on after it.
    if (::kill(-pid, SIGKILL) != 0)
        ::kill(pid, SIGKILL);
}

struct Started {
    pid_t pid = 0;
    int error = 0; // errno of the failed start
};

// A passed handle must be open and above the standard ones: the child gets
// it under its own number, and 0 to 2 are its input, output and error.
int checkPassedHandles(const std::vector<int>& passed) {
    for (int fd : passed)
        if (fd <= 2 || ::fcntl(fd, F_GETFD) < 0)
            return EBADF;
    return 0;
}

// A pipe whose both ends are above the standard handles, close-on-exec;
// errno when it cannot be made.
int makePipeAboveStandardHandles(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return errno;
    ends[0] = aboveStandardHandles(ends[0]);
    ends[1] = aboveStandardHandles(ends[1]);
    if (ends[0] >= 0 && ends[1] >= 0)
        return 0;
    const int error = errno;
    closeQuietly(ends[0]);
    closeQuietly(ends[1]);
    return error;
}

// What the child takes over from the starting thread, all prepared before
// the fork: after it, the child makes async-signal-safe calls only.
struct ChildStart {
    const char* file;
    char* const* args;
    int writeEnd;  // the output pipe, above 2
    int reportEnd; // closed by a successful exec; a failed one writes errno
    const int* passedFirst;
    const int* passedEnd;
    pid_t parent;
};

// A clean signal state whatever this thread blocks or a library ignores (an
// ignored SIGPIPE would survive the exec).
void resetSignals() {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGCHLD, SIGTERM})
        ::sigaction(signal, &defaults, nullptr);
    sigset_t empty;
    sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
}

// Input from /dev/null, output and error into the pipe, and nothing else of
// ours but the passed handles, whatever another thread left open without
// close-on-exec. Returns errno of a failed step.
int setUpChildHandles(const ChildStart& start) {
    const int nullInput = ::open("/dev/null", O_RDONLY);
    if (nullInput < 0)
        return errno;
    if (nullInput != 0) {
        ::dup2(nullInput, 0);
        ::close(nullInput);
    }
    // writeEnd is above 2, so neither dup2 is a no-op that would keep its
    // close-on-exec flag.
    if (::dup2(start.writeEnd, 1) < 0 || ::dup2(start.writeEnd, 2) < 0)
        return errno;
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < 1024; ++fd) // kernels before 5.11
            if (fd != start.reportEnd &&
                std::find(start.passedFirst, start.passedEnd, fd) == start.passedEnd)
                ::close(fd);
    }
    for (const int* fd = start.passedFirst; fd != start.passedEnd; ++fd)
        if (::fcntl(*fd, F_SETFD, 0) != 0)
            return errno;
    return 0;
}

// The child's side of the fork. Only async-signal-safe calls: another thread
// may have held any lock at the fork.
[[noreturn]] void runChild(const ChildStart& start) {
    // The backstop for a program that dies without its exit handlers: the
    // system kills the child when the thread that started it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != start.parent)
        ::_exit(127); // the program is already gone
    ::setpgid(0, 0);
    resetSignals();
    int error = setUpChildHandles(start);
    if (error == 0) {
        ::execve(start.file, start.args, environ);
        error = errno;
    }
    ssize_t ignored = ::write(start.reportEnd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Reads a start's report from its pipe: up to `size` bytes, until the
// writers have closed it (a successful exec closes it). Returns how many came.
size_t readReport(int reportEnd, char* bytes, size_t size) {
    size_t have = 0;
    while (have < size) {
        const ssize_t got = ::read(reportEnd, bytes + have, size - have);
        if (got > 0)
            have += static_cast<size_t>(got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    return have;
}

// The errno a failed exec wrote into the report pipe; 0 once the exec
// closed it (the program runs).
int execError(int reportEnd) {
    int error = 0;
    const size_t have = readReport(reportEnd, reinterpret_cast<char*>(&error), sizeof error);
    return have == sizeof error ? error : 0;
}

// Forks and execs the program with its output and error on `writeEnd` and its
// input from /dev/null, as the leader of a new process group, so that it can
// be ended with all it starts. Returns once the exec has succeeded or failed.
Started startInOwnGroup(const std::string& path, ArgVector& argv, int writeEnd,
                        const std::vector<int>& passed) {
    if (const int error = checkPassedHandles(passed); error != 0)
        return {0, error};
    int report[2];
    if (const int error = makePipeAboveStandardHandles(report); error != 0)
        return {0, error};
    const ChildStart start{path.c_str(), argv.get(),    writeEnd,
                           report[1],    passed.data(), passed.data() + passed.size(),
                           ::getpid()};
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return {0, error};
    }
    if (pid == 0)
        runChild(start);
    ::close(report[1]);
    trackChild(pid);
    const int error = execError(report[0]);
    ::close(report[0]);
    if (error != 0) {
        forgetChild(pid);
        int status = 0;
        waitForChild(pid, status);
        return {0, error};
    }
    return {pid, 0};
}

// Reads what the child prints and watches it until it ends, is stopped,
// stays silent or overruns; what ended the watch goes into `result`.
// Returns the child's state at that moment.
ChildState watchChild(pid_t pid, int& readEnd, int endNotice,
                      const std::function<void(std::string_view chunk)>& onOutput,
                      const ChildWatch& watch, ChildResult& result) {
    // On the heap: the scan calls this deep inside its directory recursion,
    // on a stack of its own size.
    constexpr size_t bufferSize = 65536;
    std::unique_ptr<char[]> block(new char[bufferSize]);
    char* buffer = block.get();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point startedAt = Clock::now();
    Clock::time_point lastOutput = startedAt;
    for (;;) {
        pollfd waiting[2];
        nfds_t count = 0;
        if (readEnd >= 0)
            waiting[count++] = pollfd{readEnd, POLLIN, 0};
        if (endNotice >= 0)
            waiting[count++] = pollfd{endNotice, POLLIN, 0};
        // Without an end notice, a child whose output has ended is most
        // likely ending right now: ask for its end more often then.
        const int step = endNotice < 0 && readEnd < 0 ? endAskStepMs : int(childPollStep.count());
        const int ready = ::poll(waiting, count, step);
        if (ready < 0 && errno != EINTR) {
            result.waitError = errno;
            return ChildState::running;
        }
        if (ready > 0 && readEnd >= 0 && waiting[0].revents != 0) {
            ssize_t got = ::read(readEnd, buffer, bufferSize);
            if (got > 0) {
                lastOutput = Clock::now();
                onOutput(std::string_view(buffer, static_cast<size_t>(got)));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // End of data, or a read error: the child then sees a broken
                // pipe. It may still run; its end is waited for below.
                closeQuietly(readEnd);
            }
        }
        int lostError = 0;
        const ChildState state = childState(pid, lostError);
        if (state == ChildState::ended) {
            if (readEnd >= 0)
                drainAvailable(readEnd, onOutput, buffer, bufferSize);
            return state;
        }
        if (state == ChildState::lost) {
            result.waitError = lostError;
            return state;
        }
        if (watch.stopRequested && watch.stopRequested()) {
            result.stopped = true;
            return state;
        }
        const Clock::time_point now = Clock::now();
        if (now - lastOutput >= watch.silenceLimit) {
            result.silent = true;
            return state;
        }
        if (watch.runLimit.count() > 0 && now - startedAt >= watch.runLimit) {
            result.overran = true;
            return state;
        }
    }
}

// Ends a child that still runs, and reaps it: its exit code goes into `result`.
void endAndReap(pid_t pid, ChildState state, int endNotice, ChildResult& result) {
    if (state == ChildState::running)
        endChild(pid, endNotice);
    if (endNotice >= 0)
        ::close(endNotice);
    // Forgotten before it is reaped: a tracked id is never one the system
    // has handed to another process.
    forgetChild(pid);
    if (state == ChildState::lost)
        return;
    int status = 0;
    const int waitError = waitForChild(pid, status);
    if (result.waitError == 0)
        result.waitError = waitError;
    if (waitError == 0) {
        result.exitStatus = exitCode(status);
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
}

} // namespace

std::string resolveProgram(const std::string& program) {
    std::string found = findProgram(program);
    if (found.empty() && endsWithExe(program))
        found = findProgram(program.substr(0, program.size() - 4));
    return found;
}

ChildResult runPiped(const std::string& program, const std::vector<std::string>& arguments,
                     const std::function<void(std::string_view chunk)>& onOutput,
                     const ChildWatch& watch, const std::vector<int>& passedHandles) {
    ChildResult result;
    int ends[2];
    if (const int error = makePipeAboveStandardHandles(ends); error != 0) {
        result.pipeError = error;
        return result;
    }
    int readEnd = ends[0];
    int writeEnd = ends[1];
    enlargePipe(writeEnd);

    std::string path = resolveProgram(program);
    if (path.empty()) {
        result.startError = ENOENT;
        closeQuietly(readEnd);
        closeQuietly(writeEnd);
        return result;
    }

    ArgVector argv(path, arguments);
    const Started started = startInOwnGroup(path, argv, writeEnd, passedHandles);
    // Only the child may hold the write end, or the pipe never reports its end.
    closeQuietly(writeEnd);
    if (started.error != 0) {
        result.startError = started.error;
        closeQuietly(readEnd);
        return result;
    }
    // Readable once the child has ended (Linux 5.3 on); without it the end
    // is asked for after every wake-up.
    const int endNotice = static_cast<int>(::syscall(SYS_pidfd_open, started.pid, 0));
    const ChildState state = watchChild(started.pid, readEnd, endNotice, onOutput, watch, result);
    closeQuietly(readEnd);
    endAndReap(started.pid, state, endNotice, result);
    return result;
}

void endRunningChildren() {
    for (std::atomic<pid_t>& slot : runningChildren) {
        const pid_t pid = slot.load();
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
        }
    }
}

namespace {

// The detached program itself: reports its pid, then runs with its input
// from /dev/null in the working directory, or reports the errno of what
// failed. Only async-signal-safe calls (the fork may have happened while
// another thread held a lock).
[[noreturn]] void execDetached(char* const* args, const char* directory, int reportEnd) {
    pid_t self = ::getpid();
    ssize_t ignored = ::write(reportEnd, &self, sizeof self);
    int error = 0;
    int nullInput = ::open("/dev/null", O_RDONLY);
    if (nullInput > 0) {
        ::dup2(nullInput, 0);
        ::close(nullInput);
    }
    if (directory != nullptr && ::chdir(directory) != 0) {
        error = errno;
    } else {
        ::execve(args[0], args, environ);
        error = errno;
    }
    ignored = ::write(reportEnd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// The middle process: a session of its own, whose child is the program. It
// ends at once, so the program is nobody's child of ours and leaves no
// zombie; or, when the caller watches the program, it waits for it and ends
// with its status. Async-signal-safe calls only, as in the program's part.
[[noreturn]] void startFromMiddle(char* const* args, const char* directory, int reportEnd,
                                  bool watched) {
    sigset_t empty;
    sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGCHLD, SIG_DFL);
    ::setsid();
    pid_t program = ::fork();
    if (program < 0)
        ::_exit(1);
    if (program == 0)
        execDetached(args, directory, reportEnd);
    if (!watched)
        ::_exit(0);
    // Our copy of the report would hold it open until the program ends.
    ::close(reportEnd);
    int status = 0;
    while (::waitpid(program, &status, 0) != program) {
        if (errno != EINTR)
            ::_exit(0);
    }
    ::_exit(exitCode(status));
}

// The thread that waits for a watched program needs next to no stack.
constexpr std::size_t watchStackBytes = 64 * 1024;

// Starts the program through a middle process; with `ended`, the middle
// stays until the program ends and a thread of ours hands on its status.
int startInSession(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingDirectory, std::function<void(int)> ended) {
    std::string path = resolveProgram(program);
    if (path.empty())
        return 0;
    ArgVector argv(path, arguments);
    const char* directory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
    const bool watched = static_cast<bool>(ended);

    // The program reports its pid, then an errno if its exec fails; a
    // successful exec closes the pipe. One writer keeps the two in order.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return 0;
    pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return 0;
    }
    if (middle == 0) {
        ::close(report[0]);
        startFromMiddle(argv.get(), directory, report[1], watched);
    }
    ::close(report[1]);
    int status = 0;
    if (!watched)
        waitForChild(middle, status); // the middle process ends at once; no zombie stays

    pid_t started = 0;
    int error = 0;
    bool gotPid = false;
    char bytes[sizeof(pid_t) + sizeof(int)];
    const size_t have = readReport(report[0], bytes, sizeof bytes);
    ::close(report[0]);
    if (have >= sizeof(pid_t)) {
        std::memcpy(&started, bytes, sizeof(pid_t));
        gotPid = true;
    }
    if (have == sizeof bytes)
        std::memcpy(&error, bytes + sizeof(pid_t), sizeof(int));
    const bool running = gotPid && error == 0 && started > 0;
    if (watched) {
        auto wait = [middle, ended = std::move(ended), running] {
            int end = 0;
            if (waitForChild(middle, end) == 0 && running)
                ended(exitCode(end));
        };
        if (!running)
            wait(); // a program that did not start ends its middle process at once
        else
            // Without a thread to spare nobody hears the status, and the
            // middle process stays a zombie of ours.
            (void)startThread(wait, watchStackBytes);
    }
    return running ? static_cast<int>(started) : 0;
}

} // namespace

int startDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingDirectory) {
    return startInSession(program, arguments, workingDirectory, {});
}

int startWatched(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory, std::function<void(int exitStatus)> ended) {
    if (!ended)
        return startDetached(program, arguments, workingDirectory);
    return startInSession(program, arguments, workingDirectory, std::move(ended));
}
