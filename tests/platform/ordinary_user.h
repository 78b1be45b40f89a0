#pragma once
#include <cerrno>
#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `check` in a child process as an ordinary user (nobody), so that
// permission tests mean something when the tests run as root. True when the
// check passed; the child's own failures come back as false.
inline bool runAsOrdinaryUser(const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        if (geteuid() == 0 &&
            (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) {
            _exit(2);
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
