#include "engine/scan/walk/zip_lister.h"

#include "engine/messages/error_log.h"
#include "engine/profile/settings_holder.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/walk/zip_member.h"
#include "engine/state/worker_table.h"
#include "engine/zip/zip_entry_count.h"
#include "engine/zip/zip_listing.h"
#include "engine/zip/zip_session.h"
#include "platform/child_process.h"
#include "platform/drive_entry.h"
#include "platform/file_facts.h"
#include "platform/owned_descriptor.h"
#include "platform/threads.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How the child names a descriptor we hand it: its own /proc entry, which
// the kernel resolves to the open file itself, never by a path.
std::string descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool isFoundFile(const struct stat& status, const FileIdentity& identity) {
    return S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_dev) == identity.device &&
           static_cast<uint64_t>(status.st_ino) == identity.inode;
}

// The archive at a drive path, reached as the walk reaches a file, only
// while it is the regular file `identity` names; -1 with the reason in
// `error` (an errno, or 0 when something else is there now). Whatever else
// has taken the name is looked at, not opened; and the open itself neither
// follows a link nor waits, should the name change once more in between.
int openFoundArchive(const std::string& archivePath, const FileIdentity& identity, int& error) {
    DriveEntry entry;
    error = 0;
    if (openDriveEntry(archivePath, entry, &error) != DriveEntryFault::none)
        return -1;
    struct stat status {};
    if (::fstatat(entry.folder.fd(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return -1;
    }
    if (!isFoundFile(status, identity))
        return -1;
    int fd = openBeneathUnlooked(entry.folder, entry.name);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    FileFacts facts;
    if (!regularFileFacts(fd, facts) || !isFile(facts, identity)) {
        ::close(fd);
        return -1;
    }
    // The child gets it under its own number, which must not be a standard handle.
    if (fd <= 2) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        error = moved < 0 ? errno : 0;
        ::close(fd);
        fd = moved;
    }
    return fd;
}

void logListing(const ArchiveListing& listing, const std::string& program,
                const std::string& arguments) {
    using Fault = ArchiveListing::Fault;
    const char* message = nullptr;
    switch (listing.fault) {
    case Fault::none:
    case Fault::stopped: // the scan ends; nothing failed
        return;
    case Fault::pipe:
        message = unzipSessionMessages.createPipe;
        break;
    case Fault::start:
        message = unzipSessionMessages.startSession;
        break;
    case Fault::wait:
        message = unzipSessionMessages.readQueue;
        break;
    case Fault::silent:
        message = unzipSessionMessages.silent;
        break;
    case Fault::overran:
        message = unzipSessionMessages.overran;
        break;
    case Fault::exitStatus:
        message = unzipExitMessage;
        break;
    case Fault::countNotRead:
        message = unzipCountNotRead;
        break;
    case Fault::countMismatch:
        logError(std::string(unzipCountMismatch) + " (" + std::to_string(listing.listed) +
                     " Listed, " + std::to_string(listing.entries) + " Entries)",
                 program, arguments, listing.code);
        return;
    }
    logError(message, program, arguments, listing.code);
}

} // namespace

void listZipFile(ScanContext& scan, const std::string& archivePath, const FileIdentity& identity) {
    std::string arguments = "-v \"" + archivePath + "\"";
    scanStats.zipsListed.fetch_add(1, std::memory_order_relaxed);
    runUnzip(scan, scan.settings.zipView, arguments, archivePath, identity);
}

std::string unzipLiteralPath(const std::string& hostPath) {
    // Only the last name is matched as a pattern; the folders before it are
    // opened as they stand, and brackets there would break them.
    std::size_t slash = hostPath.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string result = hostPath.substr(0, nameStart);
    for (std::size_t i = nameStart; i < hostPath.size(); ++i) {
        char c = hostPath[i];
        if (c == '[' || c == '*' || c == '?') {
            result += '[';
            result += c;
            result += ']';
        } else {
            result += c;
        }
    }
    return result;
}

std::vector<std::string> unzipListArguments(const std::string& hostPath) {
    return {"-v", "-q", unzipLiteralPath(hostPath)};
}

int runUnzip(ScanContext& scan, const std::string& program, const std::string& arguments,
             const std::string& archivePath, const FileIdentity& identity) {
    const int nameColumn = scan.settings.unzipNameColumn;
    ChildWatch watch;
    watch.stopRequested = scanStopRequested;
    listArchiveMembers(
        program, arguments, archivePath, identity, nameColumn,
        [&](const UnzipMember& member) {
            addZipMember(scan, archivePath, member.name, member.dateText, member.timeText,
                         member.length, member.crc);
        },
        watch);
    return 0;
}

ArchiveListing listOpenArchive(const std::string& program, int fd, int nameColumn,
                               const ChildWatch& watch) {
    using Fault = ArchiveListing::Fault;
    ArchiveListing listing;
    auto failed = [&listing](Fault fault, long code) {
        listing.fault = fault;
        listing.code = code;
        listing.members.clear();
        return std::move(listing);
    };
    // Members are taken while the listing arrives: the pipe is read while the
    // lister runs, so a long listing never makes it wait for room. They are
    // kept back until the listing is known to be whole and right.
    UnzipListingParser parser(
        nameColumn, [&](const UnzipMember& member) { listing.members.push_back(member); });
    const ChildResult result =
        runPiped(program, unzipListArguments(descriptorPath(fd)),
                 [&](std::string_view chunk) { parser.feed(chunk); }, watch, {fd});
    if (result.pipeError != 0)
        return failed(Fault::pipe, result.pipeError);
    if (result.startError != 0)
        return failed(Fault::start, result.startError);
    if (result.stopped)
        return failed(Fault::stopped, 0);
    if (result.silent)
        return failed(Fault::silent, childSilenceCode);
    if (result.overran)
        return failed(Fault::overran, childSilenceCode);
    parser.endOfData();
    if (result.waitError != 0)
        return failed(Fault::wait, result.waitError);
    // The archive could not be read (damaged, not an archive): its members
    // are missing, and the log says why. Exit status 1 is Info-ZIP's warning
    // with the listing complete (an empty archive).
    if (result.exitStatus > 1)
        return failed(Fault::exitStatus, result.exitStatus);
    listing.listed = listing.members.size();
    if (listing.members.empty())
        return listing;
    // A lister that prints a comment after all, or any other line that reads
    // like a member, gives more lines than the archive has entries.
    int error = 0;
    const std::optional<uint64_t> entries = zipEntryCount(fd, &error);
    if (!entries)
        return failed(Fault::countNotRead, error);
    listing.entries = *entries;
    if (*entries != listing.listed)
        return failed(Fault::countMismatch, 0);
    return listing;
}

void listArchiveMembers(const std::string& program, const std::string& arguments,
                        const std::string& archivePath, const FileIdentity& identity,
                        int nameColumn, const UnzipListingParser::MemberSink& sink,
                        const ChildWatch& watch) {
    int error = 0;
    const OwnedDescriptor archive(openFoundArchive(archivePath, identity, error));
    if (archive.fd() < 0) {
        logError(unzipArchiveReplaced, program, arguments, error);
        return;
    }
    ArchiveListing listing;
    for (unsigned wait : unzipRetryWaits) {
        listing = listOpenArchive(program, archive.fd(), nameColumn, watch);
        if (listing.fault != ArchiveListing::Fault::start)
            break;
        sleepMs(wait);
    }
    logListing(listing, program, arguments);
    for (const UnzipMember& member : listing.members)
        sink(member);
}

bool scanStopRequested() {
    // scanRunning spans the scan thread while its slot scanThread is its
    // keep-running flag; outside a scan nothing asks the lister to stop.
    return workerTable.scanRunning.load() != 0 && workerTable.scanThread.load() == 0;
}
