#include "platform/drive_map.h"

#include "platform/ascii.h"
#include "platform/regular_file.h"
#include "platform/text_parts.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Disk file systems that count as local drives when there is no map file.
// clang-format off
constexpr std::array<std::string_view, 17> diskFileSystems = {
    "ext2",  "ext3",  "ext4",  "xfs",   "btrfs",    "jfs",     "reiserfs", "zfs",  "f2fs",
    "vfat",  "msdos", "exfat", "ntfs",  "ntfs3",    "hfsplus", "udf",      "iso9660",
};
// Mount points below these are the system's own, never a user's drive.
constexpr std::array<std::string_view, 4> systemTrees = {
    "/proc", "/sys", "/dev", "/run",
};
// clang-format on

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isSlash(char c) {
    return c == '/';
}

bool isSpace(char c) {
    return c == ' ';
}

bool isLetter(char c) {
    c = upperAscii(c);
    return c >= 'A' && c <= 'Z';
}

// True when `path` is `root` or lies below it ("/home" holds "/home/x", not "/homer").
bool holds(const std::string& root, const std::string& path) {
    if (root == "/") {
        return !path.empty() && path.front() == '/';
    }
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

// An absolute host directory in our stored form: no repeated or trailing
// slashes. Nothing when it is relative or climbs with "." or "..".
std::optional<std::string> cleanRoot(std::string_view text) {
    if (text.empty() || text.front() != '/') {
        return std::nullopt;
    }
    std::string out;
    const bool plain = forEachPart(text, isSlash, [&](std::string_view part) {
        if (part == "." || part == "..") {
            return false;
        }
        out += '/';
        out += part;
        return true;
    });
    if (!plain) {
        return std::nullopt;
    }
    return out.empty() ? std::string("/") : out;
}

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
std::string unescapeMountField(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<std::string_view> splitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    forEachPart(line, isSpace, [&](std::string_view field) {
        fields.push_back(field);
        return true;
    });
    return fields;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::vector<DriveMapping> defaultMappingsFromMountInfo(const std::string& mountInfo) {
    std::vector<DriveMapping> out{{'C', "/"}};
    std::vector<std::string> seen; // device and root of every mount taken, against bind duplicates
    std::istringstream in(mountInfo);
    std::string line;
    while (std::getline(in, line) && out.size() < 24) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const auto fields = splitBlanks(line);
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 3) {
            continue;
        }
        const std::string_view fsType = dash[1];
        const std::string_view source = dash[2];
        if (source.substr(0, 5) != "/dev/" ||
            std::find(diskFileSystems.begin(), diskFileSystems.end(), fsType) ==
                diskFileSystems.end()) {
            continue;
        }
        const auto mountPoint = cleanRoot(unescapeMountField(fields[4]));
        if (!mountPoint) {
            continue;
        }
        std::string identity = std::string(fields[2]) + ' ' + unescapeMountField(fields[3]);
        if (*mountPoint == "/") {
            seen.push_back(std::move(identity)); // C: already; a bind of it is no new drive
            continue;
        }
        if (std::any_of(systemTrees.begin(), systemTrees.end(),
                        [&](std::string_view t) { return holds(std::string(t), *mountPoint); })) {
            continue;
        }
        if (std::find(seen.begin(), seen.end(), identity) != seen.end()) {
            continue;
        }
        // Containers bind single files (/etc/hosts) from disk file systems.
        if (!isDirectory(*mountPoint)) {
            continue;
        }
        seen.push_back(std::move(identity));
        out.push_back({char('C' + out.size()), *mountPoint});
    }
    return out;
}

void DriveMap::load(const std::string& programDir) {
    std::string path = programDir;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += "Drives.Map";
    std::string text;
    switch (readRegularFile(path, text)) {
    case FileRead::ok:
        loadText(text);
        break;
    case FileRead::missing:
    case FileRead::failed: // unreadable, or not a file: as if there were none
        loadDefaults();
        break;
    }
}

void DriveMap::loadDefaults() {
    std::string text;
    readRegularFile("/proc/self/mountinfo", text); // on failure: C: alone
    set(defaultMappingsFromMountInfo(text));
}

void DriveMap::loadText(const std::string& text) {
    std::vector<DriveMapping> mappings;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string_view v(line);
        while (!v.empty() && (isBlank(v.back()) || v.back() == '\r')) {
            v.remove_suffix(1);
        }
        while (!v.empty() && isBlank(v.front())) {
            v.remove_prefix(1);
        }
        if (v.empty() || v.front() == '#') {
            continue;
        }
        // "L: /abs/path": a letter, a colon, blanks, an absolute directory.
        if (v.size() < 4 || !isLetter(v[0]) || v[1] != ':' || !isBlank(v[2])) {
            continue;
        }
        std::string_view rootText = v.substr(3);
        while (!rootText.empty() && isBlank(rootText.front())) {
            rootText.remove_prefix(1);
        }
        const auto root = cleanRoot(rootText);
        const char letter = upperAscii(v[0]);
        if (!root || std::any_of(mappings.begin(), mappings.end(),
                                 [&](const DriveMapping& m) { return m.letter == letter; })) {
            continue; // the first line for a letter is the one that counts
        }
        mappings.push_back({letter, *root});
    }
    set(std::move(mappings));
}

void DriveMap::set(std::vector<DriveMapping> mappings) {
    for (auto& m : mappings) {
        m.letter = upperAscii(m.letter);
    }
    mappings_ = std::move(mappings);
}

std::optional<std::string> DriveMap::hostRoot(char letter) const {
    letter = upperAscii(letter);
    for (const auto& m : mappings_) {
        if (m.letter == letter) {
            return m.hostRoot;
        }
    }
    return std::nullopt;
}

bool DriveMap::driveAnswers(char letter) const {
    const auto root = hostRoot(letter);
    if (!root) {
        return false;
    }
    const int fd = open(root->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

std::optional<std::string> DriveMap::toHostPath(const std::string& drivePath) const {
    if (drivePath.size() < 2 || !isLetter(drivePath[0]) || drivePath[1] != ':') {
        return std::nullopt;
    }
    auto root = hostRoot(drivePath[0]);
    if (!root) {
        return std::nullopt;
    }
    std::string out = *root;
    const std::string_view rest = std::string_view(drivePath).substr(2);
    const bool plain = forEachPart(rest, isSeparator, [&](std::string_view part) {
        // Both climb out of what the text names; ".." could leave the drive.
        if (part == "." || part == ".." || part.find('\0') != std::string_view::npos) {
            return false;
        }
        if (out.back() != '/') {
            out += '/';
        }
        out += part;
        return true;
    });
    if (!plain) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> DriveMap::toDrivePath(const std::string& hostPath) const {
    const auto clean = cleanRoot(hostPath);
    if (!clean || hostPath.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    const DriveMapping* best = nullptr;
    for (const auto& m : mappings_) {
        if (holds(m.hostRoot, *clean) && (!best || m.hostRoot.size() > best->hostRoot.size())) {
            best = &m;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    std::string out{best->letter, ':', '\\'};
    std::string_view rest =
        std::string_view(*clean).substr(best->hostRoot == "/" ? 1 : best->hostRoot.size());
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    for (char c : rest) {
        out += c == '/' ? '\\' : c;
    }
    return out;
}

DriveMap& driveMap() {
    static DriveMap map;
    return map;
}
