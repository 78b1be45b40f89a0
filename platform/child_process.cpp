#include "platform/child_process.h"

#include "platform/ascii.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

} // namespace

std::string resolveProgram(const std::string& program) {
    std::string found = findProgram(program);
    if (found.empty() && endsWithExe(program))
        found = findProgram(program.substr(0, program.size() - 4));
    return found;
}

ChildResult runPiped(const std::string& program, const std::vector<std::string>& arguments,
                     const std::function<void(std::string_view chunk)>& onOutput) {
    ChildResult result;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        result.pipeError = errno;
        return result;
    }
    int readEnd = aboveStandardHandles(ends[0]);
    if (readEnd < 0) {
        result.pipeError = errno;
        ::close(ends[1]);
        return result;
    }
    int writeEnd = aboveStandardHandles(ends[1]);
    if (writeEnd < 0) {
        result.pipeError = errno;
        ::close(readEnd);
        return result;
    }
    enlargePipe(writeEnd);

    std::string path = resolveProgram(program);
    if (path.empty()) {
        result.startError = ENOENT;
        closeQuietly(readEnd);
        closeQuietly(writeEnd);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, writeEnd, 1);
    ::posix_spawn_file_actions_adddup2(&actions, writeEnd, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing else of ours reaches the child, whatever another thread left open.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // The child starts with a clean signal state whatever this thread blocks
    // or a library ignores (an ignored SIGPIPE would survive the exec).
    sigset_t empty, defaults;
    sigemptyset(&empty);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGCHLD);
    ::posix_spawnattr_setsigmask(&attributes, &empty);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    ArgVector argv(path, arguments);
    pid_t pid = 0;
    int spawnError = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.get(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    // Only the child may hold the write end, or the pipe never reports its end.
    closeQuietly(writeEnd);
    if (spawnError != 0) {
        result.startError = spawnError;
        closeQuietly(readEnd);
        return result;
    }

    // On the heap: the scan calls this deep inside its directory recursion,
    // on a stack of its own size.
    constexpr size_t bufferSize = 65536;
    std::unique_ptr<char[]> block(new char[bufferSize]);
    char* buffer = block.get();
    bool childEnded = false;
    int status = 0;
    for (;;) {
        pollfd waiting{readEnd, POLLIN, 0};
        int ready = ::poll(&waiting, 1, 50);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0) {
            pid_t ended = ::waitpid(pid, &status, WNOHANG);
            if (ended == pid) {
                childEnded = true;
                drainAvailable(readEnd, onOutput, buffer, bufferSize);
                break;
            }
            if (ended < 0 && errno != EINTR) {
                result.waitError = errno;
                childEnded = true;
                break;
            }
            continue;
        }
        ssize_t got = ::read(readEnd, buffer, bufferSize);
        if (got > 0) {
            onOutput(std::string_view(buffer, static_cast<size_t>(got)));
            continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        break; // end of data, or a read error: the child then sees a broken pipe
    }
    closeQuietly(readEnd);
    if (!childEnded)
        result.waitError = waitForChild(pid, status);
    if (result.waitError == 0)
        result.exitStatus = exitCode(status);
    return result;
}

int startDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingDirectory) {
    std::string path = resolveProgram(program);
    if (path.empty())
        return 0;
    ArgVector argv(path, arguments);
    const char* directory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();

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
        // Only async-signal-safe calls from here on.
        ::close(report[0]);
        sigset_t empty;
        sigemptyset(&empty);
        ::sigprocmask(SIG_SETMASK, &empty, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGCHLD, SIG_DFL);
        ::setsid();
        pid_t program = ::fork();
        if (program < 0)
            ::_exit(1);
        if (program == 0) {
            pid_t self = ::getpid();
            ssize_t ignored = ::write(report[1], &self, sizeof self);
            int error = 0;
            int nullInput = ::open("/dev/null", O_RDONLY);
            if (nullInput > 0) {
                ::dup2(nullInput, 0);
                ::close(nullInput);
            }
            if (directory != nullptr && ::chdir(directory) != 0) {
                error = errno;
            } else {
                ::execve(argv.get()[0], argv.get(), environ);
                error = errno;
            }
            ignored = ::write(report[1], &error, sizeof error);
            (void)ignored;
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    waitForChild(middle, status); // the middle process ends at once; no zombie stays

    pid_t started = 0;
    int error = 0;
    bool gotPid = false;
    size_t have = 0;
    char bytes[sizeof(pid_t) + sizeof(int)];
    for (;;) {
        ssize_t got = ::read(report[0], bytes + have, sizeof bytes - have);
        if (got > 0) {
            have += static_cast<size_t>(got);
            if (have == sizeof bytes)
                break;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(report[0]);
    if (have >= sizeof(pid_t)) {
        std::memcpy(&started, bytes, sizeof(pid_t));
        gotPid = true;
    }
    if (have == sizeof bytes)
        std::memcpy(&error, bytes + sizeof(pid_t), sizeof(int));
    if (!gotPid || error != 0 || started <= 0)
        return 0;
    return static_cast<int>(started);
}
