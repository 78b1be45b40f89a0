#pragma once
#include "listops/list_work.h"
#include "listops/list_workers.h"

#include "engine/list/entry_line.h"
#include "engine/list/list_counters.h"
#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "engine/text/text_helpers.h"
#include "platform/beep.h"
#include "platform/memory_ports.h"
#include "platform/message_box.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace listtest {

using Lines = std::vector<std::string>;

// A worker's walk over a short list is done in milliseconds; the bound only
// keeps a hung worker from hanging the suite.
inline constexpr auto workerBound = std::chrono::seconds(20);

inline bool workerEnded() {
    return waitUntil(
        [] { return workerTable.listThread.load() == 0 && workerTable.listRunning.load() == 0; },
        workerBound);
}

inline constexpr const char* fixtureDate = " 4-Mar-2021 05:06:08";

// An entry line as a scan writes it: mark, date, size in nine columns, no CRC, path.
inline std::string entry(char mark, int64_t size, const std::string& path) {
    std::string field = formatWithCommas(size);
    if (field.size() < 9)
        field.insert(0, 9 - field.size(), ' ');
    return std::string(1, mark) + fixtureDate + " " + field + " - " + path;
}

// The list in short: an entry as its mark ('.' for plain) and the name after
// the path's last backslash, a group header as G and its number, any other
// line as '/'.
inline std::string shape(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += ' ';
        if (line.rfind("/* Group ", 0) == 0) {
            text += 'G';
            text += line.substr(9, line.find(' ', 9) - 9);
        } else if (line.empty() || line[0] == '/') {
            text += '/';
        } else {
            text += line[0] == ' ' ? '.' : line[0];
            text += line.substr(line.find_last_of('\\') + 1);
        }
    }
    return text;
}

// The in-memory window: list, status line and progress bar, settings of
// its own, boxes answered from the script and recorded, tones recorded.
class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        oldSettings_ = settingsHolder;
        settings.enableErrorBeep = 1;
        settingsHolder = &settings;
        listBox = &list;
        statusText = &status;
        finder = &core;
        workerTable.reset(); // reporting: the end boxes are shown
        listCounters.clear();
        setMessageBoxPresenter(nullptr);
        scriptMessageBoxAnswers({});
        clearRecordedMessageBoxes();
        clearRecordedTones();
    }
    void TearDown() override {
        EXPECT_TRUE(workerEnded()) << "a list worker did not end";
        setMessageBoxPresenter(nullptr);
        scriptMessageBoxAnswers({});
        listBox = nullptr;
        statusText = nullptr;
        finder = nullptr;
        settingsHolder = oldSettings_;
        workerTable.reset();
    }

    ListWork work() { return ListWork{&core, &list}; }

    // Puts the lines in the list and sets the tagged counters from them, as
    // the toggles that made them would have.
    void prepare(const Lines& lines) {
        list.setLines(lines);
        listCounters.clearTags();
        for (const std::string& line : lines)
            if (!line.empty() && line[0] == '*')
                listCounters.tag(entryLineSize(line));
    }

    // Starts the command as its menu item does and waits for its worker.
    bool run(const ListCommand& command, std::deque<uint32_t> answers = {}) {
        scriptMessageBoxAnswers(std::move(answers));
        const bool started = startListCommand(command, work(), busyReport);
        EXPECT_TRUE(workerEnded()) << "the worker did not end";
        return started;
    }

    static void busyReport(WindowHandle, const std::string& operation) {
        busyTexts().push_back(operation);
    }
    static std::vector<std::string>& busyTexts() {
        static std::vector<std::string> texts;
        return texts;
    }

    static std::vector<MessageBoxRequest> boxesTitled(const std::string& title) {
        std::vector<MessageBoxRequest> found;
        for (const MessageBoxRequest& box : recordedMessageBoxes())
            if (box.title == title)
                found.push_back(box);
        return found;
    }
    static bool beeped() {
        for (const Tone& tone : recordedTones())
            if (tone.frequency == 201)
                return true;
        return false;
    }

    SettingsHolder settings;
    MemoryListBox list;
    MemoryText status;
    MemoryProgress progress;
    FinderCore core{&progress};

private:
    SettingsHolder* oldSettings_ = nullptr;
};

} // namespace listtest
