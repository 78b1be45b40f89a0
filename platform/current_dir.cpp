#include "platform/current_dir.h"

#include "platform/ascii.h"
#include "platform/drive_map.h"
#include "platform/text_parts.h"

#include <array>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int driveC = 3;

// Every drive keeps its own current directory; a drive is
// entered where it was left. Each is held as its names below the root, joined
// by backslashes ("DIR\SUB", empty at the root).
struct CurrentDirs {
    std::mutex mutex;
    int drive = driveC;
    std::array<std::string, 26> below;
};

CurrentDirs& state() {
    static CurrentDirs s;
    return s;
}

char letterOf(int drive) {
    return char('A' + drive - 1);
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

struct Target {
    int drive = 0;
    std::string below;
};

// Resolves a path against the per-drive state (the caller holds the mutex).
std::optional<Target> resolve(const CurrentDirs& s, const std::string& path) {
    Target t{s.drive, {}};
    std::string_view rest(path);
    if (rest.size() >= 2 && rest[1] == ':') {
        const char c = upperAscii(rest[0]);
        if (c < 'A' || c > 'Z') {
            return std::nullopt;
        }
        t.drive = c - 'A' + 1;
        rest.remove_prefix(2);
    }
    std::vector<std::string_view> names;
    const auto keep = [&](std::string_view name) {
        names.push_back(name);
        return true;
    };
    if (rest.empty() || !isSeparator(rest.front())) {
        forEachPart(s.below[std::size_t(t.drive - 1)], isSeparator, keep);
    }
    const bool resolved = forEachPart(rest, isSeparator, [&](std::string_view name) {
        if (name == ".") {
            return true;
        }
        if (name == "..") {
            // ".." at a root is refused rather than staying there, so a caller learns it
            // asked to climb out of the drive.
            if (names.empty()) {
                return false;
            }
            names.pop_back();
            return true;
        }
        return name.find('\0') == std::string_view::npos && keep(name);
    });
    if (!resolved) {
        return std::nullopt;
    }
    for (const auto& n : names) {
        if (!t.below.empty()) {
            t.below += '\\';
        }
        t.below += n;
    }
    return t;
}

std::optional<std::string> hostPathOf(const Target& t) {
    return driveMap().toHostPath(std::string{letterOf(t.drive), ':', '\\'} + t.below);
}

// A directory we can list: open for reading succeeds. A final symbolic link is
// not entered (the search never returns links, and a typed path should not
// reach around that); a drive root may itself be a link in the map.
bool isReadableDirectory(const std::string& hostPath, bool isRoot) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
    const int fd = open(hostPath.c_str(), flags);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

} // namespace

bool setDefaultDisk(int driveNumber) {
    if (driveNumber < 1 || driveNumber > 26) {
        return false;
    }
    if (!driveMap().driveAnswers(letterOf(driveNumber))) {
        return false;
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.drive = driveNumber;
    return true;
}

int defaultDisk() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.drive;
}

bool setCurrentDir(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto target = resolve(s, path);
    if (!target) {
        return false;
    }
    const auto host = hostPathOf(*target);
    if (!host || !isReadableDirectory(*host, target->below.empty())) {
        return false;
    }
    s.below[std::size_t(target->drive - 1)] = target->below;
    return true;
}

std::string currentDirectory() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return std::string{letterOf(s.drive), ':', '\\'} + s.below[std::size_t(s.drive - 1)];
}

std::string currentHostDirectory() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return hostPathOf(Target{s.drive, s.below[std::size_t(s.drive - 1)]}).value_or(std::string());
}

std::optional<std::string> resolveDrivePath(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto target = resolve(s, path);
    if (!target) {
        return std::nullopt;
    }
    return hostPathOf(*target);
}

void resetCurrentDirectories() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.drive = driveC;
    for (auto& b : s.below) {
        b.clear();
    }
}
