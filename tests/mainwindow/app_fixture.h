#pragma once
// The program started as main starts it, headless: a temporary program
// directory (TWINSIFT_HOME) with its own drive map and profile, the main
// window built and shown, message boxes answered from a script. The scan can
// be held in its walk, so that what the user does during a scan happens at a
// known point.
#include "mainwindow/finder.h"
#include "mainwindow/program.h"
#include "tests/fixture_date.h"

#include "engine/profile/settings_holder.h"
#include "engine/scan/context/scan_events.h"
#include "engine/scan/control/scan_control.h"
#include "engine/state/engine_state.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "platform/beep.h"
#include "platform/drive_map.h"
#include "platform/message_box.h"
#include "platform/program_dir.h"
#include "resources/command_ids.h"
#include "tests/mainwindow/notebook_probe.h"
#include "uicl/application.h"
#include "uicl/simulate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace apptest {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Bounds of the waits; a scan of the fixture trees takes well under a second.
inline constexpr int scanBoundMs = 20000;
inline constexpr auto gateBound = std::chrono::seconds(20);

// Holds the scan thread in the first directory it enters until released.
class ScanGate {
public:
    static ScanGate& instance() {
        static ScanGate gate;
        return gate;
    }
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
        entered_ = false;
        released_ = false;
        setScanEventHook(&ScanGate::hook);
    }
    bool entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }
    void disarm() {
        release();
        setScanEventHook(nullptr);
        std::lock_guard lock(mutex_);
        armed_ = false;
    }

private:
    static void hook(ScanEvent event) {
        if (event == ScanEvent::directoryEntered) {
            instance().hold();
        }
    }
    void hold() {
        std::unique_lock lock(mutex_);
        if (!armed_ || entered_) {
            return;
        }
        entered_ = true;
        wake_.wait_for(lock, gateBound, [this] { return released_; });
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool armed_ = false;
    bool entered_ = false;
    bool released_ = false;
};

inline std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AppTest : public ::testing::Test {
protected:
    // File dates of the fixture trees: 4 March 2021, 05:06:08 local time.
    static constexpr const char* fixtureDate = " 4-Mar-2021 05:06:08";

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "twinsift-app-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        fs::permissions(home_, fs::perms(0755));
        fs::create_directories(home_ / "c");
        fs::create_directories(home_ / "d");
        const char* old = std::getenv("TWINSIFT_HOME");
        hadHome_ = old != nullptr;
        if (hadHome_) {
            oldHome_ = old;
        }
        setenv("TWINSIFT_HOME", home_.c_str(), 1);
        oldMap_ = driveMap().mappings();
        writeFile("Drives.Map", "# fixture drives\nC: " + (home_ / "c").string() +
                                    "\nD: " + (home_ / "d").string() + "\n");
        setMessageBoxPresenter(nullptr);
        scriptMessageBoxAnswers({});
        clearRecordedMessageBoxes();
        clearRecordedTones();
        setEndOfScanPauseMsForTests(0);
    }

    void TearDown() override {
        ScanGate::instance().disarm();
        if (window_ != nullptr) {
            closeAndFinish();
        }
        delete settingsHolder;
        settingsHolder = nullptr;
        workerTable.reset();
        stopRequests.closing = 0;
        driveMap().set(oldMap_);
        if (hadHome_) {
            setenv("TWINSIFT_HOME", oldHome_.c_str(), 1);
        } else {
            unsetenv("TWINSIFT_HOME");
        }
        std::error_code ignored;
        fs::remove_all(home_, ignored);
        setEndOfScanPauseMsForTests(endOfScanPauseMs);
    }

    static IApplication& app() { return IApplication::current(); }

    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(home_ / name, std::ios::binary) << text;
    }
    // "[Twinsift]" and the given "Key=Value" lines.
    void writeProfile(const Lines& lines) {
        std::string text = "[Twinsift]\n";
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        writeFile("Twinsift.Ini", text);
    }
    // A profile that lets F5 scan drive C: by size.
    void writeScanProfile(const Lines& more = {}) {
        Lines lines{"Version=2.50", "FileMask0=*", "IncDir0=*", "SameName=0", "SameSize=1"};
        lines.insert(lines.end(), more.begin(), more.end());
        writeProfile(lines);
    }
    fs::path iniPath() const { return home_ / "Twinsift.Ini"; }
    std::string profileText() const { return fileText(iniPath()); }

    // A file on a drive ("c/SUB/A.TXT" is C:\SUB\A.TXT), dated fixtureDate.
    void writeTreeFile(const std::string& relative, const std::string& content) {
        const fs::path file = home_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        setFixtureDate(file);
    }
    // The entry line of a fixture file as the list shows it without a CRC.
    static std::string entry(const std::string& size, const std::string& path) {
        std::string field = size;
        if (field.size() < 9) {
            field.insert(0, 9 - field.size(), ' ');
        }
        return std::string(" ") + fixtureDate + " " + field + " - " + path;
    }

    // What main does before and while it builds the window.
    void start() {
        driveMap().load(programDirectoryPath());
        settingsHolder = new SettingsHolder;
        window_ = buildMainWindow();
        ASSERT_NE(window_, nullptr);
        window_->show();
        reportDriveMap(*window_);
        app().processEvents();
    }

    // Raises a command on the main window as its menu bar and its keys do.
    void runCommand(CommandId command) {
        window_->raiseCommand(commandIn(window_->id(), command), CommandSource::menu);
    }
    // Enter on the list, which does what a double click on the selected line does.
    void enterOnList() { ASSERT_TRUE(simulate::pressKey(*window_->listBox, "Enter")); }

    // Closes the frame (unless it is closed) and ends as main ends.
    void closeAndFinish() {
        if (!window_->isClosed()) {
            window_->close();
        }
        EXPECT_TRUE(app().waitFor(workersEnded, scanBoundMs)) << "a worker outlived the close";
        app().processEvents();
        EXPECT_TRUE(finishProgram(window_, scanBoundMs));
        window_ = nullptr;
        app().processEvents();
    }

    bool waitForScanEnd() {
        return app().waitFor([] { return workerTable.scanRunning == 0 && !workerTable.isBusy(); },
                             scanBoundMs);
    }
    bool waitForGate() {
        return app().waitFor([] { return ScanGate::instance().entered(); }, scanBoundMs);
    }

    Lines lines() const {
        Lines result;
        for (int i = 0; i < window_->listBox->count(); ++i) {
            result.push_back(window_->listBox->itemText(i));
        }
        return result;
    }
    // The lines without the last two (finish and scan time), whose form is checked.
    Lines scanBody() const {
        Lines all = lines();
        EXPECT_GE(all.size(), 2u);
        if (all.size() < 2) {
            return all;
        }
        EXPECT_EQ(all[all.size() - 2].rfind("/* Scan Finished ", 0), 0u) << all[all.size() - 2];
        EXPECT_EQ(all.back().rfind("/* Scan Time 00:00:", 0), 0u) << all.back();
        all.resize(all.size() - 2);
        return all;
    }

    // Runs fn on the settings notebook once the main window shows it.
    void onNotebook(std::function<void(Settings&)> fn) {
        onShownNotebook(*window_, [this, fn = std::move(fn)](Settings& notebook) {
            notebookSeen_ += 1;
            fn(notebook);
        });
    }
    int notebookSeen_ = 0;

    static std::vector<std::string> boxTitles() {
        std::vector<std::string> titles;
        for (const MessageBoxRequest& box : recordedMessageBoxes()) {
            titles.push_back(box.title);
        }
        return titles;
    }

    fs::path home_;
    Finder* window_ = nullptr;

private:
    bool hadHome_ = false;
    std::string oldHome_;
    std::vector<DriveMapping> oldMap_;
};

} // namespace apptest
