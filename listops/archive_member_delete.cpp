#include "listops/archive_member_delete.h"

#include "listops/delete_refusal.h"

#include "engine/list/entry_line.h"
#include "engine/messages/error_log.h"
#include "engine/text/text_helpers.h"
#include "engine/zip/zip_delete.h"
#include "engine/zip/zip_lister.h"
#include "engine/zip/zip_listing.h"
#include "platform/ascii.h"
#include "platform/child_process.h"
#include "platform/drive_entry.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The zip program's output that the log keeps (and the session reads).
constexpr std::size_t zipOutputLength = 511;

constexpr const char* memberStillThere = "Zip: Member Still In Archive";
constexpr const char* memberUnchecked = "Zip: Delete Not Confirmed By The Listing";
constexpr const char* noWorkFolder = "Zip: No Work Folder Beside The Archive";
constexpr const char* notPutInPlace = "Zip: New Archive Not Put In Place";

// The names the zip program is given inside the work folder.
constexpr const char* inputName = "in.zip";
constexpr const char* outputName = "out.zip";

// How the child names a descriptor we hand it: its own /proc entry, which
// the kernel resolves to the file or folder itself, never by a path.
std::string handlePath(int fd, const char* name = nullptr) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (name != nullptr)
        path.append("/").append(name);
    return path;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool endsWithZip(const std::string& name) {
    return name.size() > 4 && equalNoCase(std::string_view(name).substr(name.size() - 4), ".ZIP");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A folder of ours beside the archive, where the zip program writes the new
// archive: on the archive's own file system, so that the new one takes the
// old one's place in one rename, and private (mode 0700), so that nobody
// else can put anything in the zip program's way there. Hidden, so a scan
// never enters it; emptied and removed when done.
class WorkFolder {
public:
    explicit WorkFolder(const DirHandle& parent) : parent_(parent) {
        std::random_device random;
        for (int attempt = 0; attempt < 16; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, ".twinsift-%08x", unsigned(random()));
            if (::mkdirat(parent.fd(), name, 0700) == 0) {
                name_ = name;
                break;
            }
            if (errno != EEXIST) {
                error_ = errno;
                return;
            }
        }
        if (name_.empty()) {
            error_ = EEXIST;
            return;
        }
        handle_ = DirHandle(
            ::openat(parent.fd(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // Only the folder just made: ours, and nobody else's to enter.
        if (!handle_.valid() || ::fstat(handle_.fd(), &identity_) != 0 ||
            identity_.st_uid != ::geteuid() || (identity_.st_mode & 077) != 0) {
            error_ = handle_.valid() ? EEXIST : errno;
            handle_ = DirHandle();
        }
    }
    ~WorkFolder() {
        if (handle_.valid()) {
            // What a zip program that was ended left behind, and our own two names.
            const int listing = ::fcntl(handle_.fd(), F_DUPFD_CLOEXEC, 3);
            if (DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
                while (const dirent* entry = ::readdir(dir))
                    if (entry->d_name[0] != '.' ||
                        (entry->d_name[1] != '\0' && std::string_view(entry->d_name) != ".."))
                        ::unlinkat(handle_.fd(), entry->d_name, 0);
                ::closedir(dir);
            } else if (listing >= 0) {
                ::close(listing);
            }
        }
        // Removed by its name only while the name is still our folder.
        struct stat now {};
        if (!name_.empty() &&
            ::fstatat(parent_.fd(), name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(now.st_mode) && handle_.valid() && sameFile(now, identity_))
            ::unlinkat(parent_.fd(), name_.c_str(), AT_REMOVEDIR);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool valid() const { return handle_.valid(); }
    int fd() const { return handle_.fd(); }
    int error() const { return error_; }

private:
    const DirHandle& parent_;
    std::string name_;
    DirHandle handle_;
    struct stat identity_ {};
    int error_ = 0;
};

enum class MemberState { gone, present, unknown };

// Whether the member is in the new archive, by the unzip program's listing
// (the one the scan used).
MemberState memberStateIn(int folderFd, const std::string& archivePath, const std::string& member,
                          const MemberDeleteSettings& settings) {
    bool present = false;
    UnzipListingParser parser(settings.unzipNameColumn, [&](const UnzipMember& listed) {
        if (listed.name == member)
            present = true;
    });
    const ChildResult result =
        runPiped(settings.unzipProgram, unzipListArguments(handlePath(folderFd, outputName)),
                 [&](std::string_view chunk) { parser.feed(chunk); }, {}, {folderFd});
    parser.endOfData();
    // Exit status 1 is the lister's warning with the listing complete.
    if (result.pipeError != 0 || result.startError != 0 || result.waitError != 0 || result.silent ||
        result.exitStatus > 1) {
        const long code = result.pipeError    ? result.pipeError
                          : result.startError ? result.startError
                          : result.waitError  ? result.waitError
                                              : result.exitStatus;
        logError(memberUnchecked, settings.unzipProgram, "-v \"" + archivePath + "\"", code);
        return MemberState::unknown;
    }
    return present ? MemberState::present : MemberState::gone;
}

bool failedByItsOutput(const std::string& output) {
    return output.find("error") != std::string::npos || output.find("warning") != std::string::npos;
}

// The archive as it was checked: its folder held by handle, its name there,
// its status, and our descriptor of that very file.
struct CheckedArchive {
    DriveEntry entry;
    struct stat status {};
    Descriptor input{-1};
};

// Reaches the archive as the walk reaches a file, and only what the scan
// lists members of: a regular .ZIP file, and a member name.
DeleteRefusal checkArchive(const std::string& archivePath, const std::string& member,
                           CheckedArchive& archive) {
    if (const DeleteRefusal refused = reachDriveEntry(archivePath, archive.entry);
        refused.refused())
        return refused;
    if (member.empty() || !endsWithZip(archive.entry.name))
        return {refusal::notArchive, 0};
    if (const DeleteRefusal refused = checkRegularFile(archive.entry, archive.status);
        refused.refused())
        return refused;
    const int folder = archive.entry.folder.fd();
    const char* name = archive.entry.name.c_str();
    archive.input.reset(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    if (archive.input.fd() < 0)
        return {refusal::archiveChanged, errno};
    if (::fstat(archive.input.fd(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !sameFile(opened, archive.status))
        return {refusal::archiveChanged, 0};
    return {};
}

// Runs the zip program on the checked archive, writing the new one into the
// work folder. False when it failed or wrote no archive without the member
// (the error log says which); `result` takes its output.
bool writeArchiveWithout(const CheckedArchive& archive, const WorkFolder& work,
                         const std::string& archivePath, const std::string& member,
                         const MemberDeleteSettings& settings, MemberDeleteResult& result) {
    const std::string& program = settings.zipProgram;
    if (::symlinkat(handlePath(archive.input.fd()).c_str(), work.fd(), inputName) != 0) {
        logError(noWorkFolder, program, result.argumentText, errno);
        return false;
    }
    const ZipCommand command = zipDeleteCommand(
        archivePath, member, handlePath(work.fd(), inputName), handlePath(work.fd(), outputName));
    ChildWatch watch;
    watch.runLimit = settings.runLimit;
    ZipRun run = runZipSession(program, command.arguments, command.argumentText, zipOutputLength,
                               watch, {archive.input.fd(), work.fd()});
    // No session (no program, no pipe, no end): the error log already says why.
    if (!run.ran)
        return false;
    result.output = std::move(run.output);
    trimRight(result.output);
    if (failedByItsOutput(result.output)) {
        std::string message = program + " " + result.argumentText + "\n" + result.output + "\n";
        for (char& c : message)
            if (c == '\r')
                c = ' ';
        logError(message, program, result.argumentText, 0);
        return false;
    }
    return true;
}

// Gives the new archive the old one's place: with its permissions, on the
// disk first, by one rename into the folder held, and only while the name
// there still holds the archive that was checked.
DeleteRefusal putInPlace(const CheckedArchive& archive, const WorkFolder& work, int written) {
    ::fchmod(written, archive.status.st_mode & 07777);
    if (::fsync(written) != 0)
        return {notPutInPlace, errno};
    const int folder = archive.entry.folder.fd();
    const char* name = archive.entry.name.c_str();
    struct stat now {};
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(now.st_mode) ||
        !sameFile(now, archive.status))
        return {refusal::archiveChanged, 0};
    if (::renameat(work.fd(), outputName, folder, name) != 0)
        return {notPutInPlace, errno};
    return {};
}

} // namespace

ListedMember listedMember(const EntryLine& line) {
    ListedMember member;
    if (!line.isMember())
        return member;
    member.archivePath = std::string(line.archive);
    member.name = std::string(line.member);
    member.size = line.size;
    return member;
}

MemberDeleteResult deleteArchiveMember(const ListedMember& listed,
                                       const MemberDeleteSettings& settings) {
    const std::string& archivePath = listed.archivePath;
    const std::string& member = listed.name;
    MemberDeleteResult result;
    result.argumentText = zipDeleteCommand(archivePath, member, {}, {}).argumentText;
    auto refuse = [&](const DeleteRefusal& refused) {
        logError(refused.reason, settings.zipProgram, result.argumentText, refused.code);
        return result;
    };
    CheckedArchive archive;
    if (const DeleteRefusal refused = checkArchive(archivePath, member, archive); refused.refused())
        return refuse(refused);
    const WorkFolder work(archive.entry.folder);
    if (!work.valid())
        return refuse({noWorkFolder, work.error()});
    if (!writeArchiveWithout(archive, work, archivePath, member, settings, result))
        return result;
    const Descriptor written(
        ::openat(work.fd(), outputName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat made {};
    // A program that wrote no new archive, or one that still holds the
    // member, deleted nothing.
    if (written.fd() < 0 || ::fstat(written.fd(), &made) != 0 || !S_ISREG(made.st_mode) ||
        memberStateIn(work.fd(), archivePath, member, settings) == MemberState::present)
        return refuse({memberStillThere, 0});
    if (const DeleteRefusal refused = putInPlace(archive, work, written.fd()); refused.refused())
        return refuse(refused);
    result.deleted = true;
    return result;
}
