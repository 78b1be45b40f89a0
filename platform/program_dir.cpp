#include "platform/program_dir.h"

#include <cstdlib>

#include <limits.h>
#include <unistd.h>

namespace {

std::string& executableDirectoryForTests() {
    static std::string directory;
    return directory;
}

} // namespace

std::string programDirectoryPath() {
    if (const char* home = std::getenv("TWINSIFT_HOME"); home != nullptr && *home != '\0') {
        std::string dir(home);
        if (dir.back() != '/') {
            dir += '/';
        }
        return dir;
    }
    return executableDirectoryPath();
}

std::string executableDirectoryPath() {
    if (!executableDirectoryForTests().empty()) {
        return executableDirectoryForTests();
    }
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return "./";
    }
    std::string exe(buffer, std::size_t(n));
    const auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void setExecutableDirectoryForTests(const std::string& directory) {
    executableDirectoryForTests() = directory;
}
