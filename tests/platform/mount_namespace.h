#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `check` in a child process with a private mount namespace, after
// `mountThem` has made its mounts there, so that no mount outlives the test.
// 0: the check passed; 1: it failed; 77: this machine cannot make the mounts.
inline int inOwnMountNamespace(const std::function<bool()>& mountThem,
                               const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid < 0) {
        return 1;
    }
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !mountThem()) {
            _exit(77);
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The two kinds of mount point a walk must not enter: a fresh file system at
// `mountPoint`, and `bindTarget` showing the folder `bindSource` again.
inline bool mountTmpfsAndBind(const std::string& mountPoint, const std::string& bindSource,
                              const std::string& bindTarget) {
    return mount("twinsift-test", mountPoint.c_str(), "tmpfs", 0, "size=64k") == 0 &&
           mount(bindSource.c_str(), bindTarget.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Binds `from` over `onto` in a mount namespace of the calling thread's own,
// which the threads it starts from then on share and which ends with them: a
// test can mount in the midst of a scan, on the scan's thread, and no mount
// outlives it. False where this process may not.
inline bool bindOnThisThread(const std::filesystem::path& from, const std::filesystem::path& onto) {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
}
