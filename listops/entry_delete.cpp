#include "listops/entry_delete.h"

#include "listops/archive_member_delete.h"
#include "listops/deletion_log.h"
#include "listops/entry_path.h"
#include "listops/list_walk.h"
#include "listops/list_workers.h"
#include "listops/plain_file_delete.h"

#include "engine/list/entry_line.h"
#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/list/status_lines.h"
#include "engine/messages/error_beep.h"
#include "engine/messages/error_log.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/unzip_name_column.h"
#include "engine/profile/worker_settings.h"
#include "engine/state/worker_table.h"
#include "engine/text/date_helpers.h"
#include "engine/text/text_helpers.h"

#include <functional>
#include <optional>

namespace {

constexpr int batchRefreshEvery = 20;

constexpr const char* deleteQuestion = "DELETE THIS FILE?";

// Abort and the close clear the list-worker slot: a member's delete on the
// worker, single or in a batch, then ends its zip and unzip at once and
// changes nothing.
bool listWorkerStopped() {
    return workerTable.listThread.load() == 0;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The last-write date a line shows: its date column, when the list's dates
// are the last-write dates.
std::optional<std::string> listedLastWrite(const std::string& line) {
    constexpr uint8_t lastWrite = 1;
    const SettingsHolder* settings = currentSettings();
    if (settings != nullptr && settings->whichDate != lastWrite)
        return std::nullopt;
    // The date text is "dd-Mon-yyyy hh:mm:ss", as the list shows it after the mark.
    const EntryLine entry = readEntryLine(line);
    if (entry.time.empty())
        return std::nullopt;
    const std::size_t timeEnd = static_cast<std::size_t>(entry.time.end() - line.data());
    return line.substr(1, timeEnd - 1);
}

EntryToDelete entryOfLine(ListBoxPort& list, int line) {
    EntryToDelete entry;
    entry.line = line;
    entry.lineText = list.itemText(line);
    entry.path = entryPathOfLine(entry.lineText, &entry.size);
    return entry;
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

MemberDeleteSettings memberDeleteSettings(std::function<bool()> stopRequested) {
    const SettingsHolder* current = currentSettings();
    MemberDeleteSettings settings;
    settings.stopRequested = std::move(stopRequested);
    settings.zipProgram = current != nullptr ? current->zipDelete : "zip.exe";
    settings.unzipProgram = current != nullptr ? current->zipView : "unzip";
    settings.unzipNameColumn =
        current != nullptr ? current->unzipNameColumn : unzipNameColumnDefault;
    return settings;
}

// The line after a delete: its tag leaves the counters, then it is marked
// 'D' or removed. Returns whether it was removed.
bool settleLine(ListWork work, const EntryToDelete& entry) {
    ListBoxPort& list = *work.list;
    std::string text = list.itemText(entry.line);
    if (!text.empty() && text[0] == entrymark::tagged)
        listCounters.untag(entry.size);
    const SettingsHolder* settings = currentSettings();
    if (settings == nullptr || settings->entryDelete == 0) {
        if (!text.empty()) {
            text[0] = entrymark::deleted;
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

// deleteEntryFile, with the zip program of an archive member ended when
// `stopRequested` says so.
bool deleteEntryFileUnless(ListWork work, const EntryToDelete& entry, uint32_t logFailureIcon,
                           bool* lineRemoved, std::function<bool()> stopRequested) {
    if (lineRemoved != nullptr)
        *lineRemoved = false;
    // The first "->" parts archive and member: no name on a drive holds one.
    const EntryLine line = readEntryLine(entry.lineText);
    const bool isMember = line.isMember();
    const MemberDeleteSettings settings = memberDeleteSettings(std::move(stopRequested));
    MemberDeleteResult member;
    bool deleted = false;
    if (isMember) {
        member = deleteArchiveMember(listedMember(line), settings);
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
    if (isMember && !member.output.empty())
        text += deletionLogZipLine(date, settings.zipProgram, member.argumentText, member.output);
    if (!appendToDeletionLog(text)) {
        errorBeep();
        showOkBox(work.owner(), "Can Not Log Deletion Of File", "Warning", logFailureIcon);
    }
    listCounters.countDeletion(entry.size);
    showTagSummary();
    return true;
}

} // namespace

bool deleteEntryFile(ListWork work, const EntryToDelete& entry, uint32_t logFailureIcon,
                     bool* lineRemoved) {
    return deleteEntryFileUnless(work, entry, logFailureIcon, lineRemoved, {});
}

void deleteSelectedEntry(ListWork work) {
    ListBoxPort& list = *work.list;
    const int index = list.selection();
    if (index < 1)
        return;
    const EntryToDelete entry = entryOfLine(list, index);
    if (entry.path.empty() || entry.lineText[0] == entrymark::deleted) {
        errorBeep();
        return;
    }
    const SettingsHolder* settings = currentSettings();
    if (settings != nullptr && settings->confirmDelete != 0 &&
        askYesNo(work.owner(), entry.path, deleteQuestion) != boxbutton::yes)
        return;
    // A file that did not go has beeped; its line stays as it was.
    if (!readEntryLine(entry.lineText).isMember()) {
        (void)deleteEntryFile(work, entry, boxicon::error);
        return;
    }
    // The zip program may take long: it runs on the list worker, so the
    // window goes on painting and answering, the list counts as busy
    // meanwhile, and Abort (or the close) ends the zip, changing nothing.
    const bool started = startListWorker(work, [entry](ListWork on) {
        (void)deleteEntryFileUnless(on, entry, boxicon::error, nullptr, listWorkerStopped);
    });
    if (!started)
        errorBeep();
}

uint32_t deleteEntryInBatch(ListWork work, int line, uint32_t previous, int32_t* deleted,
                            int* startLine, int* lastLine) {
    const EntryToDelete entry = entryOfLine(*work.list, line);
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
        if (deleteEntryFileUnless(work, entry, boxicon::warning, &removed, listWorkerStopped)) {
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
        return line[0] != entrymark::comment && line[0] != entrymark::deleted;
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
            // No pause for the repaint: the writes never wait for the
            // screen, which paints the newest of them when it gets to it.
            work_.setProgress(startLine_, lineCount_);
        }
        return answer_;
    }

private:
    char mark_;
};

} // namespace

void deleteFilesWorker(ListWork work) {
    DeleteFilesWalk(work, work.mark).run();
}
