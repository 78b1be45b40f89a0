#include "platform/dir_search.h"

#include "platform/ascii.h"
#include "platform/current_dir.h"
#include "platform/dir_listing.h"
#include "platform/drive_map.h"
#include "platform/host_attributes.h"
#include "platform/unicode_text.h"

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

namespace {

// Greedy match with one backtrack point: the last '*' seen. Linear in
// practice and never recursive, whatever the mask holds. `same` compares a
// mask unit with a name unit without regard to case.
template <class Unit, class Same>
bool wildcardMatches(const Unit* mask, size_t maskSize, const Unit* name, size_t nameSize,
                     Same same) {
    std::size_t m = 0, n = 0;
    std::size_t starM = std::string::npos, starN = 0;
    while (n < nameSize) {
        if (m < maskSize && mask[m] == Unit('*')) {
            starM = m++;
            starN = n;
        } else if (m < maskSize && (mask[m] == Unit('?') || same(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starM != std::string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < maskSize && mask[m] == Unit('*')) {
        ++m;
    }
    return m == maskSize;
}

bool isAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// A valid UTF-8 text as its characters, folded.
std::u32string foldedCharacters(const std::string& text) {
    std::u32string characters;
    characters.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        characters += foldCase(decodeUtf8(text, at));
    }
    return characters;
}

} // namespace

bool searchMaskMatches(const std::string& mask, const std::string& name) {
    if (mask == "*") {
        return true;
    }
    // A name and a mask that are both valid UTF-8 match by characters; any
    // other pair by bytes, ASCII letters folded.
    if ((!isAscii(mask) || !isAscii(name)) && isValidUtf8(mask) && isValidUtf8(name)) {
        const std::u32string m = foldedCharacters(mask);
        const std::u32string n = foldedCharacters(name);
        return wildcardMatches(m.data(), m.size(), n.data(), n.size(),
                               [](char32_t a, char32_t b) { return a == b; });
    }
    return wildcardMatches(mask.data(), mask.size(), name.data(), name.size(),
                           [](char a, char b) { return upperAscii(a) == upperAscii(b); });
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
    // A search of a directory read before: its entries, and the next one's
    // place; entries are then looked up through `fd`, which the listing's
    // handle owns.
    const DirListing* listing = nullptr;
    size_t listingAt = 0;
    size_t listingEnd = 0;
    // The directory's own mount (statx's mount id) and device: an entry on
    // another one is a mount point.
    uint64_t mountId = 0;
    unsigned deviceMajor = 0, deviceMinor = 0;
    std::string pattern;
    uint32_t allowed = 0;  // attributes an entry may have
    uint32_t required = 0; // attributes it must have
    uid_t user = 0;
    // Reading Samba's attributes costs a system call per entry: we ask only
    // where they can change the filter or what the caller reads, and on a
    // file system without extended attributes we stop after the first no.
    bool dosAttributesWanted = true;
    bool noExtendedAttributes = false;
    uint32_t datesWanted = founddate::all;

    ~State() {
        if (listing) {
            return; // nothing of its own to close
        }
        if (dir) {
            closedir(dir); // closes fd too
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
};

namespace {

// What a search finds: the pattern and the attribute word.
void setRules(DirSearch::State& s, std::string pattern, uint32_t attributeWord,
              uint32_t attributesRead, uid_t user) {
    s.pattern = std::move(pattern);
    s.required = (attributeWord >> 8) & 0xFF;
    s.allowed = (attributeWord & 0xFF) | s.required;
    s.user = user;
    const uint32_t filtered = (excludingBits & ~s.allowed) | s.required;
    s.dosAttributesWanted = ((filtered | attributesRead) & dosAttributeBits) != 0;
}

// Takes over an open directory descriptor for a search; false when it cannot.
bool startOn(DirSearch::State& s, int fd, std::string pattern, uint32_t attributeWord,
             uint32_t attributesRead = ~uint32_t(0)) {
    s.fd = fd;
    struct statx self {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_MNT_ID, &self) != 0 ||
        (s.dir = fdopendir(fd)) == nullptr) {
        return false;
    }
    s.mountId = (self.stx_mask & STATX_MNT_ID) != 0 ? self.stx_mnt_id : 0;
    s.deviceMajor = self.stx_dev_major;
    s.deviceMinor = self.stx_dev_minor;
    setRules(s, std::move(pattern), attributeWord, attributesRead, geteuid());
    return true;
}

} // namespace

DirSearch::DirSearch() = default;
DirSearch::~DirSearch() = default;

void DirSearch::close() {
    state_.reset();
}

bool DirSearch::begin(std::unique_ptr<State> state, FindRecord& out) {
    state_ = std::move(state);
    if (!next(out)) {
        close();
        return false;
    }
    return true;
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
    const int fd =
        open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW));
    if (fd < 0 || !startOn(*s, fd, std::move(pattern), attributeWord)) {
        return false;
    }
    return begin(std::move(s), out);
}

bool DirSearch::first(const DirHandle& directory, const std::string& pattern,
                      uint32_t attributeWord, FindRecord& out, uint32_t attributesRead,
                      uint32_t datesRead) {
    close();
    error_ = 0;
    if (!directory.valid() || pattern.empty()) {
        return false;
    }
    auto s = std::make_unique<State>();
    // A description of its own, not a duplicate of the handle's: a search's
    // place in the directory is then its own, whoever else reads the same
    // directory meanwhile.
    const int fd = openat(directory.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || !startOn(*s, fd, pattern, attributeWord, attributesRead)) {
        error_ = errno;
        return false;
    }
    s->datesWanted = datesRead;
    return begin(std::move(s), out);
}

bool DirSearch::first(const DirListing& listing, const std::string& pattern, uint32_t attributeWord,
                      FindRecord& out, uint32_t attributesRead, uint32_t datesRead, size_t from,
                      size_t to) {
    close();
    error_ = 0;
    if (listing.fd() < 0 || pattern.empty()) {
        return false;
    }
    auto s = std::make_unique<State>();
    s->listing = &listing;
    s->listingAt = from;
    s->listingEnd = std::min(to, listing.end());
    s->fd = listing.fd();
    s->mountId = listing.mountId();
    s->deviceMajor = listing.deviceMajor();
    s->deviceMinor = listing.deviceMinor();
    setRules(*s, pattern, attributeWord, attributesRead, listing.user());
    s->datesWanted = datesRead;
    return begin(std::move(s), out);
}

namespace {
// The next entry of the directory, from the listing or from the file system.
bool nextEntry(DirSearch::State& s, const char*& name, unsigned char& type) {
    if (s.listing) {
        DirListing::Entry entry;
        if (s.listingAt >= s.listingEnd || !s.listing->entryAt(s.listingAt, entry)) {
            return false;
        }
        name = entry.name;
        type = entry.type;
        return true;
    }
    const dirent* e = readdir(s.dir);
    if (e == nullptr) {
        return false;
    }
    name = e->d_name;
    type = e->d_type;
    return true;
}

// The mount id where the kernel gives one, the mount-root attribute, and the
// device number as the last resort (a bind mount of the same file system
// shares it).
bool isMountPoint(const DirSearch::State& s, const struct statx& sx) {
    if ((sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
        (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
        return true;
    }
    if (s.mountId != 0 && (sx.stx_mask & STATX_MNT_ID) != 0) {
        return sx.stx_mnt_id != s.mountId;
    }
    return sx.stx_dev_major != s.deviceMajor || sx.stx_dev_minor != s.deviceMinor;
}
} // namespace

bool DirSearch::next(FindRecord& out) {
    if (!state_) {
        return false;
    }
    State& s = *state_;
    const bool directoriesWanted = (s.allowed & attr::directory) != 0;
    const bool onlyDirectories = (s.required & attr::directory) != 0;
    const int directoryFd = s.listing ? s.fd : dirfd(s.dir);
    const char* name = nullptr;
    unsigned char type = DT_UNKNOWN;
    while (nextEntry(s, name, type)) {
        // "." and ".." are never returned: the walk skips them by name anyway,
        // and at a drive's root ".." would be outside the drive.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        // Decide on the directory entry alone where we can, before any stat.
        switch (type) {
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
        // No drive path, or no line of the list, can name it: a backslash
        // separates names, a line end ends the line, and the first "->" of
        // a line parts an archive from its member.
        if (std::strpbrk(name, "\\\n\r") != nullptr || std::strstr(name, "->") != nullptr) {
            continue;
        }
        // Matching needs a std::string; out.name is reused so its buffer is too.
        out.name.assign(name);
        if (!fileMaskMatches(s.pattern, out.name)) {
            continue;
        }
        struct statx sx {};
        if (statx(directoryFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                  STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID, &sx) != 0) {
            continue; // gone since the listing, or not ours to see
        }
        const bool isDirectory = S_ISDIR(sx.stx_mode);
        if (!isDirectory && !S_ISREG(sx.stx_mode)) {
            continue;
        }
        if (isDirectory && isMountPoint(s, sx)) {
            continue; // another file system is a drive of its own; a bind mount is no new tree
        }
        uint32_t a = hostAttributes(sx, out.name, s.user);
        if (s.dosAttributesWanted && !s.noExtendedAttributes) {
            a = withDosAttribAt(directoryFd, name, a, &s.noExtendedAttributes);
        }
        if ((a & excludingBits & ~s.allowed) != 0 || (a & s.required) != s.required) {
            continue;
        }
        out.attributes = a;
        out.identity = {makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
        out.size = isDirectory ? 0 : sx.stx_size;
        out.stamp = isDirectory ? 0 : factsOf(sx).digest();
        out.creation = (s.datesWanted & founddate::creation) != 0 && (sx.stx_mask & STATX_BTIME)
                           ? toFileDateTime(std::time_t(sx.stx_btime.tv_sec))
                           : FileDateTime{};
        out.lastAccess = (s.datesWanted & founddate::lastAccess) != 0
                             ? toFileDateTime(std::time_t(sx.stx_atime.tv_sec))
                             : FileDateTime{};
        out.lastWrite = (s.datesWanted & founddate::lastWrite) != 0
                            ? toFileDateTime(std::time_t(sx.stx_mtime.tv_sec))
                            : FileDateTime{};
        return true;
    }
    return false;
}
