#pragma once
// A secondary window built as its factory builds it, shown headless, with a
// settings record, an in-memory list, a temporary program directory and
// message boxes answered from a script. A plain frame stands in for the main
// window: it owns the boxes and receives the forwarded commands.
#include "engine/list/list_counters.h"
#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "platform/memory_ports.h"
#include "platform/message_box.h"
#include "tests/platform/scoped_env.h"
#include "uicl/application.h"
#include "uicl/frame_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace dialogtest {

namespace fs = std::filesystem;

// Bound of the waits for a writer thread; a small list takes milliseconds.
inline constexpr int workerBoundMs = 10000;

// The main window as the dialogs see it: a frame that records the commands
// raised on it and the help topics asked for.
class MainStandIn : public IFrameWindow, public FinderCore {
public:
    MainStandIn()
        : IFrameWindow(15000, IWindow::desktopWindow(), nullptr, IRectangle(6, 6, 640, 390),
                       IFrameWindow::defaultStyle(), "Twinsift"),
          FinderCore(&progress) {}
    WindowHandle windowHandle() const override { return handle(); }
    void showHelp(const std::string& topic) override { helpTopics.push_back(topic); }

    MemoryProgress progress;
    std::vector<std::string> helpTopics;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "twinsift-dialog-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        env_ = std::make_unique<ScopedEnv>("TWINSIFT_HOME", home_.string() + "/");
        settingsHolder = &settings;
        listBox = &list;
        main_ = std::make_unique<MainStandIn>();
        main_->enableNotification();
        finder = main_.get();
        workerTable.reset();
        listCounters.clearTags();
        setMessageBoxPresenter(nullptr);
        scriptMessageBoxAnswers({});
        clearRecordedMessageBoxes();
    }
    void TearDown() override {
        EXPECT_TRUE(
            app().waitFor([] { return workerTable.writerThread.load() == 0; }, workerBoundMs));
        app().processEvents();
        finder = nullptr;
        main_.reset();
        app().processEvents();
        listBox = nullptr;
        settingsHolder = nullptr;
        workerTable.reset();
        listCounters.clearTags();
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    static IApplication& app() { return IApplication::current(); }

    // Built as the factory builds it, with what the main window hands it,
    // then owned by the main window and shown (not modally, so the test
    // goes on).
    template <class Part, class... Given> Part* open(const Given&... given) {
        const std::string title = Part::defaultTitle();
        auto* part =
            new Part(Part::windowId, IWindow::desktopWindow(), nullptr, Part::defaultFramingSpec(),
                     Part::defaultStyle(), title.c_str(), given...);
        part->enableNotification();
        part->setAutoDeleteObject(true);
        part->initializePart();
        part->setOwner(main_.get());
        part->show();
        app().processEvents();
        return part;
    }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> boxTitles() {
        std::vector<std::string> titles;
        for (const MessageBoxRequest& box : recordedMessageBoxes()) {
            titles.push_back(box.title);
        }
        return titles;
    }

    SettingsHolder settings;
    MemoryListBox list;
    fs::path home_;
    std::unique_ptr<MainStandIn> main_;

private:
    std::unique_ptr<ScopedEnv> env_;
};

} // namespace dialogtest
