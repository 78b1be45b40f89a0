#include "listops/list_workers.h"

#include "listops/list_rules.h"
#include "listops/list_walk.h"

#include "engine/list/entry_line.h"
#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/list/status_lines.h"
#include "engine/messages/error_beep.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"
#include "engine/state/worker_table.h"
#include "engine/text/text_helpers.h"
#include "platform/threads.h"

#include <cctype>

namespace {

std::string withMark(const std::string& line, char mark) {
    std::string text = line;
    if (!text.empty())
        text[0] = mark;
    return text;
}

// A refresh writes the tag summary, the bar and, for tag by search, lets the
// list draw for a moment. None of these writes waits for the screen, which
// paints the newest of them whenever it gets to it: the walk goes on at once
// rather than pause for the repaint.
class TagDeletedWalk : public ListWalk {
public:
    using ListWalk::ListWalk;

protected:
    Search search() const override { return {"D"}; }
    bool lineTest(const std::string& line) const override { return line[0] == entrymark::deleted; }
    const char* question() const override { return "Tag This Entry?"; }
    const char* endFormat() const override { return "%s (of %s) Entries Tagged"; }
    const char* endTitle() const override { return "Tag Complete"; }
    void act(const std::string& line) override {
        list().setItemText(found_, withMark(line, entrymark::tagged));
        listCounters.tag(entryLineSize(line));
        const int32_t tagged = listCounters.taggedCount();
        if (tagged < 10 || tagged % 20 == 7) {
            showTagSummary();
            work_.setProgress(found_, lineCount_);
        }
    }
};

class UntagAllWalk : public ListWalk {
public:
    using ListWalk::ListWalk;

protected:
    Search search() const override { return {"*"}; }
    bool cannotStart() override { return listCounters.taggedCount() == 0; }
    void startFailure() override { beepAndEmptyProgress(); }
    bool lineTest(const std::string& line) const override { return line[0] == entrymark::tagged; }
    const char* question() const override { return "Untag This Entry?"; }
    const char* endFormat() const override { return "%s (of %s) Entries Untagged"; }
    const char* endTitle() const override { return "Untag Complete"; }
    void boxAnswered() override { sinceBox_ = 0; }
    void act(const std::string& line) override {
        list().setItemText(found_, withMark(line, entrymark::plain));
        listCounters.untag(entryLineSize(line));
        bool refresh = listCounters.taggedCount() < 10;
        if (!refresh) {
            refresh = sinceBox_ % 20 == 0;
            sinceBox_ += 1;
        }
        if (refresh) {
            showTagSummary();
            list().select(found_);
            work_.setProgress(found_, lineCount_);
        }
    }

private:
    int32_t sinceBox_ = 0;
};

class RemoveEntriesWalk : public ListWalk {
public:
    RemoveEntriesWalk(ListWork work, char mark) : ListWalk(work), mark_(mark) {}

protected:
    Search search() const override { return {std::string(1, mark_)}; }
    void startFailure() override { beepAndEmptyProgress(); }
    bool lineTest(const std::string& line) const override { return line[0] == mark_; }
    const char* question() const override { return "Remove This Entry?"; }
    const char* endFormat() const override { return "%s (of %s) Entries Removed"; }
    const char* endTitle() const override { return "Remove Complete"; }
    bool recountLines() const override { return true; }
    void act(const std::string& line) override {
        if (line[0] == entrymark::tagged) {
            listCounters.untag(entryLineSize(line));
            showTagSummary();
        }
        list().remove(found_);
        lastLine_ = startLine_ = found_ - 1;
        if (removeHeaderOfEmptiedGroup(list(), found_)) {
            lastLine_ -= 1;
            startLine_ -= 1;
        }
    }
    void finish() override {
        const int count = list().count();
        if (count == 0)
            return;
        list().select(lastLine_ >= 0 && lastLine_ < count ? lastLine_ : count - 1);
    }

private:
    char mark_;
};

class TagBySearchWalk : public ListWalk {
public:
    using ListWalk::ListWalk;

protected:
    Search search() const override { return {has_, ListBoxPort::substring, false}; }
    bool cannotStart() override {
        if (const SettingsHolder* settings = currentSettings()) {
            has_ = settings->keys[0];
            hasNot_ = HasNotPhrase(settings->keyNots[0]);
        }
        return has_.empty() && hasNot_.empty();
    }
    void startFailure() override { beepAndEmptyProgress(); }
    bool lineTest(const std::string& line) const override {
        if (line[0] != entrymark::plain)
            return false;
        return !hasNot_.isIn(line);
    }
    const char* question() const override { return "Tag This Entry?"; }
    const char* endFormat() const override { return "%s (of %s) Entries Tagged"; }
    const char* endTitle() const override { return "Tag Complete"; }
    // The list keeps drawing: the search shows where it is.
    bool quietList() const override { return false; }
    bool summaryAlways() const override { return true; }
    void boxAnswered() override { sinceBox_ = 0; }
    void act(const std::string& line) override {
        list().setItemText(found_, withMark(line, entrymark::tagged));
        listCounters.tag(entryLineSize(line));
        if (sinceBox_ % 10 == 0) {
            showTagSummary();
            list().enableUpdate(true);
            list().select(found_);
            list().enableUpdate(false);
        }
        sinceBox_ = uint8_t(sinceBox_ + 1);
    }

private:
    std::string has_;
    HasNotPhrase hasNot_{""};
    uint8_t sinceBox_ = 0;
};

} // namespace

void tagDeletedWorker(ListWork work) {
    TagDeletedWalk(work).run();
}

void untagAllWorker(ListWork work) {
    UntagAllWalk(work).run();
}

void removeEntriesWorker(ListWork work) {
    RemoveEntriesWalk(work, work.mark).run();
}

void tagBySearchWorker(ListWork work) {
    TagBySearchWalk(work).run();
}

namespace listcommand {
// clang-format off
const ListCommand tagAllDeleted      {tagDeletedWorker,    false, 0,                  "Change Tags"};
const ListCommand untagAll           {untagAllWorker,      false, 0,                  "Change Tags"};
const ListCommand removeAllDeleted   {removeEntriesWorker, false, entrymark::deleted, "Remove Entries"};
const ListCommand removeAllNonTagged {removeEntriesWorker, false, entrymark::plain,   "Remove Entries"};
const ListCommand removeAllTagged    {removeEntriesWorker, true,  entrymark::tagged,  "Remove Entries"};
const ListCommand deleteAllNonTagged {deleteFilesWorker,   false, entrymark::plain,   "Delete Files"};
const ListCommand deleteAllTagged    {deleteFilesWorker,   true,  entrymark::tagged,  "Delete Files"};
const ListCommand tagBySearch        {tagBySearchWorker,   false, 0,                  "Find/Tag"};
// clang-format on
} // namespace listcommand

bool startListCommand(const ListCommand& command, ListWork work,
                      void (*reportBusy)(WindowHandle owner, const std::string& operation)) {
    if (command.needsTagged && listCounters.taggedCount() < 1) {
        errorBeep();
        if (workerTable.isReporting())
            showOkBox(work.owner(), "No Tagged Entries", "Notice", boxicon::information);
        return false;
    }
    if (workerTable.isBusy()) {
        if (workerTable.isReporting() && reportBusy != nullptr)
            reportBusy(work.owner(), command.busyText);
        return false;
    }
    work.mark = command.mark;
    if (!startListWorker(work, command.worker)) {
        errorBeep();
        return false;
    }
    return true;
}

bool startListWorker(ListWork work, std::function<void(ListWork)> job) {
    // The thread writes its id into both slots before the job runs; when it
    // cannot be made they stay 0, so the list is not left busy. Cancel,
    // Abort and the close clear listThread; listRunning goes only once the
    // job is done with the list, so the window outlives every call.
    // The job's own copy of the settings: the user may apply the notebook
    // or pick another search text while it runs.
    auto entry = [job = std::move(job), work, settings = takeWorkerSettings()] {
        WorkerSettingsScope scope(settings);
        job(work);
        workerTable.listThread = 0;
        workerTable.listRunning = 0;
    };
    if (startThread(entry, listWorkerStackBytes,
                    {&workerTable.listThread, &workerTable.listRunning}) == 0)
        return false;
    applyPriority();
    return true;
}
