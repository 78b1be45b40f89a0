#pragma once
#include "engine/profile/settings_holder.h"
#include "engine/scan/context/scan_events.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/control/scan_control.h"
#include "engine/state/engine_state.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "mapped_drives.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/memory_ports.h"
#include "platform/message_box.h"
#include "platform/threads.h"
#include "temp_files.h"
#include "tests/fixture_date.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// A status line that lets a test act on what the engine writes, on the
// engine's own thread, at the moment it writes it.
class WatchedText : public MemoryText {
public:
    std::function<void(const std::string&)> onText;
    void setText(const std::string& text) override {
        MemoryText::setText(text);
        if (onText)
            onText(text);
    }
};

// Drives C: and D: over temporary directories, settings for a plain
// size-only scan, and the in-memory list and status lines.
class ScanFixture : public ::testing::Test {
protected:
    // File dates of the fixture: 4 March 2021, 05:06:08 local time.
    static constexpr const char* fixtureDate = " 4-Mar-2021 05:06:08";

    void SetUp() override {
        base_ = makeTempDirectory("twinsift-scan");
        std::filesystem::permissions(base_, std::filesystem::perms(0755));
        std::filesystem::create_directories(base_ / "c");
        std::filesystem::create_directories(base_ / "d");
        drives_.emplace(std::vector<DriveMapping>{{'C', (base_ / "c").string()},
                                                  {'D', (base_ / "d").string()}});
        resetCurrentDirectories();

        settings.drives = 0b11; // C: and D:
        settings.version = "2.50";
        settings.fileMasks[0] = "*";
        settings.incDirs[0] = "*";
        settings.fileAttr = 39;
        settings.sameSize = 1;
        settings.minSize = 0;
        settings.maxSize = 0;
        settings.minDate = {1, 1, 1980};
        settings.maxDate = {12, 31, 2099};
        settings.whichDate = 1;
        settings.stopCount = 0;
        settings.minDupsInGroup = 2;
        settings.maxDupsInGroup = 10000;
        oldSettings_ = settingsHolder;
        settingsHolder = &settings;

        listBox = &list;
        statusText = &status;
        statisticsText = &statistics;
        finder = &core;
        workerTable.reset();
        workerTable.report = 0;
        stopRequests.closing = 0;
        stopRequests.aborts = 0;
        active = this;
        setScanEventHook(&ScanFixture::listenWhenAsked);
        setEndOfScanPauseMsForTests(0);
    }

    void TearDown() override {
        waitForScan();
        setEndOfScanPauseMsForTests(endOfScanPauseMs);
        setScanEventHook(nullptr);
        active = nullptr;
        listBox = nullptr;
        statusText = nullptr;
        statisticsText = nullptr;
        finder = nullptr;
        settingsHolder = oldSettings_;
        workerTable.reset();
        drives_.reset();
        resetCurrentDirectories();
        std::error_code ignored;
        std::filesystem::permissions(base_, std::filesystem::perms::all, ignored);
        std::filesystem::remove_all(base_, ignored);
    }

    // A file on a drive ("C:\SUB\A.TXT" as "c/SUB/A.TXT"), dated fixtureDate.
    std::filesystem::path write(const std::string& relative, const std::string& content) {
        const std::filesystem::path file = base_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        setDate(file);
        return file;
    }
    static void setDate(const std::filesystem::path& file) { setFixtureDate(file); }
    std::filesystem::path host(const std::string& relative) const { return base_ / relative; }

    // The entry line of a fixture file as the list shows it without a CRC.
    static std::string entry(const std::string& size, const std::string& path,
                             const std::string& crc = "-") {
        std::string field = size;
        if (field.size() < 9)
            field.insert(0, 9 - field.size(), ' ');
        return std::string(" ") + fixtureDate + " " + field + " " + crc + " " + path;
    }

    void waitForScan() {
        // 60 s: the largest tree a test scans takes well under a second.
        ASSERT_TRUE(waitUntil(
            [] {
                return workerTable.scanRunning.load() == 0 &&
                       workerTable.progressThread.load() == 0;
            },
            std::chrono::seconds(60)))
            << "the scan did not end";
        // An ended scan leaves no slot behind that would refuse the next one.
        EXPECT_EQ(workerTable.scanThread.load(), 0u) << "the scan ended still holding its slot";
    }

    // Runs a whole scan as Start Scanning does and gives the list's lines.
    // A scan that no test listens to runs as the program's does, with the
    // directories read ahead (a hook makes the walk read them one by one).
    std::vector<std::string> scan() {
        const bool unheard = !onEvent && currentScanEventHook() == &ScanFixture::listenWhenAsked;
        if (unheard)
            setScanEventHook(nullptr);
        beginScan();
        waitForScan();
        if (unheard)
            setScanEventHook(&ScanFixture::listenWhenAsked);
        return list.lines();
    }

    // The lines of a scan without its last two (finish and scan time), which
    // carry the clock; those two are checked for their form.
    std::vector<std::string> scanBody() {
        std::vector<std::string> lines = scan();
        EXPECT_GE(lines.size(), 2u);
        if (lines.size() < 2)
            return lines;
        const std::string finished = lines[lines.size() - 2];
        const std::string time = lines.back();
        EXPECT_EQ(finished.rfind("/* Scan Finished ", 0), 0u) << finished;
        EXPECT_EQ(time.rfind("/* Scan Time 00:00:", 0), 0u) << time;
        lines.resize(lines.size() - 2);
        return lines;
    }

    // What the main window's Abort does.
    static void abortScan() {
        stopRequests.reason.set("/* Aborted By User */");
        stopRequests.aborts += 1;
        CritSecGuard guard;
        workerTable.requestStop();
    }

    std::function<void(ScanEvent)> onEvent;
    // The hook SetUp sets, for a test that takes it away for a while.
    static ScanEventHook hookOfThisFixture() { return &ScanFixture::dispatch; }

    SettingsHolder settings;
    MemoryListBox list;
    WatchedText status;
    MemoryText statistics;
    MemoryProgress progress;
    FinderCore core{&progress};

    std::optional<MappedDrives> drives_;

private:
    static void dispatch(ScanEvent event) {
        if (active != nullptr && active->onEvent)
            active->onEvent(event);
    }
    // The hook SetUp sets: the same, but scan() takes it away while no
    // onEvent listens. A test that sets hookOfThisFixture() keeps it.
    static void listenWhenAsked(ScanEvent event) { dispatch(event); }
    static inline ScanFixture* active = nullptr;

    std::filesystem::path base_;
    SettingsHolder* oldSettings_ = nullptr;
};
