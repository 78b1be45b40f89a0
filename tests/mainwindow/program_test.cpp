// Building the main window as main does: the start-up state it leaves, the
// Retry offered when the class library fails, and the close of an idle window.
#include "tests/mainwindow/app_fixture.h"

#include "engine/list/list_counters.h"
#include "engine/list/status_lines.h"
#include "engine/scan/context/statistics_line.h"
#include "uicl/exception.h"
#include "uicl/simulate.h"

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

namespace apptest {
namespace {

class AppStart : public AppTest {};

TEST_F(AppStart, StartUpLeavesEverythingReadyForTheFirstCommand) {
    writeScanProfile();
    stopRequests.aborts = 3;
    stopRequests.closing = 1;
    needSearchDialog = 0;
    listCounters.restore({4, 0, 0, int64_t{5} << 33});
    workerTable.report = 0;
    workerTable.listThread = 77;
    start();

    EXPECT_EQ(stopRequests.aborts, 0);
    EXPECT_EQ(stopRequests.closing, 0);
    EXPECT_EQ(needSearchDialog, 1);
    EXPECT_EQ(listCounters.taggedCount(), 0);
    EXPECT_EQ(listCounters.deletedBytes(), 0);
    EXPECT_EQ(workerTable.report, 1u);
    EXPECT_EQ(workerTable.listThread, 0u);
    EXPECT_EQ(window_->iconId(), 333u);
    EXPECT_EQ(finder, static_cast<FinderCore*>(window_));
    EXPECT_EQ(listBox, static_cast<ListBoxPort*>(window_->listBox));
    EXPECT_EQ(statusText, static_cast<TextPort*>(window_->statusText));
    EXPECT_EQ(statisticsText, static_cast<TextPort*>(window_->statisticsText));
    EXPECT_EQ(window_->statisticsText->text(), statisticsLineShown(statisticsLineText(0)));
    EXPECT_EQ(window_->statusText->text(), std::string(76, ' '));
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->title(), "Twinsift V2.50 -- Twinsift.Exe");
}

// Builds that fail a number of times first, with the answers given.
struct RetryCase {
    const char* name;
    int failures;
    bool recoverable;
    std::deque<uint32_t> answers;
    int expectedBuilds;
    bool expectWindow;
};

// clang-format off
const RetryCase retryCases[] = {
    {"RetryOnce",        1, true,  {boxbutton::retry},                   2, true},
    {"RetryTwice",       2, true,  {boxbutton::retry, boxbutton::retry}, 3, true},
    {"CancelEnds",       1, true,  {boxbutton::cancel},                  1, false},
    {"RetryThenCancel",  2, true,  {boxbutton::retry, boxbutton::cancel}, 2, false},
    {"NotRecoverable",   1, false, {},                                   1, false},
};
// clang-format on

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

class AppBuildRetry : public AppTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(AppBuildRetry, OnlyRetryBuildsAgain) {
    const RetryCase& c = GetParam();
    writeScanProfile();
    driveMap().load(programDirectoryPath());
    settingsHolder = new SettingsHolder;
    scriptMessageBoxAnswers(c.answers);
    int builds = 0;
    window_ = buildMainWindow([&]() -> Finder* {
        ++builds;
        if (builds <= c.failures) {
            throw IException("The window cannot be made", c.recoverable);
        }
        return makeMainWindow();
    });
    EXPECT_EQ(builds, c.expectedBuilds);
    EXPECT_EQ(window_ != nullptr, c.expectWindow);

    const std::vector<MessageBoxRequest> boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), static_cast<size_t>(std::min(c.failures, c.expectedBuilds)));
    for (const MessageBoxRequest& box : boxes) {
        EXPECT_EQ(box.owner, nullptr) << "on the desktop";
        EXPECT_EQ(box.text, "The window cannot be made");
        EXPECT_EQ(box.icon, boxicon::error);
        ASSERT_FALSE(box.buttons.empty());
        EXPECT_EQ(box.buttons[0].id, c.recoverable ? boxbutton::retry : boxbutton::ok);
    }
    if (window_ != nullptr) {
        // The one window that was built has run its start-up.
        EXPECT_EQ(finder, static_cast<FinderCore*>(window_));
        EXPECT_EQ(window_->rect(), IRectangle(6, 6, 640, 390));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AppBuildRetry, ::testing::ValuesIn(retryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Drives.Map as it may stand at start: one box over the window says what is
// wrong, TWINSIFT.ERR has it too, and a map that cannot be read maps no drive.
struct StartMapCase {
    const char* name;
    void (*make)(const fs::path& home);
    const char* title;
    std::vector<char> mapped;
};

void mapAsFifo(const fs::path& home) {
    fs::remove(home / "Drives.Map");
    ASSERT_EQ(::mkfifo((home / "Drives.Map").c_str(), 0644), 0);
}
void mapAsFolder(const fs::path& home) {
    fs::remove(home / "Drives.Map");
    fs::create_directory(home / "Drives.Map");
}
void mapWithBadLines(const fs::path& home) {
    std::ofstream(home / "Drives.Map")
        << "C: " << (home / "c").string() << "\nE: ~/Pictures\nF: " << (home / "no-such").string()
        << "\nG:/tmp/x\n";
}

// clang-format off
const StartMapCase startMapCases[] = {
    {"AFifo",        mapAsFifo,       "Drives.Map Not Read", {}},
    {"AFolder",      mapAsFolder,     "Drives.Map Not Read", {}},
    {"BadLines",     mapWithBadLines, "Check Drives.Map",    {'C', 'F'}},
};
// clang-format on

void PrintTo(const StartMapCase& c, std::ostream* os) {
    *os << c.name;
}

class AppStartMap : public AppTest, public ::testing::WithParamInterface<StartMapCase> {};

TEST_P(AppStartMap, OneBoxOverTheWindowAndTheLogSayWhatIsWrong) {
    const StartMapCase& c = GetParam();
    writeScanProfile();
    c.make(home_);
    start(); // a FIFO must not hold it
    std::vector<char> mapped;
    for (const DriveMapping& m : driveMap().mappings()) {
        mapped.push_back(m.letter);
    }
    EXPECT_EQ(mapped, c.mapped) << "never C: as the whole root file system";
    const std::vector<MessageBoxRequest> boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, c.title);
    EXPECT_EQ(boxes[0].owner, window_->handle());
    EXPECT_NE(boxes[0].text.find((home_ / "Drives.Map").string()), std::string::npos)
        << boxes[0].text;
    const std::string log = fileText(home_ / "TWINSIFT.ERR");
    EXPECT_NE(log.find("'Drives.Map "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Maps, AppStartMap, ::testing::ValuesIn(startMapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppStart, AScanOfADriveWhoseFolderIsNotThereSaysSoInItsClosingLines) {
    writeScanProfile({"Drives=1001"}); // C: and F:
    mapWithBadLines(home_);
    writeTreeFile("c/a", "same");
    writeTreeFile("c/b", "same");
    start();
    clearRecordedMessageBoxes();
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    ASSERT_TRUE(waitForScanEnd());
    const Lines all = lines();
    EXPECT_NE(
        std::find(all.begin(), all.end(), "/* 1 Directory Could Not Be Read During The Scan */"),
        all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), entry("4", "C:\\a")), all.end());
    const std::string log = fileText(home_ / "TWINSIFT.ERR");
    EXPECT_NE(log.find("'Directory Not Read: Folder Not Found' opendir \"F:\\\" \"" +
                       (home_ / "no-such").string() + "\""),
              std::string::npos)
        << log;
}

TEST_F(AppStart, ClosingAnIdleWindowSoundsTheAbortToneAndEndsQuietly) {
    writeScanProfile();
    start();
    window_->close();
    EXPECT_TRUE(window_->isClosed());
    EXPECT_EQ(recordedTones(), (std::vector<Tone>{{250, 200}}));
    EXPECT_EQ(workerTable.report, 0u);
    EXPECT_EQ(stopRequests.closing, 1);
    EXPECT_EQ(window_->flyText->owner(), nullptr);
    EXPECT_TRUE(recordedMessageBoxes().empty());
    EXPECT_TRUE(fs::exists(iniPath()));
    EXPECT_TRUE(finishProgram(window_, scanBoundMs));
    window_ = nullptr;
    EXPECT_EQ(settingsHolder, nullptr);
    EXPECT_EQ(finder, nullptr);
}

} // namespace
} // namespace apptest
