// The secondary windows in the running program: each opens from the main
// window's menus, keys and buttons, owned by it; the Find/Tag dialog's choice
// reaches the main window; OK Write writes the command file of the list; and
// closing the main window while a secondary window is open ends the program.
#include "tests/mainwindow/app_fixture.h"

#include "dialogs/about_d.h"
#include "dialogs/info.h"
#include "dialogs/search_d.h"
#include "dialogs/write_cmd.h"
#include "engine/list/list_lines.h"
#include "resources/command_ids.h"
#include "tests/real_input.h"
#include "uicl/simulate.h"
#include "uicl/ui_thread.h"

#include <functional>

namespace apptest {
namespace {

using enum CommandId;

class AppWindows : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeCmdPosition = {};
        searchClosePosition = {};
        aboutPosition = {};
    }
    // Runs inside the modal loop of the window that the action opens, with
    // that window; returns once the window has been dismissed.
    template <class Part>
    Part* whileOpen(std::unique_ptr<IVBVariablePart<Part>> Finder::*variable,
                    const std::function<void()>& action, const std::function<void(Part&)>& inside) {
        Part* seen = nullptr;
        uithread::post([&] {
            seen = (window_->*variable)->target();
            ASSERT_NE(seen, nullptr);
            EXPECT_EQ(seen->owner(), window_);
            inside(*seen);
        });
        action();
        return seen;
    }
};

TEST_F(AppWindows, EachWindowOpensFromItsCommands) {
    writeScanProfile();
    start();
    struct Case {
        const char* name;
        std::function<void()> act;
        unsigned long id;
    };
    auto menu = [this](CommandId c) {
        return
            [this, c] { window_->raiseCommand(commandIn(window_->id(), c), CommandSource::menu); };
    };
    auto key = [this](const char* name) {
        return [this, name] { EXPECT_TRUE(simulate::pressKey(*window_, name)); };
    };
    const Case cases[] = {
        {"Write Rexx File menu", menu(writeCommandFile), 15078},
        {"F11", key("F11"), 15078},
        {"Rexx button", [this] { realinput::click(*window_->rexxButton); }, 15078},
        {"list pop-up",
         [this] {
             window_->listBox->raiseCommand(commandIn(window_->id(), popupWriteCommandFile),
                                            CommandSource::menu);
         },
         15078},
        {"Find/Tag menu", menu(findTag), 15015},
        {"Ctrl+T", key("Ctrl+T"), 15015},
        {"About menu", menu(aboutProgram), 15064},
    };
    for (const Case& c : cases) {
        IFrameWindow* opened = nullptr;
        uithread::post([&] {
            for (IFrameWindow* w :
                 {static_cast<IFrameWindow*>(window_->writeCmdVariable->window()),
                  static_cast<IFrameWindow*>(window_->searchDVariable->window()),
                  static_cast<IFrameWindow*>(window_->aboutDVariable->window())}) {
                if (w != nullptr && !w->isClosed() && w->isVisible()) {
                    opened = w;
                    EXPECT_EQ(w->owner(), window_) << c.name;
                    w->close();
                }
            }
        });
        c.act();
        ASSERT_NE(opened, nullptr) << c.name;
        EXPECT_EQ(opened->id(), c.id) << c.name;
        app().processEvents();
    }
}

TEST_F(AppWindows, TheFindTagChoiceReachesTheMainWindow) {
    writeScanProfile({"Key0=old", "Key1=older"});
    start();
    ASSERT_EQ(needSearchDialog, 1);
    struct Case {
        IPushButton* SearchD::*button;
        long searchRC;
    };
    const Case cases[] = {
        {&SearchD::findNextButton, 1},
        {&SearchD::cancelButton, 0}, // placing a new dialog sets it back to 0
        {&SearchD::tagButton, 2},
    };
    for (const Case& c : cases) {
        whileOpen<SearchD>(
            &Finder::searchDVariable,
            [this] {
                window_->raiseCommand(commandIn(window_->id(), findTag), CommandSource::menu);
            },
            [&](SearchD& d) {
                EXPECT_EQ(d.hasBox->text(), "old");
                EXPECT_EQ(window_->searchRC(), 0);
                realinput::click(*(d.*c.button));
                EXPECT_EQ(window_->searchRC(), c.searchRC) << "copied at once";
            });
        EXPECT_EQ(window_->searchRC(), c.searchRC);
        EXPECT_EQ(needSearchDialog, 0);
    }
    EXPECT_EQ(settingsHolder->keys[0], "old");
    EXPECT_EQ(settingsHolder->keys[1], "old");
    EXPECT_EQ(settingsHolder->keys[2], "older");
}

TEST_F(AppWindows, OkWriteWritesTheListIntoTheProgramDirectory) {
    writeScanProfile({"Comments=REM /* Group */", "Script0=ECHO %F%E"});
    writeTreeFile("c/SUB/A.TXT", "same");
    writeTreeFile("c/B.TXT", "same");
    start();
    ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
    ASSERT_TRUE(waitForScanEnd());
    clearRecordedMessageBoxes();
    whileOpen<WriteCmd>(
        &Finder::writeCmdVariable, [this] { simulate::pressKey(*window_, "F11"); },
        [&](WriteCmd& w) {
            EXPECT_EQ(w.templateBox->text(), "ECHO %F%E");
            EXPECT_EQ(w.groupStyleBox->text(), "REM /* Group */");
            realinput::click(*w.okWriteButton);
        });
    ASSERT_TRUE(app().waitFor([] { return workerTable.writerThread.load() == 0; }, scanBoundMs));
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"Done Writing File"});
    const std::string text = fileText(home_ / "TwinsOut.Cmd");
    EXPECT_NE(text.find("\nREM /* Group 1 (1 - 2) */\nECHO A.TXT\nECHO B.TXT\n"), std::string::npos)
        << text;
    EXPECT_EQ(settingsHolder->scripts[1], "ECHO %F%E");
}

TEST_F(AppWindows, AbortStopsTheWriterAndTheFileSaysSo) {
    writeScanProfile({"Script0=%F%E"});
    start();
    for (int i = 0; i < 20000; ++i) {
        window_->listBox->addAsLast(" 5-Jan-1998 12:00:02 1 - C:\\F" + std::to_string(i) + ".TXT");
    }
    clearRecordedMessageBoxes();
    whileOpen<WriteCmd>(
        &Finder::writeCmdVariable, [this] { simulate::pressKey(*window_, "F11"); },
        [&](WriteCmd& w) {
            realinput::click(*w.okWriteButton);
            // The writer cannot pass its close of this window until this
            // turn of the loop ends, so the stop comes before its first line.
            // No user clicks Abort in this turn, with this window still up
            // over the main window: a real click would first make the main
            // window active, and the loop would let the writer go on.
            window_->abortButton->click();
        });
    ASSERT_TRUE(app().waitFor([] { return workerTable.writerThread.load() == 0; }, scanBoundMs));
    ASSERT_TRUE(app().waitFor([] { return !recordedMessageBoxes().empty(); }, scanBoundMs));
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"Aborted"});
    EXPECT_EQ(recordedMessageBoxes()[0].text, ".Cmd File Is Incomplete");
    const std::string text = fileText(home_ / "TwinsOut.Cmd");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << "the header only";
    EXPECT_FALSE(workerTable.isBusy());
}

// F8 on an entry shows that entry's file; each Information window of the
// run opens where the one before was closed, at its size.
TEST_F(AppWindows, EachInformationWindowShowsItsEntryWhereTheLastOneClosed) {
    writeScanProfile();
    start();
    IListBox& list = *window_->listBox;
    list.addAsLast(groupLine(1, 1, 2));
    list.addAsLast(entry("4", "C:\\A.TXT"));
    list.addAsLast(entry("4", "C:\\SUB\\B.TXT"));
    list.flush();
    struct Opening {
        int line;
        const char* shows;
        IRectangle leftAt; // where the user leaves it before Esc
        IPoint opensAt;
        ISize opensAs;
    };
    const Opening openings[] = {
        {1, "C:\\A.TXT", {150, 120, 500, 280}, {32, 32}, Info::defaultFramingSpec().size()},
        {2, "C:\\SUB\\B.TXT", {90, 60, 420, 260}, {150, 120}, {500, 280}},
        {1, "C:\\A.TXT", {90, 60, 420, 260}, {90, 60}, {420, 260}},
    };
    for (const Opening& o : openings) {
        list.select(o.line);
        Info* shown = whileOpen<Info>(
            &Finder::infoVariable, [this] { realinput::key(*window_, Qt::Key_F8); },
            [&](Info& info) {
                EXPECT_EQ(info.fileNameText->text(), o.shows);
                EXPECT_EQ(info.position(), o.opensAt) << o.shows;
                EXPECT_EQ(info.size(), o.opensAs) << o.shows;
                info.moveSizeTo(o.leftAt);
                realinput::key(info, Qt::Key_Escape);
                EXPECT_TRUE(info.isClosed());
            });
        ASSERT_NE(shown, nullptr) << o.shows;
        app().processEvents();
    }
}

TEST_F(AppWindows, ClosingTheMainWindowWhileASecondaryWindowIsOpenEndsTheProgram) {
    writeScanProfile();
    start();
    for (CommandId command : {writeCommandFile, findTag, aboutProgram}) {
        bool closedInside = false;
        uithread::post([&] {
            window_->close();
            closedInside = true;
        });
        window_->raiseCommand(commandIn(window_->id(), command), CommandSource::menu);
        EXPECT_TRUE(closedInside);
        EXPECT_TRUE(window_->isClosed());
        closeAndFinish();
        if (command != aboutProgram) {
            start();
        }
    }
}

} // namespace
} // namespace apptest
