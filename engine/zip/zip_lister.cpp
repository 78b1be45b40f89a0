#include "engine/zip/zip_lister.h"

#include "engine/files/host_path.h"
#include "engine/messages/error_log.h"
#include "engine/profile/settings_holder.h"
#include "engine/scan/scan_context.h"
#include "engine/scan/scan_statistics.h"
#include "engine/state/worker_table.h"
#include "engine/zip/zip_listing.h"
#include "engine/zip/zip_member.h"
#include "engine/zip/zip_session.h"
#include "platform/child_process.h"
#include "platform/threads.h"

void listZipFile(ScanContext& scan, const std::string& archivePath) {
    std::string arguments = "-v \"" + archivePath + "\"";
    scanStats.zipsListed.fetch_add(1, std::memory_order_relaxed);
    runUnzip(scan, scan.settings.zipView, arguments, archivePath);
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
    return {"-v", unzipLiteralPath(hostPath)};
}

int runUnzip(ScanContext& scan, const std::string& program, const std::string& arguments,
             const std::string& archivePath) {
    const int nameColumn = scan.settings.unzipNameColumn;
    ChildWatch watch;
    watch.stopRequested = scanStopRequested;
    listArchiveMembers(
        program, arguments, archivePath, nameColumn,
        [&](const UnzipMember& member) {
            addZipMember(scan, archivePath, member.name, member.dateText, member.timeText,
                         member.length, member.crc);
        },
        watch);
    return 0;
}

void listArchiveMembers(const std::string& program, const std::string& arguments,
                        const std::string& archivePath, int nameColumn,
                        const UnzipListingParser::MemberSink& sink, const ChildWatch& watch) {
    std::string hostPath = hostPathFor(archivePath);
    if (hostPath.empty())
        return;
    const std::vector<std::string> argv = unzipListArguments(hostPath);

    // Members are taken while the listing arrives: the pipe is read while the
    // lister runs, so a long listing never makes it wait for room.
    UnzipListingParser parser(nameColumn, sink);
    auto feed = [&](std::string_view chunk) { parser.feed(chunk); };

    ChildResult result;
    for (unsigned wait : unzipRetryWaits) {
        result = runPiped(program, argv, feed, watch);
        if (result.pipeError != 0) {
            logError(unzipSessionMessages.createPipe, program, arguments, result.pipeError);
            return;
        }
        if (result.startError == 0)
            break;
        sleepMs(wait);
    }
    if (result.startError != 0) {
        logError(unzipSessionMessages.startSession, program, arguments, result.startError);
        return;
    }
    if (result.stopped)
        return; // the scan ends; nothing failed
    if (result.silent) {
        // A line cut off by the end is not taken as a member.
        logError(unzipSessionMessages.silent, program, arguments, childSilenceCode);
        return;
    }
    parser.endOfData();
    if (result.waitError != 0) {
        logError(unzipSessionMessages.readQueue, program, arguments, result.waitError);
        return;
    }
    // The archive could not be read (damaged, not an archive, gone): its
    // members are missing from the scan, and the log says why. Exit status 1
    // is Info-ZIP's warning with the listing complete (an empty archive).
    if (result.exitStatus > 1)
        logError(unzipExitMessage, program, arguments, result.exitStatus);
}

bool scanStopRequested() {
    // scanRunning spans the scan thread while its slot scanThread is its
    // keep-running flag; outside a scan nothing asks the lister to stop.
    return workerTable.scanRunning.load() != 0 && workerTable.scanThread.load() == 0;
}
