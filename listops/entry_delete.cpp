#include "listops/entry_delete.h"

#include "listops/archive_member_delete.h"
#include "listops/deletion_log.h"
#include "listops/entry_path.h"
#include "listops/list_walk.h"
#include "listops/list_workers.h"
#include "listops/plain_file_delete.h"

#include "engine/date_helpers.h"
#include "engine/error_beep.h"
#include "engine/error_log.h"
#include "engine/message_boxes.h"
#include "engine/scan_statistics.h"
#include "engine/settings_holder.h"
#include "engine/status_lines.h"
#include "engine/text_helpers.h"
#include "engine/zip_listing.h"
#include "platform/threads.h"

#include <optional>

namespace {

constexpr unsigned batchRefreshPauseMs = 3; // lets the window repaint the bar
constexpr int batchRefreshEvery = 20;

constexpr const char* deleteQuestion = "DELETE THIS FILE?";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The last-write date a line shows: its date column, when the list's dates
// are the last-write dates.
std::optional<std::string> listedLastWrite(const std::string& line) {
    constexpr uint8_t lastWrite = 1;
    if (settingsHolder != nullptr && settingsHolder->whichDate != lastWrite)
        return std::nullopt;
    const std::size_t end = line.find(' ', line.find_first_not_of(' ', 1));
    if (line.size() < 2 || end == std::string::npos)
        return std::nullopt;
    // The date text is "dd-Mon-yyyy hh:mm:ss": its time follows one blank.
    const std::size_t timeEnd = line.find(' ', end + 1);
    if (timeEnd == std::string::npos)
        return std::nullopt;
    return line.substr(1, timeEnd - 1);
}

bool removePlainFile(const EntryToDelete& entry) {
    const ListedFile file{entry.path, entry.size, listedLastWrite(entry.lineText)};
    const DeleteRefusal refused = removeListedFile(file);
    if (refused.refused()) {
        logError(refused.reason, "unlink", quoted(entry.path), refused.code);
        return false;
    }
    return true;
}

MemberDeleteSettings memberDeleteSettings() {
    MemberDeleteSettings settings;
    settings.zipProgram = settingsHolder != nullptr ? settingsHolder->zipDelete : "zip.exe";
    settings.unzipProgram = settingsHolder != nullptr ? settingsHolder->zipView : "unzip";
    settings.unzipNameColumn =
        settingsHolder != nullptr ? settingsHolder->unzipNameColumn : unzipNameColumnDefault;
    return settings;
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
    // The first "->" parts archive and member: no name on a drive holds one.
    const std::size_t arrow = entry.path.find("->");
    const MemberDeleteSettings settings = memberDeleteSettings();
    MemberDeleteResult member;
    bool deleted = false;
    if (arrow != std::string::npos) {
        member = deleteArchiveMember(entry.path.substr(0, arrow), entry.path.substr(arrow + 2),
                                     settings);
        deleted = member.deleted;
    } else {
        deleted = removePlainFile(entry);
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
        text += deletionLogZipLine(date, settings.zipProgram, member.argumentText, member.output);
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
    entry.lineText = list.itemText(index);
    entry.path = entryPathOfLine(entry.lineText, &entry.size);
    if (entry.path.empty() || entry.lineText[0] == 'D') {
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
    entry.lineText = work.list->itemText(line);
    entry.path = entryPathOfLine(entry.lineText, &entry.size);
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
