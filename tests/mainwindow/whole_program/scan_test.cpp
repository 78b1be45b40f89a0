// The program from start to end: F5 or the Scan button scans, Abort stops
// the walk, a second F5 during a scan is refused, an old profile sends the
// user to the settings first, and closing during a scan ends quietly.
#include "tests/mainwindow/app_fixture.h"
#include "tests/real_input.h"
#include "tests/wait_until.h"

#include "resources/command_ids.h"

#include "engine/list/status_lines.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/members/crc32.h"
#include "uicl/notebook.h"
#include "uicl/simulate.h"

#include <QLabel>

#include <atomic>
#include <csignal>
#include <fstream>

namespace apptest {
namespace {

class AppScan : public AppTest {
protected:
    void writeTwoGroups() {
        writeTreeFile("c/a.txt", "hello");
        writeTreeFile("c/sub/b.txt", "hello");
        writeTreeFile("c/x.bin", "12345678");
        writeTreeFile("c/sub/y.bin", "abcdefgh");
        writeTreeFile("c/solo", "z");
    }
    static Lines twoGroups() {
        return {
            "/****** Sorted List ******/",
            "/* Group 1 (1 - 2) */",
            entry("8", "C:\\sub\\y.bin"),
            entry("8", "C:\\x.bin"),
            "/* Group 2 (3 - 4) */",
            entry("5", "C:\\sub\\b.txt"),
            entry("5", "C:\\a.txt"),
            "/* Drive C:         4 Files,            26 Bytes */",
            "/****** End Of Sorted List ******/",
        };
    }
};

// The two ways of starting a scan from the window.
struct Trigger {
    const char* name;
    void (*press)(Finder&);
};
void pressF5(Finder& w) {
    ASSERT_TRUE(simulate::pressKey(w, "F5"));
}
void clickScan(Finder& w) {
    realinput::click(*w.scanButton);
}
void chooseStartScanning(Finder& w) {
    w.menuBar->chooseItem(commandIn(w.id(), CommandId::startScanning));
}

// clang-format off
const Trigger triggers[] = {
    {"F5",             pressF5},
    {"ScanButton",     clickScan},
    {"StartScanning",  chooseStartScanning},
};
// clang-format on

void PrintTo(const Trigger& t, std::ostream* os) {
    *os << t.name;
}

class AppScanTrigger : public AppScan, public ::testing::WithParamInterface<Trigger> {};

TEST_P(AppScanTrigger, ScansTheDrivesAndListsTheGroups) {
    writeScanProfile();
    writeTwoGroups();
    start();
    EXPECT_EQ(window_->statusText->text(), statusLineText(""));
    GetParam().press(*window_);
    ASSERT_TRUE(waitForScanEnd());
    app().processEvents();

    EXPECT_EQ(scanBody(), twoGroups());
    EXPECT_EQ(window_->listBox->selection(), 1);
    // What the screen shows is what the list holds.
    ASSERT_EQ(window_->listBox->shownCount(), window_->listBox->count());
    EXPECT_EQ(window_->listBox->shownText(2), entry("8", "C:\\sub\\y.bin"));
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "    Done    ");
    EXPECT_EQ(recordedMessageBoxes()[0].owner, window_->handle());
    EXPECT_EQ(needSearchDialog, 1);
}

INSTANTIATE_TEST_SUITE_P(Triggers, AppScanTrigger, ::testing::ValuesIn(triggers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppScan, AbortDuringTheWalkEndsTheScanWithTheStopReason) {
    writeScanProfile();
    writeTwoGroups();
    start();
    ScanGate::instance().arm();
    realinput::click(*window_->scanButton);
    ASSERT_TRUE(waitForGate()); // held in C:\, nothing inserted yet
    realinput::click(*window_->abortButton);
    EXPECT_EQ(workerTable.scanThread, 0u);
    EXPECT_NE(workerTable.scanRunning, 0u) << "the scan stays busy until its last line";
    EXPECT_EQ(window_->progressIndicator->armTickOffset(), 0);
    ScanGate::instance().release();
    ASSERT_TRUE(waitForScanEnd());
    app().processEvents();

    EXPECT_EQ(scanBody(), (Lines{"/****** Sorted List ******/", "/* Aborted By User */"}));
    EXPECT_EQ(boxTitles(), (std::vector<std::string>{"Aborted"}));
    EXPECT_EQ(recordedMessageBoxes()[0].text, "Scan Stopped");
    // The walk's end zeroed the count that the Abort raised.
    EXPECT_EQ(stopRequests.aborts, 0);
    for (const Tone& tone : recordedTones()) {
        EXPECT_NE(tone, (Tone{250, 200})) << "Abort during a scan is no idle tone";
    }
}

// Abort does not hold the window for the worker's last update: the bar is
// emptied at once and again a moment later, unless a job has started since.
TEST_F(AppScan, AbortEmptiesTheBarAgainAfterAStoppedWorkersLastUpdate) {
    writeScanProfile();
    start();
    IProgressIndicator& bar = *window_->progressIndicator;
    const auto armAt = [&](int tick) {
        return app().waitFor([&] { return bar.armTickOffset() == tick; }, scanBoundMs);
    };
    // A list worker that runs, as far as the window can tell.
    workerTable.listThread = 1;
    workerTable.listRunning = 1;
    window_->setProgress(10, 20);
    simulate::click(*window_->abortButton);
    EXPECT_EQ(workerTable.listThread, 0u);
    EXPECT_EQ(bar.armTickOffset(), 0);
    window_->setProgress(15, 20); // the stopped worker's last update
    EXPECT_NE(bar.armTickOffset(), 0);
    EXPECT_TRUE(armAt(0)) << "the bar kept the stopped worker's update";

    // Stopped again, and a new worker starts at once: its bar stays.
    workerTable.listThread = 1;
    simulate::click(*window_->abortButton);
    workerTable.listThread = 2;
    window_->setProgress(15, 20);
    const int started = bar.armTickOffset();
    EXPECT_NE(started, 0);
    EXPECT_FALSE(app().waitFor([&] { return bar.armTickOffset() != started; }, 300));
    workerTable.reset();
}

// A read of the CRC pass held between two blocks, as a slow disk holds it,
// until the test lets it go.
std::atomic<bool> readHeld{false};
std::atomic<bool> readLetGo{false};

void holdTheRead(int) {
    readHeld = true;
    (void)waitUntil([] { return readLetGo.load(); }, std::chrono::seconds(60));
}

TEST_F(AppScan, WhileALargeFileIsReadTheBarFollowsAndTheLineNamesTheFile) {
    // Two identical files of 1 MiB, compared by their CRC; the read of the
    // one read first stops after its first block. The window must not look
    // done, nor stuck: the bar stands above empty and below full, and the
    // status line names the file being read.
    writeScanProfile({"SameCrc=1"});
    const std::string bytes(1 << 20, 'b');
    writeTreeFile("c/big", bytes);
    writeTreeFile("c/sub/big", bytes);
    start();
    readHeld = false;
    readLetGo = false;
    setBetweenBlocksHook(&holdTheRead);
    realinput::key(*window_, Qt::Key_F5);
    IProgressIndicator& bar = *window_->progressIndicator;
    const auto shown = [&] {
        return static_cast<QLabel*>(window_->statusText->widget())->text().toStdString();
    };
    const std::string named = "Pass 2: Reading 1048576 C:\\";
    const bool seen = app().waitFor([&] { return shown().rfind(named, 0) == 0; }, scanBoundMs);
    const std::string line = shown();
    const int tick = bar.armTickOffset();
    readLetGo = true;
    const bool ended = waitForScanEnd();
    setBetweenBlocksHook(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(readHeld);
    EXPECT_TRUE(seen) << line;
    EXPECT_TRUE(line == statusLineText(named + "big") || line == statusLineText(named + "sub\\big"))
        << line;
    EXPECT_GT(tick, 0);
    EXPECT_LT(tick, bar.numberOfTicks() - 1);
    const Lines all = lines();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[1], "/* Group 1 (1 - 2) */");
}

TEST_F(AppScan, AbortWithNothingRunningOnlySoundsTheTone) {
    writeScanProfile();
    start();
    stopRequests.reason.set("/* earlier */");
    realinput::click(*window_->abortButton);
    EXPECT_EQ(recordedTones(), (std::vector<Tone>{{250, 200}}));
    EXPECT_EQ(stopRequests.reason.get(), "/* earlier */");
    EXPECT_EQ(stopRequests.aborts, 1);
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST_F(AppScan, SecondF5DuringTheScanGivesTheBusyBoxAndStartsNothing) {
    writeScanProfile({"EnableErrorBeep=1"});
    writeTwoGroups();
    start();
    ScanGate::instance().arm();
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    ASSERT_TRUE(waitForGate());
    const uint32_t scan = workerTable.scanThread;
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    realinput::click(*window_->scanButton);

    const std::vector<MessageBoxRequest> boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxRequest& box : boxes) {
        EXPECT_EQ(box.title, "List Box Is Busy");
        EXPECT_EQ(box.text, "Can Not Start Scan While List Box Is Being Read Or Modified");
        EXPECT_EQ(box.icon, boxicon::error);
        EXPECT_EQ(box.owner, window_->handle());
    }
    EXPECT_EQ(recordedTones(), (std::vector<Tone>{{201, 250}, {201, 250}}));
    EXPECT_EQ(workerTable.scanThread, scan) << "the running scan goes on";

    clearRecordedMessageBoxes();
    ScanGate::instance().release();
    ASSERT_TRUE(waitForScanEnd());
    EXPECT_EQ(scanBody(), twoGroups());
    EXPECT_EQ(boxTitles(), (std::vector<std::string>{"    Done    "}));
}

// Only the notebook writes the current version.
class AppOldProfile : public AppScan, public ::testing::WithParamInterface<const char*> {};

TEST_P(AppOldProfile, StartScanningAsksForAReviewFirst) {
    writeTwoGroups();
    const std::string version = GetParam();
    Lines profile{"FileMask0=*", "IncDir0=*", "SameSize=1"};
    if (version != "absent") {
        profile.push_back("Version=" + version);
    }
    writeProfile(profile);
    start();
    requestedPage = SettingsPage::none;
    int pageShown = 0;
    onNotebook([&](Settings& notebook) { pageShown = notebook.notebook->topPage(); });
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));

    const std::vector<MessageBoxRequest> boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "REVIEW SETTINGS FIRST");
    EXPECT_EQ(boxes[0].text,
              "Review The Settings Notebook (Settings Notebook... F2) And Review All Parameters "
              "Since The TWINSIFT.INI Has Not Been Saved With This Version Of Twinsift.\n\n*** "
              "Also Edit 'VIEW.CMD' See HELP for details.");
    EXPECT_EQ(boxes[0].icon, boxicon::information);
    EXPECT_EQ(boxes[0].owner, window_->handle());
    // The notebook opens on its first page, and the request is used up.
    EXPECT_EQ(notebookSeen_, 1);
    EXPECT_EQ(pageShown, int(SettingsPage::drives));
    EXPECT_EQ(requestedPage, SettingsPage::none);
    EXPECT_EQ(workerTable.scanRunning, 0u);
    EXPECT_EQ(window_->listBox->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, AppOldProfile,
                         ::testing::Values("absent", "", "2.40", "2.5", "2.50 ", "2.500"));

TEST_F(AppScan, NoDriveSelectedStartsNothingAndSaysNothing) {
    writeScanProfile({"Drives=000000000000000000000000"});
    writeTwoGroups();
    start();
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    EXPECT_EQ(workerTable.scanRunning, 0u);
    EXPECT_EQ(window_->listBox->count(), 0);
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST_F(AppScan, ClosingDuringTheScanShowsNoBoxSkipsTheListingAndEnds) {
    writeScanProfile();
    writeTwoGroups();
    start();
    ScanGate::instance().arm();
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    ASSERT_TRUE(waitForGate());
    window_->close();
    EXPECT_TRUE(window_->isClosed());
    EXPECT_EQ(workerTable.report, 0u);
    EXPECT_EQ(stopRequests.closing, 1);
    // The profile is written before anything is stopped.
    EXPECT_NE(profileText().find("\nW="), std::string::npos) << profileText();
    ScanGate::instance().release();
    ASSERT_TRUE(app().waitFor(workersEnded, scanBoundMs));

    EXPECT_EQ(scanBody(), (Lines{"/****** Sorted List ******/", "/* Aborted By User */"}));
    EXPECT_TRUE(recordedMessageBoxes().empty());
    EXPECT_TRUE(finishProgram(window_, scanBoundMs));
    window_ = nullptr;
    EXPECT_EQ(settingsHolder, nullptr);
    EXPECT_EQ(listBox, nullptr);
}

// Closed when the walk is over, with every file in the tree: the listing is
// skipped, and the close, asked for from the scan thread, runs on the
// user-interface thread while the scan waits for it.
Finder* closeAtWalkEnd = nullptr;

TEST_F(AppScan, ClosingAfterTheWalkListsNoGroup) {
    writeScanProfile();
    writeTwoGroups();
    start();
    closeAtWalkEnd = window_;
    setScanEventHook([](ScanEvent event) {
        if (event == ScanEvent::walkDone && closeAtWalkEnd != nullptr) {
            closeAtWalkEnd->close();
        }
    });
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    const bool ended = app().waitFor(workersEnded, scanBoundMs);
    setScanEventHook(nullptr);
    closeAtWalkEnd = nullptr;
    ASSERT_TRUE(ended);
    EXPECT_TRUE(window_->isClosed());
    EXPECT_EQ(scanStats.duplicates, 2) << "both groups were in the tree";
    EXPECT_EQ(scanBody(), (Lines{"/****** Sorted List ******/", "/* Aborted By User */"}));
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST_F(AppScan, ClosingWhileTheUnzipProgramHangsEndsItAndTheScan) {
    // The lister never prints and never ends: the close must still end the
    // scan, and the lister with it.
    const fs::path pidFile = home_ / "unzip.pid";
    const fs::path fake = home_ / "hung-unzip";
    writeFile("hung-unzip", "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec sleep 1000\n");
    fs::permissions(fake, fs::perms(0755));
    writeScanProfile({"LookInZip=1", "ZipView=" + fake.string()});
    writeTreeFile("c/a.zip", "x");
    start();
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    int pid = 0;
    ASSERT_TRUE(app().waitFor(
        [&] {
            std::ifstream in(pidFile);
            return static_cast<bool>(in >> pid) && pid > 0;
        },
        scanBoundMs));
    window_->close();
    EXPECT_TRUE(app().waitFor(workersEnded, scanBoundMs)) << "the scan waited for the lister";
    EXPECT_NE(::kill(pid, 0), 0) << "the lister outlived the close";
}

} // namespace
} // namespace apptest
