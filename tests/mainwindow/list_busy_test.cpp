// The commands that change or store the list refuse while a worker reads or
// changes it, also when the worker shows no boxes of its own: the error beep,
// the busy box that names the command, and the list as it was.
#include "tests/mainwindow/app_fixture.h"

#include "engine/list/contents_file.h"
#include "engine/state/worker_table.h"
#include "resources/command_ids.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace apptest {
namespace {

struct BusyCase {
    const char* name;
    CommandId command;
    std::atomic<uint32_t> WorkerTable::*worker; // the slot of the worker that runs
    uint32_t report;                            // whether that worker shows boxes
    const char* text;
};

// clang-format off
const BusyCase busyCases[] = {
    {"ToggleTag",       CommandId::toggleEntryTag,    &WorkerTable::listThread,   1, "Can Not Change Tags While List Box Is Being Read Or Modified"},
    {"RemoveLine",      CommandId::removeLineOrGroup, &WorkerTable::listThread,   1, "Can Not Remove Line/Group While List Box Is Being Read Or Modified"},
    {"SaveContents",    CommandId::saveContents,      &WorkerTable::writerThread, 0, "Can Not Save Contents While List Box Is Being Read Or Modified"},
    {"RestoreContents", CommandId::restoreContents,   &WorkerTable::writerThread, 0, "Can Not Restore Contents While List Box Is Being Read Or Modified"},
};
// clang-format on

class ListBusy : public AppTest, public ::testing::WithParamInterface<BusyCase> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeScanProfile({"EnableErrorBeep=1"});
        start();
        clearRecordedTones();
        clearRecordedMessageBoxes();
    }
};

TEST_P(ListBusy, TheCommandIsRefusedWithTheBusyBoxAndChangesNothing) {
    const BusyCase& c = GetParam();
    const Lines list = {"    1 2 Files", "* 1000 01.02.2003 04:05 C:\\SUB\\A.TXT",
                        "  1000 01.02.2003 04:05 C:\\B.TXT"};
    IListBox& box = *window_->listBox;
    box.removeAll();
    for (const std::string& line : list)
        box.addAsLast(line);
    box.flush();
    box.select(2);
    workerTable.*c.worker = 1234;
    workerTable.report = c.report;
    runCommand(c.command);
    workerTable.*c.worker = 0;
    box.flush();
    Lines shown;
    for (int i = 0; i < box.count(); ++i)
        shown.push_back(box.itemText(i));
    EXPECT_EQ(shown, list);
    EXPECT_FALSE(fs::exists(home_ / contents::fileName));
    const std::vector<MessageBoxRequest> boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "List Box Is Busy");
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].owner, window_->handle());
    EXPECT_EQ(recordedTones().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Commands, ListBusy, ::testing::ValuesIn(busyCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace apptest
