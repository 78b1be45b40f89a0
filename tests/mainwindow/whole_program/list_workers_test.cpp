// The list workers and the deletes in the running program: tag by the
// Find/Tag dialog's choice, Delete All Tagged Files by its key, the single
// delete by Del, the busy box, a close while a worker waits on its box or
// deletes, and the time a walk over a full list takes.
#include "tests/mainwindow/app_fixture.h"

#include "dialogs/search_d.h"
#include "resources/command_ids.h"
#include "tests/real_input.h"
#include "uicl/ui_thread.h"

#include "engine/list/entry_line.h"
#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/list/status_lines.h"
#include "engine/scan/walk/zip_member.h"
#include "engine/text/text_helpers.h"
#include "listops/list_workers.h"
#include "tests/real_input.h"
#include "uicl/message_box_presenter.h"
#include "uicl/simulate.h"

#include <csignal>
#include <cstdio>

namespace apptest {
namespace {

class AppListWorkers : public AppTest {
protected:
    void TearDown() override {
        installMessageBoxPresenter().setShownHook(nullptr);
        AppTest::TearDown();
        setMessageBoxPresenter(nullptr);
    }
    void writeTwoGroups() {
        writeTreeFile("c/a.txt", "hello");
        writeTreeFile("c/sub/b.txt", "hello");
        writeTreeFile("c/x.bin", "12345678");
        writeTreeFile("c/sub/y.bin", "abcdefgh");
    }
    bool waitForWorker() {
        return app().waitFor(
            [] { return workerTable.listThread == 0 && workerTable.listRunning == 0; },
            scanBoundMs);
    }
    void scan() {
        ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
        ASSERT_TRUE(waitForScanEnd());
        app().processEvents();
        clearRecordedMessageBoxes();
    }
    // The Find/Tag dialog's Tag choice with the phrase in its Has box.
    void tagBySearch(const std::string& phrase) {
        uithread::post([this, phrase] {
            SearchD* dialog = window_->searchDVariable->target();
            ASSERT_NE(dialog, nullptr);
            dialog->hasBox->setText(phrase);
            realinput::click(*dialog->tagButton);
        });
        runCommand(CommandId::findTag);
        // The choice runs once the dialog has gone.
        app().processEvents();
    }
    char mark(int line) { return window_->listBox->itemText(line)[0]; }
    int selected() { return window_->listBox->selection(); }
    // Tags lines as the toggle would: the mark and the counters.
    void tagLines(const std::vector<int>& lines) {
        for (int line : lines) {
            const std::string text = window_->listBox->itemText(line);
            window_->listBox->setItemText(line, "*" + text.substr(1));
            listCounters.tag(entryLineSize(text));
        }
    }
};

TEST_F(AppListWorkers, TagTwoThenDeleteAllTaggedWithYesToAll) {
    writeScanProfile({"ConfirmDelete=0"});
    writeTwoGroups();
    start();
    scan();
    // Lines 2 and 5 are C:\sub\y.bin and C:\sub\b.txt.
    scriptMessageBoxAnswers({boxbutton::yesToAll});
    tagBySearch("SUB\\");
    ASSERT_TRUE(waitForWorker());
    app().processEvents();
    EXPECT_EQ(mark(2), '*');
    EXPECT_EQ(mark(5), '*');
    EXPECT_EQ(window_->statusText->text(),
              statusLineText("2 Files Tagged (13 bytes), 0 Files Deleted (0 bytes)"));

    clearRecordedMessageBoxes();
    scriptMessageBoxAnswers({boxbutton::yesToAll});
    ASSERT_TRUE(simulate::pressKey(*window_, "Ctrl+Del"));
    ASSERT_TRUE(waitForWorker());
    app().processEvents();
    EXPECT_FALSE(fs::exists(home_ / "c/sub/y.bin"));
    EXPECT_FALSE(fs::exists(home_ / "c/sub/b.txt"));
    EXPECT_TRUE(fs::exists(home_ / "c/x.bin"));
    EXPECT_EQ(mark(2), 'D');
    EXPECT_EQ(mark(5), 'D');
    EXPECT_EQ(boxTitles(), (std::vector<std::string>{"DELETE THIS FILE?", "Delete Complete"}));
    EXPECT_EQ(recordedMessageBoxes().back().text, "2 (of 2) Files Deleted");
    EXPECT_EQ(recordedMessageBoxes().back().owner, window_->handle());
    EXPECT_EQ(window_->statusText->text(),
              statusLineText("0 Files Tagged (0 bytes), 2 Files Deleted (13 bytes)"));
    // The screen shows what the list holds.
    EXPECT_EQ(window_->listBox->shownText(2), window_->listBox->itemText(2));
    const std::string log = fileText(home_ / "DELETED.LOG");
    EXPECT_NE(log.find("Bytes Deleted \"C:\\sub\\y.bin\""), std::string::npos) << log;
    EXPECT_NE(log.find("Bytes Deleted \"C:\\sub\\b.txt\""), std::string::npos) << log;

    // Del on a plain entry deletes it at once with ConfirmDelete off.
    window_->listBox->select(3);
    ASSERT_TRUE(simulate::pressKey(*window_, "Del"));
    EXPECT_FALSE(fs::exists(home_ / "c/x.bin"));
    EXPECT_EQ(mark(3), 'D');
}

TEST_F(AppListWorkers, TheDeleteButtonAndEachPopUpItemDeleteOnce) {
    // With Remove the next line is selected after a delete: a command that
    // ran twice would take that file too.
    writeScanProfile({"ConfirmDelete=0", "EntryDelete=Remove"});
    writeTwoGroups();
    start();
    scan();
    window_->listBox->select(3); // C:\x.bin
    realinput::click(*window_->deleteButton);
    EXPECT_FALSE(fs::exists(home_ / "c/x.bin"));
    EXPECT_EQ(selected(), 3);
    window_->listBox->select(4); // C:\sub\b.txt
    window_->deleteButton->raiseCommand(commandIn(window_->id(), CommandId::popupDeleteFile),
                                        CommandSource::menu);
    EXPECT_FALSE(fs::exists(home_ / "c/sub/b.txt"));
    EXPECT_TRUE(fs::exists(home_ / "c/a.txt"));
    window_->listBox->select(2); // C:\sub\y.bin
    window_->listBox->raiseCommand(commandIn(window_->id(), CommandId::popupDeleteFile),
                                   CommandSource::menu);
    EXPECT_FALSE(fs::exists(home_ / "c/sub/y.bin"));
    EXPECT_TRUE(fs::exists(home_ / "c/a.txt"));
    EXPECT_EQ(listCounters.deletedCount(), 3);
}

TEST_F(AppListWorkers, ACommandWhileAWorkerWaitsShowsTheBusyBox) {
    writeScanProfile({"EnableErrorBeep=1"});
    writeTwoGroups();
    start();
    scan();
    QtMessageBoxPresenter& presenter = installMessageBoxPresenter();
    std::vector<std::string> busy;
    presenter.setShownHook([&](PresentedBox& box) {
        if (box.request().title == "Tag This Entry?") {
            // The worker waits on this box: every list command is refused.
            clearRecordedTones();
            for (const char* key : {"Ctrl+U", "Shift+Ctrl+N", "Del", "Shift+Ctrl+Del", "Ctrl+D"})
                simulate::pressKey(*window_, key);
            box.answer(boxbutton::cancel);
        } else if (box.request().title == "List Box Is Busy") {
            busy.push_back(box.request().text);
            box.answer(boxbutton::ok);
        } else {
            box.answer(box.request().defaultButton);
        }
    });
    tagBySearch("sub");
    ASSERT_TRUE(waitForWorker());
    app().processEvents();
    EXPECT_EQ(busy, (std::vector<std::string>{
                        "Can Not Change Tags While List Box Is Being Read Or Modified",
                        "Can Not Remove Entries While List Box Is Being Read Or Modified",
                        "Can Not Delete Files While List Box Is Being Read Or Modified",
                        "Can Not Delete Files While List Box Is Being Read Or Modified",
                        "Can Not Change Tags While List Box Is Being Read Or Modified"}));
    EXPECT_EQ(recordedTones().size(), 5u);
    EXPECT_EQ(mark(2), ' ');
}

TEST_F(AppListWorkers, ClosingWhileADeleteQuestionIsOpenEndsTheWorker) {
    writeScanProfile();
    writeTwoGroups();
    start();
    scan();
    tagLines({2, 5});
    QtMessageBoxPresenter& presenter = installMessageBoxPresenter();
    bool closed = false;
    presenter.setShownHook([&](PresentedBox& box) {
        if (box.request().title == "DELETE THIS FILE?" && !closed) {
            closed = true;
            window_->close();
        }
    });
    ASSERT_TRUE(simulate::pressKey(*window_, "Ctrl+Del"));
    ASSERT_TRUE(app().waitFor([&] { return closed; }, scanBoundMs));
    // The close answers the box with Cancel: nothing is deleted and the
    // worker is gone before the window is.
    EXPECT_TRUE(app().waitFor(workersEnded, 2000)) << "the worker outlived the close";
    EXPECT_TRUE(fs::exists(home_ / "c/sub/y.bin"));
    EXPECT_TRUE(fs::exists(home_ / "c/sub/b.txt"));
    EXPECT_FALSE(fs::exists(home_ / "DELETED.LOG"));
    closeAndFinish();
}

TEST_F(AppListWorkers, ClosingDuringABatchDeleteLeavesEveryFinishedDeleteLogged) {
    // The zip program of the member in the middle waits until the window is
    // closed, so the close lands while that delete runs.
    const fs::path started = home_ / "zip-started";
    const fs::path go = home_ / "zip-go";
    writeFile("slow-zip", "#!/bin/sh\ntouch '" + started.string() + "'\ni=0\nwhile [ ! -e '" +
                              go.string() +
                              "' ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done\n"
                              "exec zip \"$@\"\n");
    fs::permissions(home_ / "slow-zip", fs::perms(0755));
    writeScanProfile({"ZipDelete=" + (home_ / "slow-zip").string(), "ZipView=unzip"});
    writeTreeFile("c/m.txt", "m");
    writeTreeFile("c/n.txt", "n");
    ASSERT_EQ(
        std::system(("cd '" + (home_ / "c").string() + "' && zip -q t.zip m.txt n.txt").c_str()),
        0);
    const std::string archive = fileText(home_ / "c/t.zip");
    start();
    window_->listBox->addAsLast("/****** Sorted List ******/");
    for (int i = 0; i < 10; ++i) {
        writeTreeFile("c/f" + std::to_string(i), "12");
        window_->listBox->addAsLast(entry("2", "C:\\f" + std::to_string(i)));
    }
    // The member's line as the scan writes it: its listed date and time.
    window_->listBox->addAsLast(entryLine(memberDateText({2021, 3, 4}, "05:06"), 1, CrcColumn::none,
                                          0, "C:\\t.zip->m.txt"));
    for (int i = 0; i < 10; ++i) {
        writeTreeFile("c/g" + std::to_string(i), "12");
        window_->listBox->addAsLast(entry("2", "C:\\g" + std::to_string(i)));
    }
    std::vector<int> all;
    for (int i = 1; i <= 21; ++i)
        all.push_back(i);
    tagLines(all);
    scriptMessageBoxAnswers({boxbutton::yesToAll});
    ASSERT_TRUE(simulate::pressKey(*window_, "Ctrl+Del"));
    ASSERT_TRUE(app().waitFor([&] { return fs::exists(started); }, scanBoundMs));
    window_->close();
    // The zip program is let go only once the close has had its effect:
    // let go at once, it could finish the delete before the close ends it.
    EXPECT_TRUE(app().waitFor(workersEnded, 5000)) << "the worker outlived the close";
    std::ofstream(go) << "";

    // The deletes before the close are complete; the one it caught was
    // ended, as Abort ends it, and changed nothing; the walk went no further.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(fs::exists(home_ / ("c/f" + std::to_string(i))));
        EXPECT_EQ(mark(i + 1), 'D');
        EXPECT_TRUE(fs::exists(home_ / ("c/g" + std::to_string(i))));
        EXPECT_EQ(mark(i + 12), '*');
    }
    EXPECT_EQ(mark(11), '*');
    EXPECT_EQ(fileText(home_ / "c/t.zip"), archive);
    EXPECT_NE(fileText(home_ / "TWINSIFT.ERR").find("'Delete Stopped: Aborted By User'"),
              std::string::npos);
    const std::string log = fileText(home_ / "DELETED.LOG");
    std::size_t entries = 0;
    for (std::size_t at = log.find(" Bytes Deleted \""); at != std::string::npos;
         at = log.find(" Bytes Deleted \"", at + 1))
        entries += 1;
    EXPECT_EQ(entries, 10u);
    const std::string last = "2 Bytes Deleted \"C:\\f9\"\n\n";
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    closeAndFinish();
}

TEST_F(AppListWorkers, AZipThatPrintsOnHoldsNeitherTheWindowNorTheArchiveAndAbortEndsIt) {
    // The zip program's stand-in prints without end: for eight seconds at
    // most, so that a window it held would come free (and fail here).
    const fs::path pidFile = home_ / "zip-pid";
    writeFile("chatty-zip", "#!/bin/sh\necho $$ > '" + pidFile.string() +
                                "'\nexec timeout 8 yes 'deleting: m.txt'\n");
    fs::permissions(home_ / "chatty-zip", fs::perms(0755));
    writeScanProfile({"ConfirmDelete=0", "LookInZip=1", "ZipView=unzip",
                      "ZipDelete=" + (home_ / "chatty-zip").string()});
    writeTreeFile("c/m.txt", "m");
    writeTreeFile("c/n.txt", "n");
    ASSERT_EQ(
        std::system(("cd '" + (home_ / "c").string() + "' && zip -q t.zip m.txt n.txt").c_str()),
        0);
    const std::string archive = fileText(home_ / "c/t.zip");
    start();
    scan();
    const Lines before = lines();
    int line = 0;
    while (line < int(before.size()) && before[line].find("C:\\t.zip->m.txt") == std::string::npos)
        line += 1;
    ASSERT_LT(line, int(before.size()));
    window_->listBox->select(line);
    realinput::key(*window_->listBox, Qt::Key_Delete);

    // Del has been answered while the zip runs, and the list counts as busy:
    // a second Del gets the busy box.
    ASSERT_TRUE(
        app().waitFor([&] { return fs::exists(pidFile) && fileText(pidFile) != ""; }, scanBoundMs));
    const pid_t zip = std::stoi(fileText(pidFile));
    EXPECT_EQ(::kill(zip, 0), 0) << "the zip program ended before Del came back";
    EXPECT_TRUE(workerTable.isBusy());
    realinput::key(*window_->listBox, Qt::Key_Delete);
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"List Box Is Busy"});

    realinput::click(*window_->abortButton);
    ASSERT_TRUE(app().waitFor([] { return !workerTable.isBusy(); }, scanBoundMs));
    app().processEvents();
    EXPECT_NE(::kill(zip, 0), 0) << "Abort left the zip program running";
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(listCounters.deletedCount(), 0);
    EXPECT_EQ(fileText(home_ / "c/t.zip"), archive);
    EXPECT_NE(fileText(home_ / "TWINSIFT.ERR").find("'Delete Stopped: Aborted By User'"),
              std::string::npos)
        << fileText(home_ / "TWINSIFT.ERR");
    EXPECT_FALSE(fs::exists(home_ / "DELETED.LOG"));
}

} // namespace
} // namespace apptest
