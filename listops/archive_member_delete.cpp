#include "listops/archive_member_delete.h"

#include "listops/delete_refusal.h"

#include "engine/list/entry_line.h"
#include "engine/messages/error_log.h"
#include "engine/scan/walk/zip_lister.h"
#include "engine/scan/walk/zip_member.h"
#include "engine/text/text_helpers.h"
#include "engine/zip/zip_delete.h"
#include "engine/zip/zip_listing.h"
#include "engine/zip/zip_session.h"
#include "platform/ascii.h"
#include "platform/child_process.h"
#include "platform/drive_entry.h"
#include "platform/owned_descriptor.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The zip program's output that the log keeps (and the session reads).
constexpr std::size_t zipOutputLength = 511;

constexpr const char* memberStillThere = "Zip: Member Still In Archive";
constexpr const char* othersChanged = "Zip: Other Members Changed, Nothing Put In Place";
constexpr const char* memberUnchecked = "Zip: Delete Not Confirmed By The Listing";
constexpr const char* noWorkFolder = "Zip: No Work Folder Beside The Archive";
constexpr const char* notPutInPlace = "Zip: New Archive Not Put In Place";
constexpr const char* noExchange =
    "Zip: No Exchange Of Names On This File System, Nothing Put In Place";
constexpr const char* replacedAtRename = "Delete Refused: Archive Replaced At The Rename";

// The names the zip program is given inside the work folder.
constexpr const char* inputName = "in.zip";
constexpr const char* outputName = "out.zip";

// How often the lock that another delete holds is tried again.
constexpr int lockRetryMs = 20;
// How often an archive that another delete replaced under its name is
// opened and locked again before the delete gives up.
constexpr int lockAttempts = 8;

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

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file with the same bytes: a write in place moves the change time
// (and the modification time) even when it keeps the size.
bool unchangedFile(const struct stat& a, const struct stat& b) {
    return sameFile(a, b) && a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
           sameTime(a.st_ctim, b.st_ctim);
}

bool endsWithZip(const std::string& name) {
    return name.size() > 4 && equalNoCase(std::string_view(name).substr(name.size() - 4), ".ZIP");
}

bool stopRequested(const MemberDeleteSettings& settings) {
    return settings.stopRequested && settings.stopRequested();
}

// A folder of ours beside the archive, where the zip program writes the new
// archive: on the archive's own file system, so that the new one takes the
// old one's place in one rename, and private (mode 0700), so that nobody
// else can put anything in the zip program's way there. Hidden, so a scan
// never enters it; emptied and removed when done, on every way out, without
// a descriptor more than it holds (the way out may be that none is left).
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
        if (!handle_.valid()) {
            // Just made and still empty: it goes at once.
            error_ = errno;
            ::unlinkat(parent.fd(), name_.c_str(), AT_REMOVEDIR);
            name_.clear();
            return;
        }
        // Only the folder just made: ours, and nobody else's to enter.
        if (::fstat(handle_.fd(), &identity_) != 0 || identity_.st_uid != ::geteuid() ||
            (identity_.st_mode & 077) != 0) {
            error_ = EEXIST;
            handle_ = DirHandle();
            name_.clear();
        }
    }
    ~WorkFolder() {
        if (!handle_.valid())
            return;
        if (kept_) {
            // Only our own link to the old archive goes; what we keep stays
            // where the error log says.
            ::unlinkat(handle_.fd(), inputName, 0);
            return;
        }
        // What a zip program that was ended left behind, and our own two
        // names; the listing takes over our own descriptor of the folder.
        const int fd = handle_.release();
        if (DIR* dir = ::fdopendir(fd)) {
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.' ||
                    (entry->d_name[1] != '\0' && std::string_view(entry->d_name) != ".."))
                    ::unlinkat(fd, entry->d_name, 0);
            ::closedir(dir);
        } else {
            ::close(fd);
        }
        // Removed by its name only while the name is still our folder.
        struct stat now {};
        if (::fstatat(parent_.fd(), name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(now.st_mode) && sameFile(now, identity_))
            ::unlinkat(parent_.fd(), name_.c_str(), AT_REMOVEDIR);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool valid() const { return handle_.valid(); }
    int fd() const { return handle_.fd(); }
    int error() const { return error_; }
    const std::string& name() const { return name_; }
    // The folder and what is in it stay when done.
    void keep() { kept_ = true; }

private:
    const DirHandle& parent_;
    std::string name_;
    DirHandle handle_;
    struct stat identity_ {};
    int error_ = 0;
    bool kept_ = false;
};

// The archive as it was checked: its folder held by handle, its name there,
// our descriptor of that very file, locked, and its status once locked.
struct CheckedArchive {
    DriveEntry entry;
    struct stat status {};
    OwnedDescriptor input;
};

// Opens the archive's name in its folder, only as the regular file it is.
DeleteRefusal openArchive(CheckedArchive& archive) {
    if (const DeleteRefusal refused = checkRegularFile(archive.entry, archive.status);
        refused.refused())
        return refused;
    archive.input.reset(::openat(archive.entry.folder.fd(), archive.entry.name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (archive.input.fd() < 0)
        return {refusal::archiveChanged, errno};
    struct stat opened {};
    if (::fstat(archive.input.fd(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !sameFile(opened, archive.status))
        return {refusal::archiveChanged, 0};
    return {};
}

// Reaches the archive as the walk reaches a file, and only what the scan
// lists members of: a regular .ZIP file, and a member name.
DeleteRefusal reachArchive(const ListedMember& member, CheckedArchive& archive) {
    if (const DeleteRefusal refused = reachDriveEntry(member.archivePath, archive.entry);
        refused.refused())
        return refused;
    if (member.name.empty() || !endsWithZip(archive.entry.name))
        return {refusal::notArchive, 0};
    return openArchive(archive);
}

// Takes the archive's exclusive lock, waiting while another delete holds it.
// The delete before ours may have put a new archive under the name
// meanwhile: then that one is opened and locked. Once locked, the status
// taken is the one the archive must still have just before the rename.
DeleteRefusal lockArchive(CheckedArchive& archive, const MemberDeleteSettings& settings) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + settings.runLimit;
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        while (::flock(archive.input.fd(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
                return {refusal::archiveNotLocked, errno};
            if (stopRequested(settings))
                return {refusal::aborted, 0};
            if (Clock::now() >= deadline)
                return {refusal::archiveNotLocked, EWOULDBLOCK};
            ::poll(nullptr, 0, lockRetryMs);
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(archive.input.fd(), &locked) != 0)
            return {refusal::archiveChanged, errno};
        if (::fstatat(archive.entry.folder.fd(), archive.entry.name.c_str(), &named,
                      AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(named, locked)) {
            archive.status = locked;
            return {};
        }
        // Closing the old descriptor lets go of its lock.
        if (const DeleteRefusal refused = openArchive(archive); refused.refused())
            return refused;
    }
    return {refusal::archiveChanged, 0};
}

using Listing = std::vector<UnzipMember>;

// Lists the archive that the descriptor `fd` (or the name in the folder it
// holds) is, with the unzip program the scan used. False when the listing
// failed or was stopped; a failure is logged with `message`.
bool listArchive(int fd, const char* name, const std::string& archivePath, const char* message,
                 const MemberDeleteSettings& settings, Listing& listing, bool& stopped) {
    UnzipListingParser parser(settings.unzipNameColumn,
                              [&](const UnzipMember& listed) { listing.push_back(listed); });
    ChildWatch watch;
    watch.stopRequested = settings.stopRequested;
    watch.runLimit = settings.runLimit;
    const ChildResult result =
        runPiped(settings.unzipProgram, unzipListArguments(handlePath(fd, name)),
                 [&](std::string_view chunk) { parser.feed(chunk); }, watch, {fd});
    parser.endOfData();
    if (result.stopped) {
        stopped = true;
        return false;
    }
    // Exit status 1 is the lister's warning with the listing complete.
    if (result.pipeError != 0 || result.startError != 0 || result.waitError != 0 || result.silent ||
        result.overran || result.exitStatus > 1) {
        const long code = result.pipeError                  ? result.pipeError
                          : result.startError               ? result.startError
                          : result.waitError                ? result.waitError
                          : result.silent || result.overran ? childSilenceCode
                                                            : result.exitStatus;
        logError(message, settings.unzipProgram, "-v \"" + archivePath + "\"", code);
        return false;
    }
    return true;
}

// "5-Jan-1998 12:00": a listed member's date and time as its list line shows them.
std::string listedDateWords(const UnzipMember& listed) {
    std::string text = memberDateText(parseListedDate(listed.dateText), listed.timeText);
    trimRight(text);
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The one entry of the listing that the line names, as the scan listed it:
// its index in `at`.
DeleteRefusal findListedMember(const Listing& listing, const ListedMember& member,
                               std::size_t& at) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < listing.size(); ++i)
        if (listing[i].name == member.name) {
            at = i;
            found += 1;
        }
    if (found == 0)
        return {refusal::memberGone, 0};
    if (found > 1)
        return {refusal::memberTwice, 0};
    const UnzipMember& listed = listing[at];
    if (listed.length != member.size || (member.crc && *member.crc != listed.crc) ||
        (member.dateText && listedDateWords(listed) != *member.dateText))
        return {refusal::memberChanged, 0};
    return {};
}

bool sameEntry(const UnzipMember& a, const UnzipMember& b) {
    return a.name == b.name && a.length == b.length && a.crc == b.crc;
}

// The new archive must hold what the old one held less the one entry at
// `removed`: every other entry with its name, length and CRC, in order.
DeleteRefusal checkNewListing(const Listing& before, std::size_t removed, const Listing& after) {
    for (const UnzipMember& listed : after)
        if (listed.name == before[removed].name)
            return {memberStillThere, 0};
    if (after.size() + 1 != before.size())
        return {othersChanged, 0};
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!sameEntry(after[i], before[i < removed ? i : i + 1]))
            return {othersChanged, 0};
    return {};
}

bool failedByItsOutput(const std::string& output) {
    return output.find("error") != std::string::npos || output.find("warning") != std::string::npos;
}

enum class ZipOutcome { written, failed, failedByItself, stopped };

// An error-log entry kept until the caller knows that this is the failure to report.
struct LogEntry {
    std::string message;
    long code = 0;
};

// Runs the zip program on the checked archive, writing the new one into the
// work folder. `result` takes its output. A failed session is in the error
// log; a zip that tells of a failure in its output, or ends with a status
// other than 0 or by a signal, leaves the entries that say so in `failure`,
// for the caller to write once it knows that this is the failure to report.
ZipOutcome writeArchiveWithout(const CheckedArchive& archive, const WorkFolder& work,
                               const ListedMember& member, const MemberDeleteSettings& settings,
                               MemberDeleteResult& result, std::vector<LogEntry>& failure) {
    const std::string& program = settings.zipProgram;
    if (::symlinkat(handlePath(archive.input.fd()).c_str(), work.fd(), inputName) != 0) {
        logError(noWorkFolder, program, result.argumentText, errno);
        return ZipOutcome::failed;
    }
    const ZipCommand command =
        zipDeleteCommand(member.archivePath, member.name, handlePath(work.fd(), inputName),
                         handlePath(work.fd(), outputName));
    ChildWatch watch;
    watch.runLimit = settings.runLimit;
    watch.stopRequested = settings.stopRequested;
    ZipRun run = runZipSession(program, command.arguments, command.argumentText, zipOutputLength,
                               watch, {archive.input.fd(), work.fd()});
    if (run.stopped)
        return ZipOutcome::stopped;
    // No session (no program, no pipe, no end): the error log already says why.
    if (!run.ran)
        return ZipOutcome::failed;
    result.output = std::move(run.output);
    trimRight(result.output);
    if (failedByItsOutput(result.output)) {
        std::string message = program + " " + result.argumentText + "\n" + result.output + "\n";
        for (char& c : message)
            if (c == '\r')
                c = ' ';
        failure.push_back({std::move(message), 0});
    }
    // A zip that was killed or gave up may still have printed nothing
    // amiss and left a file behind: its end is what says it failed.
    if (std::string ended = zipEndText(run); !ended.empty())
        failure.push_back({std::move(ended), run.signal != 0 ? run.signal : run.exitStatus});
    return failure.empty() ? ZipOutcome::written : ZipOutcome::failedByItself;
}

// The listing of the archive before the delete, and its check that the
// archive holds the line's member once, as the scan listed it (an entry of
// the same name beside it would go with it, and one that changed is no
// longer known to be a duplicate). It runs on a thread of its own beside the
// zip program: the zip program only reads the archive and writes into our
// work folder, and nothing is put in place before the check has passed, so
// neither waits for the other (the lister of a large archive takes longer
// than the zip program). Without a thread it runs at once.
class MemberCheck {
public:
    MemberCheck(const CheckedArchive& archive, const ListedMember& member,
                const MemberDeleteSettings& settings) {
        auto run = [this, &archive, &member, &settings] { check(archive, member, settings); };
        try {
            thread_ = std::thread(run);
        } catch (const std::system_error&) {
            run();
        }
    }
    ~MemberCheck() { wait(); }
    MemberCheck(const MemberCheck&) = delete;
    MemberCheck& operator=(const MemberCheck&) = delete;

    // True once the check has failed, while it may still run.
    bool failed() const { return failed_.load(); }
    void wait() {
        if (thread_.joinable())
            thread_.join();
    }
    // Once waited for: the listing stopped, failed (logged), or refused the member.
    bool stopped() const { return stopped_; }
    bool listed() const { return listed_; }
    const DeleteRefusal& refused() const { return refused_; }
    const Listing& listing() const { return listing_; }
    std::size_t at() const { return at_; }

private:
    void check(const CheckedArchive& archive, const ListedMember& member,
               const MemberDeleteSettings& settings) {
        listed_ = listArchive(archive.input.fd(), nullptr, member.archivePath,
                              refusal::archiveNotListed, settings, listing_, stopped_);
        if (listed_)
            refused_ = findListedMember(listing_, member, at_);
        if (!listed_ || refused_.refused())
            failed_ = true;
    }

    std::thread thread_;
    std::atomic<bool> failed_{false};
    bool stopped_ = false;
    bool listed_ = false;
    DeleteRefusal refused_;
    Listing listing_;
    std::size_t at_ = 0;
};

// The drive path of `name` in the work folder beside the archive.
std::string keptPath(const std::string& archivePath, const WorkFolder& work,
                     const std::string& name) {
    const std::size_t slash = archivePath.rfind('\\');
    const std::string folder =
        slash == std::string::npos ? std::string() : archivePath.substr(0, slash + 1);
    return folder + work.name() + "\\" + name;
}

// The archive as it was locked and checked: the same file, of the same
// size and last write. Its change time is not held against it here: the
// exchange of names itself sets it.
bool isCheckedArchive(const struct stat& now, const struct stat& checked) {
    return S_ISREG(now.st_mode) && sameFile(now, checked) && now.st_size == checked.st_size &&
           sameTime(now.st_mtim, checked.st_mtim);
}

// After the exchange, the work folder holds what had the archive's name:
// not the archive that was checked (another program saved a new version
// under the name, wrote into it, or put a link there in the moment after
// the last look). The name gets it back by a second exchange, and the new
// archive is kept in the work folder, under the archive's name, for the
// user to see; the error log says where.
LogEntry giveNameBack(const CheckedArchive& archive, WorkFolder& work, const struct stat& made,
                      const std::string& archivePath) {
    const int folder = archive.entry.folder.fd();
    const std::string& name = archive.entry.name;
    work.keep();
    if (::renameat2(folder, name.c_str(), work.fd(), outputName, RENAME_EXCHANGE) != 0) {
        // The name keeps the new archive; the other program's file stays
        // in the work folder.
        const long error = errno;
        return {std::string(replacedAtRename) + ", Not Given Back: The Other File Kept As " +
                    keptPath(archivePath, work, outputName),
                error};
    }
    struct stat back {};
    if (::fstatat(work.fd(), outputName, &back, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(back, made)) {
        // A third change of the name meanwhile: what came back is kept too.
        return {std::string(replacedAtRename) + ", Another File Kept As " +
                    keptPath(archivePath, work, outputName),
                0};
    }
    const char* kept =
        ::renameat2(work.fd(), outputName, work.fd(), name.c_str(), RENAME_NOREPLACE) == 0
            ? name.c_str()
            : outputName;
    return {std::string(replacedAtRename) + ", New Archive Kept As " +
                keptPath(archivePath, work, kept),
            0};
}

// Gives the new archive the old one's place: with its owner and group where
// we may set them (a delete run as root leaves the user's archive the
// user's), its permissions, on the disk first, and only while the name
// still holds the archive that was checked, unchanged since it was locked.
// The name changes hands in one exchange, never by a rename over it: the
// file that comes out must be the archive checked, or it goes back, so that
// whatever another program put under the name in the moment after the last
// look is never lost. A file system without the exchange gets no delete.
// Empty when done; otherwise the entry for the error log.
std::optional<LogEntry> putInPlace(const CheckedArchive& archive, WorkFolder& work, int written,
                                   const struct stat& made, const std::string& archivePath,
                                   const MemberDeleteSettings& settings) {
    const struct stat& old = archive.status;
    // The owner first: a change of owner clears the set-id bits that fchmod
    // then sets. Who may not give a file away may still give it a group of theirs.
    if (::fchown(written, old.st_uid, old.st_gid) != 0)
        (void)::fchown(written, uid_t(-1), old.st_gid);
    ::fchmod(written, old.st_mode & 07777);
    if (::fsync(written) != 0)
        return LogEntry{notPutInPlace, errno};
    const int folder = archive.entry.folder.fd();
    const char* name = archive.entry.name.c_str();
    struct stat named {};
    struct stat opened {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        !unchangedFile(named, old) || ::fstat(archive.input.fd(), &opened) != 0 ||
        !unchangedFile(opened, old))
        return LogEntry{refusal::archiveChanged, 0};
    if (settings.beforePutInPlace)
        settings.beforePutInPlace();
    if (::renameat2(work.fd(), outputName, folder, name, RENAME_EXCHANGE) != 0) {
        const int error = errno;
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP)
            return LogEntry{noExchange, error};
        return LogEntry{notPutInPlace, error};
    }
    struct stat taken {};
    if (::fstatat(work.fd(), outputName, &taken, AT_SYMLINK_NOFOLLOW) != 0 ||
        !isCheckedArchive(taken, old))
        return giveNameBack(archive, work, made, archivePath);
    return std::nullopt;
}

std::optional<uint32_t> crcOfColumn(std::string_view column) {
    if (column.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : column) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

} // namespace

ListedMember listedMember(const EntryLine& line) {
    ListedMember member;
    if (!line.isMember())
        return member;
    member.archivePath = std::string(line.archive);
    member.name = std::string(line.member);
    member.size = line.size;
    if (line.hasFields()) {
        member.crc = crcOfColumn(line.crc);
        member.dateText = std::string(line.date) + " " + std::string(line.time);
    }
    return member;
}

MemberDeleteResult deleteArchiveMember(const ListedMember& member,
                                       const MemberDeleteSettings& settings) {
    // Before anything else: the descriptor that a refusal's log entry takes.
    reserveErrorLogDescriptor();
    MemberDeleteResult result;
    result.argumentText = zipDeleteCommand(member.archivePath, member.name, {}, {}).argumentText;
    auto refuse = [&](const DeleteRefusal& refused) {
        logError(refused.reason, settings.zipProgram, result.argumentText, refused.code);
        return result;
    };
    auto stopped = [&] { return refuse({refusal::aborted, 0}); };
    // An Abort that came before this member's turn (while its line was
    // found or its box answered) starts no program.
    if (stopRequested(settings))
        return stopped();
    CheckedArchive archive;
    if (const DeleteRefusal refused = reachArchive(member, archive); refused.refused())
        return refuse(refused);
    if (const DeleteRefusal refused = lockArchive(archive, settings); refused.refused())
        return refuse(refused);

    WorkFolder work(archive.entry.folder);
    if (!work.valid())
        return refuse({noWorkFolder, work.error()});
    MemberCheck check(archive, member, settings);
    // The zip program and the listing of what it wrote end early once the
    // check has failed.
    MemberDeleteSettings unlessRefused = settings;
    unlessRefused.stopRequested = [&] { return check.failed() || stopRequested(settings); };
    std::vector<LogEntry> zipFailure;
    const ZipOutcome zipped =
        writeArchiveWithout(archive, work, member, unlessRefused, result, zipFailure);
    OwnedDescriptor written;
    struct stat made {};
    Listing after;
    bool afterListed = false;
    bool afterStopped = false;
    if (zipped == ZipOutcome::written && !check.failed()) {
        written.reset(
            ::openat(work.fd(), outputName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (written.fd() >= 0 && ::fstat(written.fd(), &made) == 0 && S_ISREG(made.st_mode))
            afterListed = listArchive(work.fd(), outputName, member.archivePath, memberUnchecked,
                                      unlessRefused, after, afterStopped);
    }
    check.wait();
    if (check.stopped())
        return stopped();
    if (!check.listed())
        return result;
    if (check.refused().refused())
        return refuse(check.refused());
    switch (zipped) {
    case ZipOutcome::written:
        break;
    case ZipOutcome::failed:
        return result;
    case ZipOutcome::failedByItself:
        for (const LogEntry& entry : zipFailure)
            logError(entry.message, settings.zipProgram, result.argumentText, entry.code);
        return result;
    case ZipOutcome::stopped:
        return stopped();
    }
    // A program that wrote no new archive deleted nothing.
    if (written.fd() < 0 || !S_ISREG(made.st_mode))
        return refuse({memberStillThere, 0});
    if (afterStopped)
        return stopped();
    if (!afterListed)
        return result;
    if (const DeleteRefusal refused = checkNewListing(check.listing(), check.at(), after);
        refused.refused())
        return refuse(refused);
    if (const std::optional<LogEntry> failed =
            putInPlace(archive, work, written.fd(), made, member.archivePath, settings)) {
        logError(failed->message, settings.zipProgram, result.argumentText, failed->code);
        return result;
    }
    result.deleted = true;
    return result;
}
