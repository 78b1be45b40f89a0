#pragma once
// A settings notebook built as its factory builds it, with a settings record
// of its own, shown headless (not modally, so a test can work its controls
// and look at what they did). The program directory is a temporary one, so
// OK Save writes a profile of the test's own.
#include "settings/notebook_memory.h"
#include "settings/settings.h"

#include "engine/profile/settings_holder.h"
#include "engine/state/worker_table.h"
#include "platform/drive_map.h"
#include "platform/message_box.h"
#include "uicl/application.h"
#include "uicl/button.h"
#include "uicl/entry_field.h"
#include "uicl/multi_line_edit.h"
#include "uicl/notebook.h"
#include "uicl/slider.h"
#include "uicl/spin_button.h"
#include "uicl/static_text.h"

#include "tests/platform/scoped_env.h"
#include "tests/real_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace notebooktest {

namespace fs = std::filesystem;

inline std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class NotebookTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "twinsift-notebook-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        homeVariable_.emplace("TWINSIFT_HOME", home_.string());
        oldMap_ = driveMap().mappings();
        settingsHolder = &settings;
        workerTable.reset();
        notebookMemory() = NotebookMemory{};
        requestedPage = SettingsPage::none;
        setMessageBoxPresenter(nullptr);
        scriptMessageBoxAnswers({});
        clearRecordedMessageBoxes();
    }

    void TearDown() override {
        closeNotebook();
        settingsHolder = nullptr;
        workerTable.reset();
        notebookMemory() = NotebookMemory{};
        requestedPage = SettingsPage::none;
        driveMap().set(oldMap_);
        homeVariable_.reset();
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    static IApplication& app() { return IApplication::current(); }

    // Builds, readies (which loads the controls from the record) and shows it.
    Settings& open() {
        closeNotebook();
        const std::string title = Settings::defaultTitle();
        notebook_ = std::make_unique<Settings>(Settings::windowId, IWindow::desktopWindow(),
                                               nullptr, Settings::defaultFramingSpec(),
                                               Settings::defaultStyle(), title.c_str());
        notebook_->enableNotification();
        notebook_->initializePart();
        notebook_->show();
        app().processEvents();
        return *notebook_;
    }
    void closeNotebook() {
        if (notebook_ && !notebook_->isClosed()) {
            notebook_->close();
        }
        notebook_.reset();
        app().processEvents();
    }
    Settings& nb() { return *notebook_; }
    // A click on a control of the notebook, as the user gives it: on a
    // control of a page, after turning to that page.
    void clickOnItsPage(IWindow& control) {
        INotebook& book = *nb().notebook;
        for (int page = 1; page <= book.pageCount(); ++page) {
            for (const IWindow* w = &control; w != nullptr; w = w->parent()) {
                if (w == book.pageWindow(page) && book.topPage() != page) {
                    book.turnToPage(page);
                }
            }
        }
        realinput::click(control);
    }

    fs::path iniPath() const { return home_ / "Twinsift.Ini"; }
    std::string profileText() const { return fileText(iniPath()); }
    // The value of a key in the written profile, or "(absent)".
    std::string profileValue(const std::string& key) const {
        const std::string text = profileText();
        const std::string needle = "\n" + key + "=";
        const std::size_t at = text.find(needle);
        if (at == std::string::npos) {
            return "(absent)";
        }
        const std::size_t start = at + needle.size();
        return text.substr(start, text.find('\n', start) - start);
    }

    SettingsHolder settings;
    fs::path home_;

private:
    std::unique_ptr<Settings> notebook_;
    std::optional<ScopedEnv> homeVariable_;
    std::vector<DriveMapping> oldMap_;
};

} // namespace notebooktest
