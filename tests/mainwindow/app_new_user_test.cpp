// What a new user meets, driven by keys and clicks: a program directory
// (TWINSIFT_HOME) that holds only a profile and a drive map, whose scripts
// and help come from beside the program; a desktop that cannot open what a
// command hands it; one Find/Tag dialog at a time; Esc in every dialog; and
// the Information window's question standing over that window.
#include "tests/mainwindow/app_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/real_input.h"
#include "tests/wait_until.h"

#include "dialogs/info.h"
#include "dialogs/search_d.h"
#include "engine/list/list_lines.h"
#include "resources/command_ids.h"
#include "uicl/message_box_presenter.h"
#include "uicl/ui_thread.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

namespace apptest {
namespace {

using enum CommandId;

// The desktop's opener: notes what it was handed, then ends with the status
// the test asks for (3: no program for it, 4: that program failed).
constexpr const char* desktopOpener = R"(#!/bin/sh
printf '%s\n' "$1" >>"$TWINSIFT_TEST_RECORD"
exit "${TWINSIFT_TEST_STATUS:-0}"
)";

fs::path madeTemporaryDirectory(const char* name) {
    std::string pattern = (fs::temp_directory_path() / name).string() + "-XXXXXX";
    return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

class NewUser : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // What the build places beside the program, in a folder of the test's.
        beside_ = madeTemporaryDirectory("twinsift-beside");
        ASSERT_FALSE(beside_.empty());
        for (const char* name : {"View.Cmd", "User.Cmd", "help/Twinsift.html"}) {
            const fs::path source = fs::path(TWINSIFT_SOURCE_DIR) / "resources" / name;
            fs::copy_file(source, beside_ / source.filename());
        }
        fs::create_directories(beside_ / "bin");
        std::ofstream(beside_ / "bin/xdg-open") << desktopOpener;
        fs::permissions(beside_ / "bin/xdg-open", fs::perms(0755));
        fs::create_directories(beside_ / "tmp");
        setExecutableDirectoryForTests(beside_.string() + "/");
        const char* oldPath = std::getenv("PATH");
        env_.emplace_back("PATH",
                          (beside_ / "bin").string() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
        env_.emplace_back("DISPLAY", ":99");
        env_.emplace_back("BROWSER", "true");
        env_.emplace_back("TMPDIR", (beside_ / "tmp").string());
        env_.emplace_back("TWINSIFT_TEST_RECORD", (beside_ / "opened").string());
        writeTreeFile("c/docs/a.txt", "plain text\n");
    }
    void TearDown() override {
        installMessageBoxPresenter().setShownHook(nullptr);
        setMessageBoxPresenter(nullptr);
        AppTest::TearDown();
        setExecutableDirectoryForTests(std::string());
        env_.clear();
        std::error_code ignored;
        fs::remove_all(beside_, ignored);
    }

    // The main window with the one entry C:\docs\a.txt selected.
    void startWithAnEntry(const Lines& profile = {}) {
        writeScanProfile(profile);
        start();
        IListBox& box = *window_->listBox;
        box.removeAll();
        box.addAsLast("/* Twinsift V2.50 -- Scan Started */");
        box.addAsLast(groupLine(1, 1, 1));
        box.addAsLast(entry("11", "C:\\docs\\a.txt"));
        box.flush();
        box.select(2);
        needSearchDialog = 0;
        clearRecordedMessageBoxes();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        realinput::key(*window_, key, modifiers);
    }
    void command(CommandId id) {
        window_->raiseCommand(commandIn(window_->id(), id), CommandSource::menu);
    }
    // What the desktop's opener was handed, once it has been called that often.
    Lines opened(size_t calls) {
        const fs::path record = beside_ / "opened";
        Lines lines;
        EXPECT_TRUE(waitUntil(
            [&] {
                std::ifstream in(record);
                lines.clear();
                for (std::string line; std::getline(in, line);)
                    lines.push_back(line);
                return lines.size() >= calls;
            },
            std::chrono::milliseconds(scanBoundMs)))
            << "the desktop was handed " << lines.size() << " of " << calls;
        return lines;
    }

    fs::path beside_;
    std::deque<ScopedEnv> env_;
};

TEST_F(NewUser, TheScriptsAndTheHelpComeFromBesideTheProgram) {
    ASSERT_FALSE(fs::exists(home_ / "View.Cmd"));
    startWithAnEntry();
    press(Qt::Key_F1);
    press(Qt::Key_F10);
    press(Qt::Key_F9);
    // The help file itself, the entry's file (View.Cmd) and the report on it
    // (User.Cmd): the scripts ran, though the program directory has none.
    const Lines calls = opened(3);
    auto handed = [&calls](const std::function<bool(const std::string&)>& is) {
        return std::count_if(calls.begin(), calls.end(), is) == 1;
    };
    EXPECT_TRUE(handed([&](const std::string& c) { return c == (beside_ / "Twinsift.html"); }));
    EXPECT_TRUE(handed([&](const std::string& c) { return c == (home_ / "c/docs/a.txt"); }));
    EXPECT_TRUE(
        handed([](const std::string& c) { return fs::path(c).filename() == "File report.txt"; }));
    EXPECT_TRUE(recordedMessageBoxes().empty());

    // The user's own copy in the program directory wins.
    writeFile("View.Cmd", "#!/bin/sh\nexec xdg-open \"mine: $1\"\n");
    press(Qt::Key_F10);
    EXPECT_EQ(opened(4).back(), "mine: " + (home_ / "c/docs/a.txt").string());
}

TEST_F(NewUser, AScriptOrHelpFoundNowhereNamesWhereItWasLookedFor) {
    startWithAnEntry();
    const fs::path nowhere = beside_ / "empty";
    fs::create_directories(nowhere);
    setExecutableDirectoryForTests(nowhere.string() + "/");
    struct Case {
        Qt::Key key;
        const char* title;
        const char* missing;
    };
    const Case cases[] = {
        {Qt::Key_F10, "Open File (View.Cmd)", "View.Cmd Can Not Be Run: It Is Not In"},
        {Qt::Key_F9, "User Function (User.Cmd)", "User.Cmd Can Not Be Run: It Is Not In"},
        {Qt::Key_F1, "Twinsift Help", "The Help Can Not Be Shown: Twinsift.html Is Not In"},
    };
    for (const Case& c : cases) {
        clearRecordedMessageBoxes();
        press(c.key);
        ASSERT_EQ(recordedMessageBoxes().size(), 1u) << c.title;
        const MessageBoxRequest box = recordedMessageBoxes()[0];
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text.rfind(c.missing, 0), 0u) << box.text;
        EXPECT_NE(box.text.find(home_.string() + "/"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(nowhere.string() + "/"), std::string::npos) << box.text;
    }
    EXPECT_FALSE(fs::exists(beside_ / "opened")) << "nothing reached the desktop";
}

// xdg-open ends with 3 (no program for the thing) or 4 (it failed): each
// command that handed it something says so in its box, once it has ended.
TEST_F(NewUser, WhenTheDesktopCannotOpenWhatItIsHandedABoxSaysSo) {
    ScopedEnv status("TWINSIFT_TEST_STATUS", "3");
    startWithAnEntry();
    struct Case {
        const char* title;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Twinsift Help", [this] { press(Qt::Key_F1); }},
        {"Open Folder", [this] { press(Qt::Key_F7); }},
        {"Open File (View.Cmd)", [this] { press(Qt::Key_F10); }},
        {"User Function (User.Cmd)", [this] { press(Qt::Key_F9); }},
        {"View Deleted Logfile", [this] { command(viewDeletedLog); }},
    };
    size_t calls = 0;
    for (const Case& c : cases) {
        clearRecordedMessageBoxes();
        c.act();
        opened(++calls);
        ASSERT_TRUE(app().waitFor([] { return !recordedMessageBoxes().empty(); }, scanBoundMs))
            << c.title;
        const MessageBoxRequest box = recordedMessageBoxes()[0];
        EXPECT_EQ(box.title, c.title);
        EXPECT_NE(box.text.find("The Desktop Has No Program To Open It (xdg-open Ended With "
                                "Status 3"),
                  std::string::npos)
            << box.text;
    }
    ScopedEnv failed("TWINSIFT_TEST_STATUS", "4");
    clearRecordedMessageBoxes();
    press(Qt::Key_F7);
    ASSERT_TRUE(app().waitFor([] { return !recordedMessageBoxes().empty(); }, scanBoundMs));
    EXPECT_NE(recordedMessageBoxes()[0].text.find("Failed (xdg-open Ended With Status 4)"),
              std::string::npos)
        << recordedMessageBoxes()[0].text;
    EXPECT_NE(recordedMessageBoxes()[0].text.find((home_ / "c/docs").string()), std::string::npos);
}

int visibleFindTagDialogs() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromStdString(SearchD::defaultTitle()))
            count += 1;
    return count;
}

// Find Next with both phrases empty asks for them: the dialog it opens
// again comes once the one before has gone.
TEST_F(NewUser, FindNextWithoutPhrasesKeepsOneFindTagDialog) {
    startWithAnEntry();
    int mostOpen = 0;
    bool secondSeen = false;
    QPointer<QWidget> first;
    // Looks every 10 ms, for at most the bound, for the next dialog.
    int looksLeft = scanBoundMs / 10;
    std::function<void()> lookForTheSecond = [&] {
        SearchD* now = window_->searchDVariable->target();
        if (now != nullptr && now->isVisible() && now->widget() != first.data()) {
            secondSeen = true;
            mostOpen = std::max(mostOpen, visibleFindTagDialogs());
            realinput::key(*now, Qt::Key_Escape);
        } else if (--looksLeft > 0) {
            uithread::postAfter(10, lookForTheSecond);
        }
    };
    uithread::post([&] {
        SearchD* dialog = window_->searchDVariable->target();
        ASSERT_NE(dialog, nullptr);
        first = dialog->widget();
        mostOpen = std::max(mostOpen, visibleFindTagDialogs());
        lookForTheSecond();
        // Both phrases still empty.
        realinput::click(*dialog->findNextButton);
    });
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(
        app().waitFor([&] { return secondSeen && visibleFindTagDialogs() == 0; }, scanBoundMs));
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(boxTitles(),
              (std::vector<std::string>{"Invalid Search Strings", "Invalid Search Strings"}));
}

// Esc closes each dialog as its Cancel (or its one button) does; in the main
// window it does nothing.
TEST_F(NewUser, EscClosesEveryDialogAndNotTheMainWindow) {
    startWithAnEntry();
    struct Case {
        const char* name;
        CommandId open;
    };
    const Case cases[] = {
        {"Find/Tag", findTag},
        {"settings notebook", settingsNotebook},
        {"command-file window", writeCommandFile},
        {"About box", aboutProgram},
    };
    for (const Case& c : cases) {
        IFrameWindow* shown = nullptr;
        uithread::post([&] {
            for (IFrameWindow* w :
                 {static_cast<IFrameWindow*>(window_->searchDVariable->window()),
                  static_cast<IFrameWindow*>(window_->settingsVariable->window()),
                  static_cast<IFrameWindow*>(window_->writeCmdVariable->window()),
                  static_cast<IFrameWindow*>(window_->aboutDVariable->window())}) {
                if (w != nullptr && !w->isClosed() && w->isVisible())
                    shown = w;
            }
            ASSERT_NE(shown, nullptr) << c.name;
            realinput::key(*shown, Qt::Key_Escape);
            // Left open, the test ends the dialog itself.
            if (!shown->isClosed()) {
                ADD_FAILURE() << c.name << " stayed open";
                shown->close();
            }
        });
        command(c.open);
        EXPECT_NE(shown, nullptr) << c.name;
        app().processEvents();
    }
    EXPECT_EQ(window_->searchRC(), 0) << "Esc made no Find/Tag choice";
    press(Qt::Key_Escape);
    app().processEvents();
    EXPECT_FALSE(window_->isClosed());
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

// The Information window's Delete asks its question over that window: on
// the desktop the box and the window it came from stay in front.
TEST_F(NewUser, TheInformationWindowsQuestionStandsOverIt) {
    startWithAnEntry({"ConfirmDelete=1"});
    QtMessageBoxPresenter& presenter = installMessageBoxPresenter();
    QWidget* boxParent = nullptr;
    std::string boxTitle;
    presenter.setShownHook([&](PresentedBox& box) {
        if (QWidget* shown = QApplication::activeModalWidget())
            boxParent = shown->parentWidget();
        boxTitle = box.request().title;
        box.answer(boxbutton::no);
    });
    QWidget* infoWidget = nullptr;
    uithread::post([&] {
        Info* info = window_->infoVariable->target();
        ASSERT_NE(info, nullptr);
        infoWidget = info->widget();
        realinput::click(*info->deleteButton);
        info->close();
    });
    press(Qt::Key_F8);
    EXPECT_EQ(boxTitle, "DELETE THIS FILE?");
    ASSERT_NE(infoWidget, nullptr);
    EXPECT_EQ(boxParent, infoWidget);
    EXPECT_TRUE(fs::exists(home_ / "c/docs/a.txt")) << "No deletes nothing";
}

} // namespace
} // namespace apptest
