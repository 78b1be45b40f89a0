#include "platform/drive_map.h"

#include "platform/ascii.h"
#include "platform/regular_file.h"
#include "platform/text_parts.h"

#include <algorithm>
#include <array>
#include <cerrno>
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

// A line as the notes show it: a long one is cut, at a character's start,
// so that one line of garbage cannot fill a message box.
std::string shownLine(std::string_view line) {
    constexpr std::size_t longest = 60;
    if (line.size() <= longest) {
        return std::string(line);
    }
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(line.substr(0, cut)) + "...";
}

const char* mapFileFault(int error) {
    switch (error) {
    case 0:
        return "Not A Regular File";
    case ENOENT:
        return "A Link To Nothing";
    case EACCES:
    case EPERM:
        return "Access Denied";
    default:
        return "Can Not Be Read";
    }
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of a line of the map, "L: /abs/path" (trimmed, no comment): a
// letter, a colon, blanks and an absolute directory; or nothing, with
// `whyNot` saying why the line maps no drive.
std::optional<std::string> rootOfLine(std::string_view v, std::string& whyNot) {
    // "L: /abs/path": a letter, a colon, blanks, an absolute directory.
    if (v.size() >= 2 && v[1] == ':' && !isLetter(v[0])) {
        whyNot = "Unknown Drive Letter";
        return std::nullopt;
    }
    if (v.size() < 2 || v[1] != ':') {
        whyNot = "Not A Drive Letter And A Colon";
        return std::nullopt;
    }
    if (v.size() == 2) {
        whyNot = "No Folder After The Colon";
        return std::nullopt;
    }
    if (!isBlank(v[2])) {
        whyNot = "No Blank After The Colon";
        return std::nullopt;
    }
    std::string_view rootText = v.substr(3);
    while (!rootText.empty() && isBlank(rootText.front())) {
        rootText.remove_prefix(1);
    }
    if (rootText.front() == '~') {
        whyNot = "\"~\" Is Not Expanded, Write The Whole Path From /";
        return std::nullopt;
    }
    if (rootText.front() != '/') {
        whyNot = "Relative Path, Write The Whole Path From /";
        return std::nullopt;
    }
    if (rootText.find('\0') != std::string_view::npos) {
        whyNot = "A Zero Byte In The Path";
        return std::nullopt;
    }
    auto root = cleanRoot(rootText);
    if (!root) {
        whyNot = "\".\" Or \"..\" In The Path";
    }
    return root;
}

} // namespace

const char* driveFolderFault(int error) {
    switch (error) {
    case ENOENT:
        return "Folder Not Found";
    case ENOTDIR:
        return "Not A Folder";
    case EACCES:
    case EPERM:
        return "Access Denied";
    default:
        return "Folder Can Not Be Opened";
    }
}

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
    int error = 0;
    FileRead read = readRegularFile(path, text, &error);
    struct stat st {};
    if (read == FileRead::missing && lstat(path.c_str(), &st) == 0) {
        read = FileRead::failed; // a link to nothing: the user made a map, and it is not there
    }
    switch (read) {
    case FileRead::ok:
        loadText(text);
        break;
    case FileRead::missing:
        loadDefaults();
        break;
    case FileRead::failed:
        set({});
        note({DriveMapNote::Kind::mapNotRead, 0, path, mapFileFault(error), error});
        break;
    }
    mapFile_ = std::move(path);
}

void DriveMap::loadDefaults() {
    std::string text;
    readRegularFile("/proc/self/mountinfo", text); // on failure: C: alone
    set(defaultMappingsFromMountInfo(text));
}

void DriveMap::loadText(const std::string& text) {
    set({});
    std::vector<int> lineOf; // the line that mapped each drive, for a letter given twice
    std::string_view rest(text);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
        rest.remove_prefix(3); // the byte-order mark some editors write
    }
    int number = 0;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view v = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        number += 1;
        while (!v.empty() && (isBlank(v.back()) || v.back() == '\r')) {
            v.remove_suffix(1);
        }
        while (!v.empty() && isBlank(v.front())) {
            v.remove_prefix(1);
        }
        if (v.empty() || v.front() == '#') {
            continue;
        }
        auto notUsed = [&](std::string reason) {
            note({DriveMapNote::Kind::lineNotUsed, number, shownLine(v), std::move(reason), 0});
        };
        std::string whyNot;
        const auto root = rootOfLine(v, whyNot);
        if (!root) {
            notUsed(std::move(whyNot));
            continue;
        }
        const char letter = upperAscii(v[0]);
        const auto given = std::find_if(mappings_.begin(), mappings_.end(),
                                        [&](const DriveMapping& m) { return m.letter == letter; });
        if (given != mappings_.end()) {
            // The first line for a letter is the one that counts.
            notUsed(std::string(1, letter) + ": Given Twice, Line " +
                    std::to_string(lineOf[std::size_t(given - mappings_.begin())]) + " Counts");
            continue;
        }
        mappings_.push_back({letter, *root});
        lineOf.push_back(number);
        const int fd = open(root->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
        } else {
            const int error = errno;
            note({DriveMapNote::Kind::folderNotOpened, number, shownLine(v),
                  driveFolderFault(error), error});
        }
    }
}

void DriveMap::note(DriveMapNote note) {
    if (notes_.size() < maxNotes) {
        notes_.push_back(std::move(note));
    } else {
        notesLeftOut_ += 1;
    }
}

void DriveMap::set(std::vector<DriveMapping> mappings) {
    for (auto& m : mappings) {
        m.letter = upperAscii(m.letter);
    }
    mappings_ = std::move(mappings);
    notes_.clear();
    notesLeftOut_ = 0;
    mapFile_.clear();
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
