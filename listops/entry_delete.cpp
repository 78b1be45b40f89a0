#include "listops/entry_delete.h"

#include "listops/deletion_log.h"
#include "listops/entry_path.h"
#include "listops/list_walk.h"
#include "listops/list_workers.h"

#include "engine/date_helpers.h"
#include "engine/error_beep.h"
#include "engine/error_log.h"
#include "engine/host_path.h"
#include "engine/message_boxes.h"
#include "engine/scan_statistics.h"
#include "engine/settings_holder.h"
#include "engine/status_lines.h"
#include "engine/text_helpers.h"
#include "engine/zip_delete.h"
#include "engine/zip_lister.h"
#include "engine/zip_listing.h"
#include "platform/child_process.h"
#include "platform/threads.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The zip program's output that the log keeps (and the session reads).
constexpr std::size_t zipOutputLength = 511;
constexpr unsigned batchRefreshPauseMs = 3; // lets the window repaint the bar
constexpr int batchRefreshEvery = 20;

constexpr const char* deleteQuestion = "DELETE THIS FILE?";

// The error-log texts of a delete that was refused or could not be checked.
constexpr const char* refusedGone = "Delete Refused: File Not Found";
constexpr const char* refusedLink = "Delete Refused: Symbolic Link";
constexpr const char* refusedNotFile = "Delete Refused: Not A Regular File";
constexpr const char* refusedSize = "Delete Refused: Size Changed Since The Scan";
constexpr const char* memberStillThere = "Zip: Member Still In Archive";
constexpr const char* memberUnchecked = "Zip: Delete Not Confirmed By The Listing";

struct Refusal {
    const char* reason = nullptr;
    long code = 0;
};

// A file that changed since the scan is no longer known to be a duplicate:
// only the regular file of the line's size is removed, and a symbolic link
// put in its place is never followed.
Refusal checkStillTheScannedFile(const std::string& hostPath, int64_t size) {
    struct stat status {};
    if (hostPath.empty() || ::lstat(hostPath.c_str(), &status) != 0)
        return {refusedGone, hostPath.empty() ? ENOENT : errno};
    if (S_ISLNK(status.st_mode))
        return {refusedLink, 0};
    if (!S_ISREG(status.st_mode))
        return {refusedNotFile, 0};
    if (int64_t(status.st_size) != size)
        return {refusedSize, 0};
    return {};
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

bool removePlainFile(const std::string& path, int64_t size) {
    const std::string host = hostPathFor(path);
    const Refusal refusal = checkStillTheScannedFile(host, size);
    if (refusal.reason != nullptr) {
        logError(refusal.reason, "unlink", quoted(path), refusal.code);
        return false;
    }
    // unlink, never remove(): a directory put in the file's place just now
    // must stay.
    return ::unlink(host.c_str()) == 0;
}

enum class MemberState { gone, present, unknown };

// Whether the member is still in the archive, by the unzip program's listing
// (the one the scan used); an archive the zip program removed with its last
// member holds nothing.
MemberState memberStateAfterDelete(const std::string& archivePath, const std::string& member) {
    const std::string host = hostPathFor(archivePath);
    struct stat status {};
    if (!host.empty() && ::lstat(host.c_str(), &status) != 0 && errno == ENOENT)
        return MemberState::gone;
    const std::string program = settingsHolder != nullptr ? settingsHolder->zipView : "unzip";
    const int column =
        settingsHolder != nullptr ? settingsHolder->unzipNameColumn : unzipNameColumnDefault;
    bool present = false;
    UnzipListingParser parser(column, [&](const UnzipMember& listed) {
        if (listed.name == member)
            present = true;
    });
    const ChildResult result = runPiped(program, unzipListArguments(host),
                                        [&](std::string_view chunk) { parser.feed(chunk); });
    parser.endOfData();
    // Exit status 1 is the lister's warning with the listing complete.
    if (result.pipeError != 0 || result.startError != 0 || result.waitError != 0 ||
        result.exitStatus > 1) {
        const long code = result.pipeError    ? result.pipeError
                          : result.startError ? result.startError
                          : result.waitError  ? result.waitError
                                              : result.exitStatus;
        logError(memberUnchecked, program, "-v " + quoted(archivePath), code);
        return MemberState::unknown;
    }
    return present ? MemberState::present : MemberState::gone;
}

struct MemberDelete {
    bool deleted = false;
    std::string argumentText;
    std::string output;
};

MemberDelete removeArchiveMember(const std::string& path, std::size_t arrow) {
    MemberDelete result;
    const std::string archive = path.substr(0, arrow);
    const std::string member = path.substr(arrow + 2);
    const std::string program = settingsHolder != nullptr ? settingsHolder->zipDelete : "zip.exe";
    const ZipCommand command = zipDeleteCommand(archive, member);
    result.argumentText = command.argumentText;
    ZipRun run = runZipSession(program, command.arguments, command.argumentText, zipOutputLength);
    // No session (no program, no pipe): nothing ran, so nothing was deleted;
    // the error log already says why.
    if (!run.ran)
        return result;
    result.output = std::move(run.output);
    trimRight(result.output);
    if (result.output.find("error") != std::string::npos ||
        result.output.find("warning") != std::string::npos) {
        std::string message = program + " " + command.argumentText + "\n" + result.output + "\n";
        for (char& c : message)
            if (c == '\r')
                c = ' ';
        logError(message, program, command.argumentText, 0);
        return result;
    }
    switch (memberStateAfterDelete(archive, member)) {
    case MemberState::gone:
        result.deleted = true;
        break;
    case MemberState::present:
        logError(memberStillThere, program, command.argumentText, 0);
        break;
    case MemberState::unknown:
        break;
    }
    return result;
}

// The line after a delete: its tag leaves the counters, then it is marked
// 'D' or removed. Returns whether it was removed.
bool settleLine(ListWork work, const EntryToDelete& entry) {
    ListBoxPort& list = *work.list;
    std::string text = list.itemText(entry.line);
    if (!text.empty() && text[0] == '*') {
        scanStats.taggedCount -= 1;
        scanStats.taggedBytes -= entry.size;
    }
    if (settingsHolder == nullptr || settingsHolder->entryDelete == 0) {
        if (!text.empty()) {
            text[0] = 'D';
            list.setItemText(entry.line, text);
        }
        return false;
    }
    list.remove(entry.line);
    const int count = list.count();
    if (count > 0)
        list.select(entry.line < count ? entry.line : count - 1);
    return true;
}

} // namespace

bool deleteEntryFile(ListWork work, const EntryToDelete& entry, uint32_t logFailureIcon,
                     bool* lineRemoved) {
    if (lineRemoved != nullptr)
        *lineRemoved = false;
    const std::size_t arrow = entry.path.find("->");
    MemberDelete member;
    bool deleted = false;
    if (arrow != std::string::npos) {
        member = removeArchiveMember(entry.path, arrow);
        deleted = member.deleted;
    } else {
        deleted = removePlainFile(entry.path, entry.size);
    }
    if (!deleted) {
        errorBeep();
        return false;
    }
    const bool removed = settleLine(work, entry);
    if (lineRemoved != nullptr)
        *lineRemoved = removed;

    const std::string date = currentTimeText();
    std::string text = deletionLogEntry(date, entry.size, entry.path);
    if (arrow != std::string::npos && !member.output.empty())
        text += deletionLogZipLine(date, settingsHolder != nullptr ? settingsHolder->zipDelete : "",
                                   member.argumentText, member.output);
    if (!appendToDeletionLog(text)) {
        errorBeep();
        showOkBox(work.owner(), "Can Not Log Deletion Of File", "Warning", logFailureIcon);
    }
    scanStats.deletedBytes += entry.size;
    scanStats.deletedCount += 1;
    showTagSummary();
    return true;
}

void deleteSelectedEntry(ListWork work) {
    ListBoxPort& list = *work.list;
    const int index = list.selection();
    if (index < 1)
        return;
    EntryToDelete entry;
    entry.line = index;
    const std::string text = list.itemText(index);
    entry.path = entryPathOfLine(text, &entry.size);
    if (entry.path.empty() || text[0] == 'D') {
        errorBeep();
        return;
    }
    if (settingsHolder != nullptr && settingsHolder->confirmDelete != 0 &&
        askYesNo(work.owner(), entry.path, deleteQuestion) != boxbutton::yes)
        return;
    deleteEntryFile(work, entry, boxicon::error);
}

uint32_t deleteEntryInBatch(ListWork work, int line, uint32_t previous, int32_t* deleted,
                            int* startLine, int* lastLine) {
    EntryToDelete entry;
    entry.line = line;
    entry.path = entryPathOfLine(work.list->itemText(line), &entry.size);
    if (entry.path.empty())
        return previous;
    uint32_t answer = previous;
    if (answer != boxbutton::yesToAll) {
        work.list->enableUpdate(true);
        answer = askYesAllNoCancel(work.owner(), entry.path, deleteQuestion);
        work.list->enableUpdate(false);
        if (answer == boxbutton::cancel)
            return answer;
    }
    if (answer == boxbutton::yes || answer == boxbutton::yesToAll) {
        bool removed = false;
        if (deleteEntryFile(work, entry, boxicon::warning, &removed)) {
            *deleted += 1;
            if (removed) {
                *startLine -= 1;
                *lastLine -= 1;
            }
        }
    }
    return answer;
}

namespace {

class DeleteFilesWalk : public ListWalk {
public:
    DeleteFilesWalk(ListWork work, char mark) : ListWalk(work), mark_(mark) {}

protected:
    Search search() const override { return {std::string(1, mark_)}; }
    bool lineTest(const std::string& line) const override {
        return line[0] != '/' && line[0] != 'D';
    }
    const char* question() const override { return deleteQuestion; }
    const char* endFormat() const override { return "%s (of %s) Files Deleted"; }
    const char* endTitle() const override { return "Delete Complete"; }
    uint32_t offer(const std::string&) override {
        list().select(found_);
        list().refresh();
        answer_ = deleteEntryInBatch(work_, found_, answer_, &done_, &startLine_, &lastLine_);
        if ((visited_ - 1) % batchRefreshEvery == 0) {
            showTagSummary();
            work_.setProgress(startLine_, lineCount_);
            sleepMs(batchRefreshPauseMs);
        }
        return answer_;
    }

private:
    char mark_;
};

} // namespace

void deleteFilesWorker(ListWork work) {
    DeleteFilesWalk(work, deleteMark).run();
}
