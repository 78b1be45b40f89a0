#include "platform/dir_search.h"

#include "platform/ascii.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/host_attributes.h"

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The attribute word: the low byte says which of hidden, system and directory
// an entry may have, the next byte which attributes it must have (the
// must-have bits, 0x0100 read-only up to 0x2000 archived).
constexpr uint32_t excludingBits = attr::hidden | attr::system | attr::directory;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

bool searchMaskMatches(const std::string& mask, const std::string& name) {
    // Greedy match with one backtrack point: the last '*' seen. Linear in
    // practice and never recursive, whatever the mask holds.
    std::size_t m = 0, n = 0;
    std::size_t starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || upperAscii(mask[m]) == upperAscii(name[n]))) {
            ++m;
            ++n;
        } else if (starM != std::string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

bool fileMaskMatches(const std::string& mask, const std::string& name) {
    if (searchMaskMatches(mask, name)) {
        return true;
    }
    const bool endsInDotStar = mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0;
    return endsInDotStar && name.find('.') == std::string::npos &&
           searchMaskMatches(mask.substr(0, mask.size() - 2), name);
}

struct DirSearch::State {
    DIR* dir = nullptr;
    int fd = -1;
    unsigned deviceMajor = 0, deviceMinor = 0; // of the directory searched
    std::string pattern;
    uint32_t allowed = 0;  // attributes an entry may have
    uint32_t required = 0; // attributes it must have
    uid_t user = 0;
    std::string hostDir;  // with a trailing '/'
    std::string hostPath; // reused for the extended attribute of each entry
    // Reading Samba's attributes costs a system call per entry; on a file
    // system without extended attributes we stop asking after the first no.
    bool noExtendedAttributes = false;

    ~State() {
        if (dir) {
            closedir(dir); // closes fd too
        }
    }
};

DirSearch::DirSearch() = default;
DirSearch::~DirSearch() = default;

void DirSearch::close() {
    state_.reset();
}

bool DirSearch::first(const std::string& mask, uint32_t attributeWord, FindRecord& out) {
    close();
    // Split "C:\DIR\*.TXT" or "SUB\*.TXT" into its directory and its pattern.
    std::size_t cut = std::string::npos;
    for (std::size_t i = mask.size(); i > 0; --i) {
        if (isSeparator(mask[i - 1])) {
            cut = i - 1;
            break;
        }
    }
    std::string directory, pattern;
    if (cut != std::string::npos) {
        directory = mask.substr(0, cut + 1);
        pattern = mask.substr(cut + 1);
    } else if (mask.size() >= 2 && mask[1] == ':') {
        directory = mask.substr(0, 2); // "C:*.TXT": the current directory of C:
        pattern = mask.substr(2);
    } else {
        pattern = mask;
    }
    if (pattern.empty()) {
        return false;
    }
    const auto host = directory.empty() ? std::optional<std::string>(currentHostDirectory())
                                        : resolveDrivePath(directory);
    if (!host || host->empty()) {
        return false;
    }

    auto s = std::make_unique<State>();
    // Like the current directory, a searched directory is never reached through
    // a final symbolic link; only a drive's root may be one (the map names it).
    const auto& roots = driveMap().mappings();
    const bool isRoot = std::any_of(roots.begin(), roots.end(),
                                    [&](const DriveMapping& m) { return m.hostRoot == *host; });
    s->fd = open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW));
    if (s->fd < 0) {
        return false;
    }
    struct stat self {};
    if (fstat(s->fd, &self) != 0 || (s->dir = fdopendir(s->fd)) == nullptr) {
        ::close(s->fd);
        return false;
    }
    s->deviceMajor = major(self.st_dev);
    s->deviceMinor = minor(self.st_dev);
    s->pattern = std::move(pattern);
    s->required = (attributeWord >> 8) & 0xFF;
    s->allowed = (attributeWord & 0xFF) | s->required;
    s->user = geteuid();
    s->hostDir = *host;
    if (s->hostDir.back() != '/') {
        s->hostDir += '/';
    }
    state_ = std::move(s);
    if (!next(out)) {
        close();
        return false;
    }
    return true;
}

bool DirSearch::next(FindRecord& out) {
    if (!state_) {
        return false;
    }
    State& s = *state_;
    const bool directoriesWanted = (s.allowed & attr::directory) != 0;
    const bool onlyDirectories = (s.required & attr::directory) != 0;
    while (const dirent* e = readdir(s.dir)) {
        const char* name = e->d_name;
        // "." and ".." are never returned: the walk skips them by name anyway,
        // and at a drive's root ".." would be outside the drive.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        // Decide on the directory entry alone where we can, before any stat.
        switch (e->d_type) {
        case DT_DIR:
            if (!directoriesWanted) {
                continue;
            }
            break;
        case DT_REG:
            if (onlyDirectories) {
                continue;
            }
            break;
        case DT_UNKNOWN:
            break;
        default:
            continue; // links, FIFOs, sockets, devices
        }
        if (std::strchr(name, '\\') != nullptr) {
            continue; // no drive path can name it
        }
        // Matching needs a std::string; out.name is reused so its buffer is too.
        out.name.assign(name);
        if (!fileMaskMatches(s.pattern, out.name)) {
            continue;
        }
        struct statx sx {};
        if (statx(dirfd(s.dir), name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                  STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
            continue; // gone since the listing, or not ours to see
        }
        const bool isDirectory = S_ISDIR(sx.stx_mode);
        if (!isDirectory && !S_ISREG(sx.stx_mode)) {
            continue;
        }
        if (isDirectory &&
            (sx.stx_dev_major != s.deviceMajor || sx.stx_dev_minor != s.deviceMinor)) {
            continue; // a mount point: the other file system is a drive of its own
        }
        uint32_t a = hostAttributes(sx, out.name, s.user);
        if (!s.noExtendedAttributes) {
            s.hostPath.assign(s.hostDir).append(out.name);
            a = withDosAttrib(s.hostPath.c_str(), a, &s.noExtendedAttributes);
        }
        if ((a & excludingBits & ~s.allowed) != 0 || (a & s.required) != s.required) {
            continue;
        }
        out.attributes = a;
        out.size = isDirectory ? 0 : sx.stx_size;
        const FileDates dates = hostFileDates(sx);
        out.creation = dates.creation;
        out.lastAccess = dates.lastAccess;
        out.lastWrite = dates.lastWrite;
        return true;
    }
    return false;
}
