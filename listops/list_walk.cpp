#include "listops/list_walk.h"

#include "engine/list/status_lines.h"
#include "engine/messages/error_beep.h"
#include "engine/messages/message_boxes.h"
#include "engine/state/worker_table.h"
#include "engine/text/text_helpers.h"

#include <cstdio>

std::string walkEndText(const char* format, int32_t done, int32_t visited) {
    const std::string doneText = formatWithCommas(done);
    const std::string visitedText = formatWithCommas(visited);
    const int length = std::snprintf(nullptr, 0, format, doneText.c_str(), visitedText.c_str());
    std::string text(std::size_t(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, doneText.c_str(), visitedText.c_str());
    return text;
}

void ListWalk::beepAndEmptyProgress() {
    errorBeep();
    work_.setProgress(0, 0);
}

uint32_t ListWalk::offer(const std::string& line) {
    uint32_t answer = answer_;
    if (answer != boxbutton::yesToAll) {
        // The list draws while the box asks, so that the line can be seen.
        list().enableUpdate(true);
        list().select(found_);
        answer = askYesAllNoCancel(work_.owner(), line, question());
        list().enableUpdate(false);
        answer_ = answer;
        boxAnswered();
    }
    if (answer == boxbutton::yes || answer == boxbutton::yesToAll) {
        act(line);
        done_ += 1;
    }
    return answer;
}

void ListWalk::run() {
    if (list().count() == 0 || cannotStart()) {
        startFailure();
        workerTable.listThread = 0;
        return;
    }
    const Search what = search();
    lineCount_ = list().count();
    if (quietList())
        list().enableUpdate(false);
    visited_ = 0;
    done_ = 0;
    lastLine_ = 0;
    startLine_ = 0;
    answer_ = 0;
    while (lineCount_ > 0 && workerTable.listThread.load() != 0) {
        found_ = list().locateText(what.text, what.caseSensitive, what.kind, startLine_);
        // A hit at or before the last visited line: the search went round.
        if (found_ == ListBoxPort::notFound || found_ <= lastLine_)
            break;
        lastLine_ = found_;
        if (recountLines())
            lineCount_ = list().count();
        work_.setProgress(found_, lineCount_);
        const std::string line = list().itemText(found_);
        // Where the next search starts, unless the action moves it.
        startLine_ = found_;
        if (!lineTest(line))
            continue;
        visited_ += 1;
        if (offer(line) == boxbutton::cancel) {
            workerTable.listThread = 0;
            break;
        }
    }
    list().enableUpdate(true);
    list().refresh();
    finish();
    if (workerTable.isReporting()) {
        showTagSummary();
        showOkBox(work_.owner(), walkEndText(endFormat(), done_, visited_), endTitle(),
                  boxicon::information);
    } else if (summaryAlways()) {
        showTagSummary();
    }
    work_.setProgress(1, 1);
    workerTable.listThread = 0;
}
