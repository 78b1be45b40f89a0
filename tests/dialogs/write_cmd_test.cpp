// The command-file window: what it shows when it opens, where it opens, its
// pop-up templates, its file dialog, the busy refusals, and OK Write, which
// starts the writer on the list as it stands, keeps the template history and
// lets the writer close it.
#include "dialog_fixture.h"
#include "screenshot_fixture.h"

#include "dialogs/write_cmd.h"
#include "engine/command_file/command_file.h"
#include "engine/list/list_counters.h"
#include "tests/engine/mapped_drives.h"
#include "tests/platform/scoped_env.h"
#include "tests/real_input.h"
#include "uicl/simulate.h"

#include <cctype>
#include <map>
#include <optional>

namespace {

using namespace dialogtest;

// Each code of a text, or run of codes, with the quoted text that follows it
// before any other '%': '%P Path "/Sub/"', '%X="Docs/"', '%L%P%F%E "/a/b"'.
std::vector<std::pair<std::string, std::string>> quotedExamples(const std::string& text) {
    // Pairs of (run of codes, quoted text) in the order found. A code with no quoted text before
    // the next '%' adds nothing.
    std::vector<std::pair<std::string, std::string>> found;
    size_t at = text.find('%');
    while (at != std::string::npos) {
        // end walks over consecutive pairs of '%' followed by an upper-case letter, so for
        // "%L%P%F%E" it ends 8 characters on. A '%' not followed by an upper-case letter leaves
        // end equal to at.
        size_t end = at;
        while (end + 1 < text.size() && text[end] == '%' &&
               std::isupper(static_cast<unsigned char>(text[end + 1])))
            end += 2;
        // The next search starts after the run, or one past a lone '%', so the loop always moves
        // forward. In "%P Path "/Sub/" %X", the next position is the '%' of %X.
        const size_t next = text.find('%', end > at ? end : at + 1);
        // The opening quote is searched for from the end of the run. It counts only if it comes
        // before the next '%', so a code cannot take its example from a later code's text. When
        // both positions are npos, the comparison fails and nothing is taken.
        const size_t open = text.find('"', end);
        if (end > at && open < next) {
            const size_t close = text.find('"', open + 1);
            // The closing quote must also come before the next '%'; otherwise nothing is recorded
            // for this code.
            if (close < next) {
                found.emplace_back(text.substr(at, end - at),
                                   text.substr(open + 1, close - open - 1));
            }
        }
        at = next;
    }
    return found;
}

// Resets the remembered position and the file dialog's answer hook before and after each test, so
// a hook installed by one test cannot answer another test's file dialog.
class WriteCmdTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        writeCmdPosition = {};
        IVBFileDialog::setAnswerHook(nullptr);
    }
    void TearDown() override {
        IVBFileDialog::setAnswerHook(nullptr);
        writeCmdPosition = {};
        DialogTest::TearDown();
    }
    bool waitForWriter() {
        // Polls until the writer slot reads 0, for at most workerBoundMs. Returns false on
        // timeout, so callers can ASSERT on the result.
        return app().waitFor([] { return workerTable.writerThread.load() == 0; }, workerBoundMs);
    }
    // TwinsOut.Cmd directly in home_, the name the field shows by default.
    std::string outPath() const { return (home_ / "TwinsOut.Cmd").string(); }
};

TEST_F(WriteCmdTest, OpensWithTheDefaultFileTheStyleAndTheTemplateHistory) {
    for (int i = 0; i < SettingsHolder::historyCount; ++i) {
        // Slot 5 is left empty, so item 4 must be an empty entry; item i is slot i + 1, because
        // slot 0 is the field's text.
        settings.scripts[i] = i == 5 ? "" : "T" + std::to_string(i);
    }
    settings.comments = "<Blank Line>";
    WriteCmd* w = open<WriteCmd>();
    EXPECT_EQ(w->id(), 15078u);
    EXPECT_EQ(w->title(), "Twinsift -- Write Rexx File");
    // The field and the file dialog start with the same default name.
    EXPECT_EQ(w->fileNameField->text(), outPath());
    EXPECT_EQ(w->fileDialog->fileName(), outPath());
    EXPECT_EQ(w->groupStyleBox->text(), "<Blank Line>");
    EXPECT_EQ(w->templateBox->text(), "T0");
    ASSERT_EQ(w->templateBox->count(), 19);
    EXPECT_EQ(w->templateBox->itemText(0), "T1");
    EXPECT_EQ(w->templateBox->itemText(4), "");
    EXPECT_EQ(w->templateBox->itemText(18), "T19");
    w->close();
}

TEST_F(WriteCmdTest, TaggedOnlyIsOfferedOnlyWhenSomethingIsTagged) {
    for (int tagged : {0, 1}) {
        // Runs with counters built from 0 and from 1, to check both sides of the offer.
        listCounters.restore({tagged, 0, 0, 0});
        WriteCmd* w = open<WriteCmd>();
        // The box is enabled, and also preselected, exactly when the counter is nonzero.
        EXPECT_EQ(w->taggedOnlyBox->isEnabled(), tagged != 0);
        EXPECT_EQ(w->taggedOnlyBox->isSelected(), tagged != 0);
        w->close();
    }
}

TEST_F(WriteCmdTest, AShortGroupStyleBecomesTheDefaultEvenWhenCancelled) {
    // An empty style and a one-character style both count as short and are replaced when the
    // window opens.
    for (const char* comments : {"", "x"}) {
        settings.comments = comments;
        WriteCmd* w = open<WriteCmd>();
        // The replacement is written to the settings at open, before any button is pressed, so
        // Cancel keeps it.
        EXPECT_EQ(settings.comments, "/* Group */");
        EXPECT_EQ(w->groupStyleBox->text(), "/* Group */");
        realinput::click(*w->cancelButton);
        app().processEvents();
        EXPECT_EQ(settings.comments, "/* Group */");
    }
}

TEST_F(WriteCmdTest, OpensWhereTheLastOneClosedWhenThatLiesOnTheDesktop) {
    const ISize desktop = IWindow::desktopWindow()->size();
    struct Case {
        IPoint remembered;
        IPoint expected;
    };
    // A zero x, a zero y, or a point at or past the desktop's width or height falls back to (32,
    // 32); only (250, 200) is kept.
    const Case cases[] = {
        {{0, 0}, {32, 32}},
        {{250, 200}, {250, 200}},
        {{0, 200}, {32, 32}},
        {{300, 0}, {32, 32}},
        {{desktop.width, 200}, {32, 32}},
        {{300, desktop.height + 5}, {32, 32}},
    };
    for (const Case& c : cases) {
        writeCmdPosition = c.remembered;
        WriteCmd* w = open<WriteCmd>();
        EXPECT_EQ(w->position(), c.expected) << c.remembered.x << "," << c.remembered.y;
        w->close();
    }
    // Moved and closed: the next one opens there.
    WriteCmd* w = open<WriteCmd>();
    w->moveTo({250, 120});
    w->close();
    // close writes the current position to writeCmdPosition, and the next open reads it.
    EXPECT_EQ(writeCmdPosition, (IPoint{250, 120}));
    w = open<WriteCmd>();
    EXPECT_EQ(w->position(), (IPoint{250, 120}));
    w->close();
}

TEST_F(WriteCmdTest, ThePopUpItemsPutTheReadyMadeTemplates) {
    WriteCmd* w = open<WriteCmd>();
    // Menu item 15102 puts the listing template into the box and 15103 the delete template; each
    // replaces whatever the box held.
    w->popupMenu->chooseItem(15102);
    EXPECT_EQ(w->templateBox->text(), "%D %T %S %C %L%P%F%E ");
    w->popupMenu->chooseItem(15103);
    EXPECT_EQ(w->templateBox->text(), "DEL \"%L%P%F%E\"");
    w->close();
}

// The legend explains the codes on one list entry and quotes what each
// writes for it when D: is /home/ann/Pictures: the writer, given that entry,
// writes exactly that, and the help's table of the codes quotes the same.
TEST_F(WriteCmdTest, TheLegendQuotesWhatTheWriterWritesForItsEntry) {
    // Maps D: to the folder the legend's examples assume.
    const MappedDrives drives({{'D', "/home/ann/Pictures"}});
    WriteCmd* w = open<WriteCmd>();
    std::string entry;
    std::map<std::string, std::string> examples; // code, its example
    // Goes through each static text on the canvas. The one with id windowId + 5 is the sample
    // entry; every other text adds its quoted examples, and a later duplicate code overwrites an
    // earlier one.
    for (IWindow* child : w->canvas->children()) {
        auto* text = dynamic_cast<IStaticText*>(child);
        if (text == nullptr)
            continue;
        const std::string shown = text->text();
        if (child->id() == WriteCmd::windowId + 5) {
            entry = shown; // the example entry, as the list shows it
            continue;
        }
        for (const auto& [code, example] : quotedExamples(shown))
            examples[code] = example;
    }
    w->close();
    // Without the sample entry, the writer checks below would have nothing to compare against.
    ASSERT_FALSE(entry.empty());
    std::vector<std::string> codes;
    for (const auto& [code, example] : examples) {
        codes.push_back(code);
        // Each code on its own as the template, with tagged-only off and no group comments, must
        // write its example plus one newline for that single entry.
        EXPECT_EQ(commandFileBody({entry}, code, false, "<No Comments>"), example + "\n")
            << code << " for " << entry;
    }
    // examples is a std::map, so the codes come out sorted. The list fixes which codes the legend
    // must quote, so a dropped or added example fails here.
    EXPECT_EQ(codes, (std::vector<std::string>{"%C", "%D", "%E", "%F", "%L", "%L%P%F%E", "%P", "%S",
                                               "%T", "%X", "%Y", "%Z"}));

    // The help page must have a row for each code, and that row's last cell must quote the same
    // example.
    const std::string help = read(fs::path(TWINSIFT_SOURCE_DIR) / "resources/help/Twinsift.html");
    for (const auto& [code, example] : examples) {
        const size_t row = help.find("<tr><td><code>" + code + "</code></td>");
        ASSERT_NE(row, std::string::npos) << code << " has no row in the help";
        // The row text runs from the code's cell up to, but not including, its </tr>.
        const std::string text = help.substr(row, help.find("</tr>", row) - row);
        EXPECT_TRUE(text.ends_with("<td><code>" + example + "</code></td>"))
            << "the help's example for " << code << " is not \"" << example << '"';
    }
}

// The ready-made templates are where the legend says: the right mouse
// button over the window, the legend itself included, opens their menu.
TEST_F(WriteCmdTest, TheRightButtonOverTheLegendOffersTheReadyMadeTemplates) {
    WriteCmd* w = open<WriteCmd>();
    IStaticText* hint = nullptr;
    // Finds the hint text by its id, windowId + 26.
    for (IWindow* child : w->canvas->children())
        if (child->id() == WriteCmd::windowId + 26)
            hint = dynamic_cast<IStaticText*>(child);
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(hint->text().find("right mouse button"), std::string::npos);
    // Emptied first, so the menu choice visibly sets the box.
    w->templateBox->setText("");
    // A context-menu request over the hint itself must open the menu. The wait allows the menu to
    // appear after the event is handled.
    simulate::contextMenu(*hint);
    ASSERT_TRUE(app().waitFor([&] { return w->popupMenu->isShowing(); }, workerBoundMs));
    w->popupMenu->chooseItem(15103);
    EXPECT_EQ(w->templateBox->text(), "DEL \"%L%P%F%E\"");
    w->close();
}

TEST_F(WriteCmdTest, AFileChosenInTheFileDialogReplacesTheField) {
    std::optional<bool> saveAs;
    // The hook answers the file dialog in place of a user: it records whether the dialog is a Save
    // As, checks its title and OK text, and returns the chosen path.
    IVBFileDialog::setAnswerHook([&](const IVBFileDialog& d) -> std::optional<std::string> {
        saveAs = d.isSaveAsDialog();
        EXPECT_EQ(d.title(), "Select File To Write To");
        EXPECT_EQ(d.okButtonText(), "OK Select");
        return std::string("/tmp/picked.cmd");
    });
    WriteCmd* w = open<WriteCmd>();
    realinput::click(*w->filesButton);
    // The file dialog must open as a Save As dialog.
    EXPECT_EQ(saveAs, true);
    EXPECT_EQ(w->fileNameField->text(), "/tmp/picked.cmd");
    // Typing goes the other way.
    w->fileNameField->setText("/tmp/typed.cmd");
    // Editing the field updates the file dialog's name too, so the two stay in step in both
    // directions.
    EXPECT_EQ(w->fileDialog->fileName(), "/tmp/typed.cmd");
    w->close();
}

// No path is cut: a program directory deep below others, a picked file
// deeper still, and a name whose bytes are not UTF-8 all reach the writer
// whole.
TEST_F(WriteCmdTest, TheFileNameFieldHoldsLongPathsWhole) {
    // Directory levels of 100, 100 and 200 characters make the picked path longer than 400 bytes.
    const fs::path deep = home_ / std::string(100, 'a') / std::string(100, 'b');
    fs::create_directories(deep / std::string(200, 'c'));
    // TWINSIFT_HOME points the program directory at the deep path; the trailing slash is part of
    // the value.
    const ScopedEnv programDirectory("TWINSIFT_HOME", deep.string() + "/");
    // Bytes \xff\xfe are not valid UTF-8; the file must still be created under exactly these
    // bytes.
    const std::string picked = (deep / std::string(200, 'c') / "picked \xff\xfe.cmd").string();
    ASSERT_GT(picked.size(), 400u);
    IVBFileDialog::setAnswerHook(
        [&](const IVBFileDialog&) -> std::optional<std::string> { return picked; });

    WriteCmd* w = open<WriteCmd>();
    // The default file name follows the program directory.
    EXPECT_EQ(w->fileNameField->text(), (deep / "TwinsOut.Cmd").string());
    realinput::click(*w->filesButton);
    EXPECT_EQ(w->fileNameField->text(), picked);
    realinput::click(*w->okWriteButton);
    ASSERT_TRUE(waitForWriter());
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"Done Writing File"});
    EXPECT_TRUE(fs::exists(picked));
    app().processEvents();
}

TEST_F(WriteCmdTest, OkWriteRefusesWhileTheListIsBusy) {
    struct Case {
        // A pointer to the WorkerTable slot that marks each kind of busy work.
        std::atomic<uint32_t> WorkerTable::*slot;
        const char* text;
    };
    const Case cases[] = {
        {&WorkerTable::writerThread, "Writing .CMD File In Progress"},
        {&WorkerTable::scanRunning, "Can Not Write While List Box Is Being Modified"},
        {&WorkerTable::listThread, "Can Not Write While List Box Is Being Modified"},
    };
    for (const Case& c : cases) {
        settings.comments = "/* Group */";
        settings.scripts[0] = "old";
        WriteCmd* w = open<WriteCmd>();
        w->groupStyleBox->setText("<No Comments>");
        w->templateBox->setText("new");
        clearRecordedMessageBoxes();
        // Any nonzero value marks the slot busy. It is reset right after the click, so later cases
        // and teardown see an idle table.
        workerTable.*c.slot = 99;
        realinput::click(*w->okWriteButton);
        workerTable.*c.slot = 0;
        // Refused: exactly one error box, owned by this window. The settings are not updated, even
        // though both fields were edited, and the window stays open.
        ASSERT_EQ(recordedMessageBoxes().size(), 1u);
        EXPECT_EQ(recordedMessageBoxes()[0].text, c.text);
        EXPECT_EQ(recordedMessageBoxes()[0].title, "List Box Is Busy");
        EXPECT_EQ(recordedMessageBoxes()[0].icon, boxicon::error);
        EXPECT_EQ(recordedMessageBoxes()[0].owner, w->handle());
        EXPECT_EQ(settings.comments, "/* Group */");
        EXPECT_EQ(settings.scripts[0], "old");
        EXPECT_FALSE(w->isClosed());
        w->close();
    }
    // No case wrote the output file.
    EXPECT_FALSE(fs::exists(outPath()));
}

TEST_F(WriteCmdTest, OkWriteWritesClosesTheWindowAndMovesTheTemplateToTheTop) {
    list.addAsLast("/* Group 1 (1 - 2) */");
    list.addAsLast("  5-Jan-1998 12:00:02    12,345 - C:\\DOCS\\REPORT.TXT");
    list.addAsLast("*25-Dec-1998 12:34          312 - K:\\Gift.Zip->Inside.Txt");
    // Slot 3 already holds the chosen template, so it is moved up. B, C and E fill slots 2 to 4,
    // slot 5 stays empty, and the old slot 0, A, is not kept.
    settings.scripts = {"A", "B", "C", "DEL \"%L%P%F%E\"", "E"};
    // C: maps to the root and K: to /srv/k, so C:\DOCS\REPORT.TXT becomes /DOCS/REPORT.TXT.
    const MappedDrives drives({{'C', "/"}, {'K', "/srv/k"}});
    WriteCmd* w = open<WriteCmd>();
    // The moved position must survive the writer closing the window.
    w->moveTo({210, 110});
    w->templateBox->setText("DEL \"%L%P%F%E\"");
    w->groupStyleBox->setText("REM /* Group */");
    realinput::click(*w->okWriteButton);
    ASSERT_TRUE(waitForWriter());
    // Waits separately for the done box after the writer slot has cleared.
    ASSERT_TRUE(app().waitFor([&] { return boxTitles().size() == 1; }, workerBoundMs));
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"Done Writing File"});
    // The done box is owned by the main window, and its text is the path that was written.
    EXPECT_EQ(recordedMessageBoxes()[0].owner, main_->handle());
    EXPECT_EQ(recordedMessageBoxes()[0].text, outPath());
    EXPECT_EQ(writeCmdPosition, (IPoint{210, 110})) << "closed by the writer, its place kept";

    const std::string text = read(outPath());
    const size_t body = text.find("*/\n") + 3;
    // A blank line, the group comment with the REM style applied, then one DEL per file. The
    // archive entry Gift.Zip->Inside.Txt is written as the archive's own path, /srv/k/Gift.Zip.
    EXPECT_EQ(text.substr(body), "\nREM /* Group 1 (1 - 2) */\n"
                                 "DEL \"/DOCS/REPORT.TXT\"\nDEL \"/srv/k/Gift.Zip\"\n");
    EXPECT_EQ(settings.comments, "REM /* Group */");
    EXPECT_EQ(settings.scripts[0], "DEL \"%L%P%F%E\"");
    EXPECT_EQ(settings.scripts[1], "DEL \"%L%P%F%E\"");
    EXPECT_EQ(settings.scripts[2], "B");
    EXPECT_EQ(settings.scripts[3], "C");
    EXPECT_EQ(settings.scripts[4], "E");
    EXPECT_EQ(settings.scripts[5], "");
}

// Answers the writer's question about the existing file with Overwrite, and
// first changes the list meanwhile, as the user may while the writer runs.
class ListChangingPresenter : public MessageBoxPresenter {
public:
    explicit ListChangingPresenter(MemoryListBox& list) : list_(list) {}
    uint32_t present(const MessageBoxRequest& request) override {
        // Only the overwrite question gets this treatment; any other box is answered OK.
        if (request.title != "Overwrite OR Append To Existing File ?")
            return boxbutton::ok;
        // The list changes while the writer waits for this answer, so reading the live list now
        // would give a different result.
        list_.setItemText(1, "*" + list_.itemText(1).substr(1)); // tagged now
        list_.setItemText(2, " " + list_.itemText(2).substr(1)); // no longer tagged
        list_.addAsLast(" 5-Jan-1998 12:00:02 1 - C:\\ADDED.TXT");
        // Removing the group header shifts every index, so the current list differs from the one
        // at the click in order, tags and count.
        list_.remove(0);
        return boxbutton::overwrite;
    }

private:
    MemoryListBox& list_;
};

TEST_F(WriteCmdTest, TheWriterWritesTheListAsItWasWhenOkWriteWasPressed) {
    list.addAsLast("/* Group 1 (1 - 2) */");
    list.addAsLast("  5-Jan-1998 12:00:02    12,345 - C:\\DOCS\\REPORT.TXT");
    list.addAsLast("*25-Dec-1998 12:34          312 - C:\\Gift.Zip->Inside.Txt");
    // One entry counted as tagged, so Tagged Only opens selected.
    listCounters.restore({1, 0, 0, 0});
    const MappedDrives drives({{'C', "/"}});
    // An existing file makes the writer ask the overwrite question.
    std::ofstream(outPath()) << "old\n";
    ListChangingPresenter presenter(list);
    setMessageBoxPresenter(&presenter);
    // A scoped guard that removes the presenter even when an ASSERT returns early.
    const struct Uninstall {
        ~Uninstall() { setMessageBoxPresenter(nullptr); }
    } uninstall;
    WriteCmd* w = open<WriteCmd>();
    ASSERT_TRUE(w->taggedOnlyBox->isSelected());
    w->templateBox->setText("%L%P%F%E");
    w->groupStyleBox->setText("/* Group */");
    realinput::click(*w->okWriteButton);
    ASSERT_TRUE(waitForWriter());
    app().processEvents();
    EXPECT_EQ(boxTitles(), (std::vector<std::string>{"Overwrite OR Append To Existing File ?",
                                                     "Done Writing File"}));
    // The edits did happen: the header is gone, one entry was added, and the old entry 1 is now
    // first and tagged.
    ASSERT_EQ(list.count(), 3) << "the list changed while the writer ran";
    EXPECT_EQ(list.itemText(0)[0], '*');

    const std::string text = read(outPath());
    const size_t body = text.find("*/\n") + 3;
    // The output follows the list as it was at the click: the header and only Gift.Zip, the entry
    // tagged then, with its archive member dropped. The later-tagged REPORT.TXT and the added file
    // do not appear.
    EXPECT_EQ(text.substr(body), "\n/* Group 1 (1 - 2) */\n/Gift.Zip\n");
}

TEST_F(WriteCmdTest, TheWindowStaysOpenWhenTheFileIsNotWritten) {
    struct Case {
        const char* name; // in the program directory
        std::deque<uint32_t> answers;
        std::vector<std::string> titles;
    };
    // A directory given as the file name fails to open after Overwrite. An existing file answered
    // with Cancel writes nothing. A path under a missing directory fails without the question
    // being asked.
    fs::create_directory(home_ / "folder");
    std::ofstream(home_ / "exists.cmd") << "keep\n";
    const Case cases[] = {
        {"folder",
         {boxbutton::overwrite},
         {"Overwrite OR Append To Existing File ?", "Can Not Open File"}},
        {"exists.cmd", {boxbutton::cancel}, {"Overwrite OR Append To Existing File ?"}},
        {"no/such/dir.cmd", {}, {"Can Not Open File"}},
    };
    for (const Case& c : cases) {
        WriteCmd* w = open<WriteCmd>();
        w->fileNameField->setText((home_ / c.name).string());
        clearRecordedMessageBoxes();
        // Queues, in order, the answers the message boxes of this click will get.
        scriptMessageBoxAnswers(c.answers);
        realinput::click(*w->okWriteButton);
        ASSERT_TRUE(waitForWriter());
        app().processEvents();
        EXPECT_EQ(boxTitles(), c.titles) << c.name;
        // In every case the writer finishes without closing the window.
        EXPECT_FALSE(w->isClosed()) << c.name;
        w->close();
    }
    // The cancelled case left the existing file untouched.
    EXPECT_EQ(read(home_ / "exists.cmd"), "keep\n");
}

TEST_F(WriteCmdTest, HelpOpensItsTopic) {
    WriteCmd* w = open<WriteCmd>();
    realinput::click(*w->helpButton);
    // The help request goes to the main window, which records the topic.
    EXPECT_EQ(main_->helpTopics, std::vector<std::string>{"Write Rexx File"});
    w->close();
}

TEST_F(DialogScreenshot, DISABLED_ShowsWriteCmdForAScreenshot) {
    IFrameWindow* window = open<WriteCmd>();
    window->setFocus();
    // Waits for TWINSIFT_SHOW_MS, 6000 ms by default, and then closes the window.
    showForAWhile(*window);
}

} // namespace
