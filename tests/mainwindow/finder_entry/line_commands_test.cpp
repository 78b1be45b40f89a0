// The commands on the selected line of the result list, in the running
// program: what they do to the list and the counters, what they say, and what
// they leave alone on comment, group and empty lines.
#include "tests/mainwindow/app_fixture.h"
#include "tests/real_input.h"

#include "dialogs/info.h"
#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/list/status_lines.h"
#include "listops/entry_path.h"
#include "resources/command_ids.h"
#include "tests/platform/scoped_env.h"
#include "uicl/clipboard.h"
#include "uicl/simulate.h"
#include "uicl/ui_thread.h"

#include <functional>

namespace apptest {
namespace {

const Tone errorTone{201, 250};

// Stands for a secondary window (the Find/Tag dialog, the Information
// window): notes the window id it was made with, and the file an
// Information window is handed, and closes at once.
std::vector<unsigned long> windowsOpened;
std::vector<std::string> infoFilesGiven;
class WindowProbe : public IFrameWindow {
public:
    static std::string defaultTitle() { return "Probe"; }
    static Style defaultStyle() { return IFrameWindow::defaultStyle(); }
    static IRectangle defaultFramingSpec() { return IRectangle(32, 32, 240, 120); }
    WindowProbe(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                const Style& style, const char* title)
        : IFrameWindow(id, parent, owner, rect, style, title) {}
    WindowProbe(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                const Style& style, const char* title, const InfoRequest& request)
        : IFrameWindow(id, parent, owner, rect, style, title) {
        infoFilesGiven.push_back(request.fileName);
    }
    WindowProbe& initializePart() {
        windowsOpened.push_back(id());
        uithread::post([this] { dismiss(0); });
        return *this;
    }
};
constexpr unsigned long searchDialogId = 15015;
constexpr unsigned long infoWindowId = 15288;

class EntryTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeScanProfile({"EnableErrorBeep=1"});
        start();
        // The secondary windows are modal: probes stand in for them.
        FinderSearchTagFacFactory::bindPart<WindowProbe>();
        FinderInfoFacFactory::bindPart<WindowProbe>();
        windowsOpened.clear();
        infoFilesGiven.clear();
        clearRecordedTones();
        clearRecordedMessageBoxes();
    }

    void fill(const Lines& list) {
        IListBox& box = *window_->listBox;
        box.removeAll();
        for (const std::string& line : list)
            box.addAsLast(line);
        box.flush();
    }
    void select(int index) { window_->listBox->select(index); }
    int selection() { return window_->listBox->selection(); }
    static size_t beeps() {
        size_t n = 0;
        for (const Tone& tone : recordedTones())
            n += tone == errorTone;
        return n;
    }
    std::string status() { return window_->statusText->text(); }

    // A list as a scan leaves it: banner, two groups, drive total.
    Lines sample() {
        return {
            "/* Twinsift V2.50 -- Scan Started */",
            groupLine(1, 1, 2),
            entry("1,024", "C:\\SUB\\A.TXT"),
            "*" + entry("1,024", "D:\\B.TXT").substr(1),
            groupLine(2, 3, 3),
            entry("5", "C:\\ONLY.TXT"),
            driveTotalLine('C', 2, 1029),
        };
    }
};

TEST_F(EntryTest, SelectedEntryPathGivesPathAndSizeOfEntriesOnly) {
    Lines list = sample();
    list.push_back("D" + entry("7", "E:\\GONE.TXT").substr(1));
    list.push_back(entry("12,345", "no drive pair here"));
    list.push_back("");
    fill(list);
    struct Case {
        int line;
        std::string path;
        int64_t size; // -1: left as it was
    };
    const Case cases[] = {
        {-1, "", -1}, // nothing selected
        {0, "", -1},
        {1, "", -1},
        {2, "C:\\SUB\\A.TXT", 1024},
        {3, "D:\\B.TXT", 1024},
        {6, "", -1},
        {7, "E:\\GONE.TXT", 7},
        {8, "", 12345},
        {9, "", -1},
    };
    for (const Case& c : cases) {
        select(c.line);
        int64_t size = -1;
        EXPECT_EQ(selectedEntryPath(*window_->listBox, &size), c.path) << "line " << c.line;
        EXPECT_EQ(size, c.size) << "line " << c.line;
    }
}

TEST_F(EntryTest, ToggleTagTwiceRestoresLineAndCounters) {
    fill(sample());
    listCounters.clearTags();
    listCounters.tag(1024);
    select(2);
    runCommand(CommandId::toggleEntryTag);
    EXPECT_EQ(window_->listBox->itemText(2)[0], '*');
    EXPECT_EQ(listCounters.taggedCount(), 2);
    EXPECT_EQ(listCounters.taggedBytes(), 2048);
    EXPECT_EQ(status(), statusLineText(tagSummaryText()));
    runCommand(CommandId::toggleEntryTag);
    EXPECT_EQ(window_->listBox->itemText(2), sample()[2]);
    EXPECT_EQ(listCounters.taggedCount(), 1);
    EXPECT_EQ(listCounters.taggedBytes(), 1024);
    EXPECT_EQ(beeps(), 0u);
}

TEST_F(EntryTest, ToggleTagLeavesDeletedAndCommentLinesAsTheyAre) {
    Lines list = sample();
    list.push_back("D" + entry("7", "E:\\GONE.TXT").substr(1));
    fill(list);
    for (int line : {7, 1, 0}) {
        window_->statusText->setText("");
        select(line);
        runCommand(CommandId::toggleEntryTag);
        EXPECT_EQ(window_->listBox->itemText(line), list[line]);
        EXPECT_EQ(listCounters.taggedCount(), 0);
        EXPECT_EQ(status(), statusLineText(tagSummaryText())) << "summary refreshed";
    }
    EXPECT_EQ(beeps(), 0u);
    select(-1);
    runCommand(CommandId::toggleEntryTag);
    fill({});
    runCommand(CommandId::toggleEntryTag);
    EXPECT_EQ(beeps(), 2u);
}

TEST_F(EntryTest, RemovingAGroupHeaderAsksThenTakesItsMembersAndTags) {
    fill(sample());
    listCounters.clearTags();
    listCounters.tag(1024);
    select(1);
    scriptMessageBoxAnswers({boxbutton::no});
    runCommand(CommandId::removeLineOrGroup);
    EXPECT_EQ(lines(), sample());
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "REMOVE ALL LINES FROM THIS GROUP?");
    EXPECT_EQ(recordedMessageBoxes()[0].text, sample()[1]);

    scriptMessageBoxAnswers({boxbutton::yes});
    runCommand(CommandId::removeLineOrGroup);
    const Lines all = sample();
    EXPECT_EQ(lines(), (Lines{all[0], all[4], all[5], all[6]}));
    EXPECT_EQ(listCounters.taggedCount(), 0);
    EXPECT_EQ(listCounters.taggedBytes(), 0);
    EXPECT_EQ(selection(), 1);
}

TEST_F(EntryTest, RemovingTheOnlyMemberTakesItsHeaderToo) {
    fill(sample());
    select(5);
    runCommand(CommandId::removeLineOrGroup);
    const Lines all = sample();
    EXPECT_EQ(lines(), (Lines{all[0], all[1], all[2], all[3], all[6]}));
    EXPECT_TRUE(recordedMessageBoxes().empty()) << "an entry goes without a question";

    // A tagged member counts down the tags; its group keeps its other member.
    listCounters.clearTags();
    listCounters.tag(1024);
    select(3);
    runCommand(CommandId::removeLineOrGroup);
    EXPECT_EQ(lines(), (Lines{all[0], all[1], all[2], all[6]}));
    EXPECT_EQ(listCounters.taggedCount(), 0);
    EXPECT_EQ(selection(), 3);
}

TEST_F(EntryTest, RemovingACommentLineBeepsAndLineZeroDoesNothing) {
    fill(sample());
    select(6);
    runCommand(CommandId::removeLineOrGroup);
    EXPECT_EQ(beeps(), 1u);
    select(0);
    runCommand(CommandId::removeLineOrGroup);
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(lines(), sample());
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST_F(EntryTest, CopyPutsTheLineOrTheWholeGroupIntoTheClipboard) {
    const Lines all = sample();
    Lines endsWithGroup = all;
    endsWithGroup.resize(6); // the list ends with group 2's member
    struct Case {
        Lines list;
        int line;
        std::string text;
    };
    const Case cases[] = {
        {all, 1, all[1] + "\n" + all[2] + "\n" + all[3] + "\n"},
        {all, 2, all[2]},
        {all, 0, all[0]},
        {all, 6, all[6]},
        {endsWithGroup, 4, all[4] + "\n" + all[5] + "\n"},
    };
    IClipboard clipboard;
    for (const Case& c : cases) {
        fill(c.list);
        select(c.line);
        clipboard.setText("before");
        runCommand(CommandId::copyLineOrGroup);
        EXPECT_EQ(clipboard.text(), c.text) << "line " << c.line;
    }
    select(-1);
    clipboard.setText("before");
    runCommand(CommandId::copyLineOrGroup);
    EXPECT_EQ(clipboard.text(), "before");
}

// Find Next walks down the matches, wraps to the first, and skips lines with
// the "Has NOT" phrase, which its texts show in upper case, as it is compared.
TEST_F(EntryTest, FindNextMovesDownTheMatchesAndWraps) {
    Lines list = sample();
    list.push_back(entry("9", "E:\\OTHER\\a.txt"));
    fill(list);
    needSearchDialog = 0;
    settingsHolder->keys[0] = ".txt";
    settingsHolder->keyNots[0] = "";
    select(-1);
    for (int expected : {2, 3, 5, 7, 2}) {
        runCommand(CommandId::findNext);
        EXPECT_EQ(selection(), expected);
        EXPECT_EQ(status(), statusLineText("Found: '.txt' Without '' On Line " +
                                           std::to_string(expected + 1)));
    }
    settingsHolder->keyNots[0] = "c:\\";
    select(-1);
    for (int expected : {3, 7, 3}) {
        runCommand(CommandId::findNext);
        EXPECT_EQ(selection(), expected);
        EXPECT_EQ(status(), statusLineText("Found: '.txt' Without 'C:\\' On Line " +
                                           std::to_string(expected + 1)));
    }
    EXPECT_EQ(beeps(), 0u);
}

TEST_F(EntryTest, FindNextWithoutAMatchSaysSoAndBeeps) {
    fill(sample());
    needSearchDialog = 0;
    struct Case {
        const char* has;
        const char* hasNot;
        int selected; // the last line that held "has", or line 0
        std::string text;
    };
    const Case cases[] = {
        {"nowhere", "", 0, "'nowhere' Not Found"},
        {"only.txt", "Only", 5, "'only.txt' Without 'ONLY' Not Found"},
    };
    for (const Case& c : cases) {
        settingsHolder->keys[0] = c.has;
        settingsHolder->keyNots[0] = c.hasNot;
        select(2);
        clearRecordedTones();
        runCommand(CommandId::findNext);
        EXPECT_EQ(selection(), c.selected) << c.has;
        EXPECT_EQ(status(), statusLineText(c.text));
        EXPECT_EQ(beeps(), 1u);
    }
}

// Both phrases match letters beyond ASCII in any case, in the list box's
// search and in the "Has NOT" test alike.
TEST_F(EntryTest, FindNextIgnoresTheCaseOfLettersBeyondAscii) {
    fill({"/* Twinsift V2.50 -- Scan Started */", groupLine(1, 1, 3),
          entry("1", "C:\\Ölmühle\\Büro\\a"), entry("1", "C:\\ÖLMÜHLE\\b"),
          entry("1", "C:\\olmuhle\\c")});
    needSearchDialog = 0;
    settingsHolder->keys[0] = "ölmühle";
    settingsHolder->keyNots[0] = "";
    select(-1);
    for (int expected : {2, 3, 2}) {
        runCommand(CommandId::findNext);
        EXPECT_EQ(selection(), expected);
    }
    settingsHolder->keyNots[0] = "BÜRO";
    select(-1);
    runCommand(CommandId::findNext);
    EXPECT_EQ(selection(), 3);
    EXPECT_EQ(beeps(), 0u);
}

TEST_F(EntryTest, FindNextWithBothPhrasesEmptyAsksForThemFirst) {
    fill(sample());
    needSearchDialog = 0;
    settingsHolder->keys[0] = "";
    settingsHolder->keyNots[0] = "";
    select(2);
    runCommand(CommandId::findNext);
    EXPECT_EQ(windowsOpened, std::vector<unsigned long>{searchDialogId});
    // Closing the dialog without a choice clears the flag again.
    EXPECT_EQ(needSearchDialog, 0);
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Invalid Search Strings");
    EXPECT_EQ(recordedMessageBoxes()[0].text, "Both Search Strings Can Not Be Null");
    EXPECT_EQ(recordedMessageBoxes()[0].icon, boxicon::information);
    EXPECT_EQ(selection(), 2) << "no search ran";

    // With the flag set, the phrases given, it still opens the dialog first.
    needSearchDialog = 1;
    settingsHolder->keys[0] = ".TXT";
    clearRecordedMessageBoxes();
    runCommand(CommandId::findNext);
    EXPECT_EQ(selection(), 2);
    EXPECT_TRUE(recordedMessageBoxes().empty());
    EXPECT_EQ(windowsOpened, (std::vector<unsigned long>{searchDialogId, searchDialogId}));

    fill({"/* only one line */"});
    runCommand(CommandId::findNext);
    EXPECT_EQ(beeps(), 1u);
}

TEST_F(EntryTest, GotoFirstEntryAndInfoOnComments) {
    fill(sample());
    select(5);
    runCommand(CommandId::gotoFirstEntry);
    EXPECT_EQ(selection(), 1);

    select(4);
    runCommand(CommandId::showInfo);
    EXPECT_TRUE(windowsOpened.empty()) << "no window for a comment line";
    select(2);
    runCommand(CommandId::showInfo);
    EXPECT_EQ(infoFilesGiven, std::vector<std::string>{"C:\\SUB\\A.TXT"});
    EXPECT_EQ(windowsOpened, std::vector<unsigned long>{infoWindowId});
    EXPECT_EQ(beeps(), 0u);

    fill({});
    runCommand(CommandId::gotoFirstEntry);
    EXPECT_EQ(beeps(), 1u);
}

TEST_F(EntryTest, EntryOnlyCommandsBeepOnCommentLines) {
    fill(sample());
    const CommandId commands[] = {CommandId::openFolder, CommandId::viewFile,
                                  CommandId::runUserFunction};
    for (int line : {-1, 0, 1, 6}) {
        for (CommandId command : commands) {
            select(line);
            clearRecordedTones();
            runCommand(command);
            EXPECT_EQ(beeps(), 1u) << "line " << line;
        }
    }
}

TEST_F(EntryTest, DoubleClickRunsTheChosenAction) {
    fill(sample());
    settingsHolder->doubleClick = 0; // ToggleTag
    select(2);
    enterOnList();
    EXPECT_EQ(window_->listBox->itemText(2)[0], '*');
    settingsHolder->doubleClick = 4; // Info
    enterOnList();
    EXPECT_EQ(infoFilesGiven, std::vector<std::string>{"C:\\SUB\\A.TXT"});
    settingsHolder->doubleClick = 6; // nothing
    enterOnList();
    EXPECT_EQ(window_->listBox->itemText(2)[0], '*');
    EXPECT_EQ(beeps(), 0u);
}

// Each id of a command, on each window that shows it, runs the command once.
TEST_F(EntryTest, EveryIdOfACommandRunsItOnItsWindow) {
    using enum CommandId;
    Finder& f = *window_;
    IWindow* const frame = &f;
    const auto tagOfLine2 = [this] { return window_->listBox->itemText(2)[0]; };
    struct Case {
        IWindow* window;
        CommandId id;
    };
    const Case toggles[] = {
        {frame, toggleEntryTag},
        {f.listBox, popupToggleEntryTag},
        {f.canvas, popupToggleEntryTag},
        {f.listBox, popupTagToggleEntryTag},
        {f.canvas, popupTagToggleEntryTag},
        {f.findButton, popupTagToggleEntryTag},
    };
    fill(sample());
    for (const Case& c : toggles) {
        select(2);
        const char before = tagOfLine2();
        c.window->raiseCommand(commandIn(f.id(), c.id), CommandSource::menu);
        EXPECT_NE(tagOfLine2(), before) << offsetOf(c.id);
    }
    fill(sample());
    settingsHolder->doubleClick = 0; // ToggleTag
    select(2);
    simulate::doubleClick(*f.listBox, 2);
    EXPECT_EQ(tagOfLine2(), '*') << "a double click runs the double-click action";

    const Case firsts[] = {{frame, gotoFirstEntry},
                           {f.listBox, popupGotoFirstEntry},
                           {f.canvas, popupGotoFirstEntry},
                           {f.findButton, popupGotoFirstEntry}};
    for (const Case& c : firsts) {
        select(5);
        c.window->raiseCommand(commandIn(f.id(), c.id), CommandSource::menu);
        EXPECT_EQ(selection(), 1) << offsetOf(c.id);
    }

    needSearchDialog = 0;
    settingsHolder->keys[0] = "only";
    settingsHolder->keyNots[0] = "";
    const Case finds[] = {{frame, findNext},
                          {f.listBox, popupFindNext},
                          {f.canvas, popupFindNext},
                          {f.findButton, popupFindNext}};
    for (const Case& c : finds) {
        select(1);
        c.window->raiseCommand(commandIn(f.id(), c.id), CommandSource::menu);
        EXPECT_EQ(selection(), 5) << offsetOf(c.id);
    }
    select(1);
    realinput::click(*f.findButton);
    EXPECT_EQ(selection(), 5);

    const Case copies[] = {{frame, copyLineOrGroup},
                           {f.listBox, popupCopyLineOrGroup},
                           {f.canvas, popupCopyLineOrGroup}};
    IClipboard clipboard;
    for (const Case& c : copies) {
        select(2);
        clipboard.setText("");
        c.window->raiseCommand(commandIn(f.id(), c.id), CommandSource::menu);
        EXPECT_EQ(clipboard.text(), window_->listBox->itemText(2)) << offsetOf(c.id);
    }

    const Case infos[] = {{frame, showInfo},
                          {f.listBox, popupShowInfo},
                          {f.canvas, popupShowInfo},
                          {f.openButton, openButtonShowInfo}};
    for (const Case& c : infos) {
        select(5);
        infoFilesGiven.clear();
        c.window->raiseCommand(commandIn(f.id(), c.id), CommandSource::menu);
        EXPECT_EQ(infoFilesGiven, std::vector<std::string>{"C:\\ONLY.TXT"}) << offsetOf(c.id);
    }
    infoFilesGiven.clear();
    realinput::click(*f.infoButton);
    EXPECT_EQ(infoFilesGiven, std::vector<std::string>{"C:\\ONLY.TXT"});

    // On a comment line these beep, which shows that they ran.
    const Case beepers[] = {
        {frame, openFolder},
        {f.listBox, popupOpenFolder},
        {f.canvas, popupOpenFolder},
        {f.openButton, openButtonOpenFolder},
        {frame, runUserFunction},
        {f.listBox, popupRunUserFunction},
        {f.canvas, popupRunUserFunction},
        {frame, viewFile},
        {f.listBox, popupViewFile},
        {f.canvas, popupViewFile},
    };
    for (const Case& c : beepers) {
        select(1);
        clearRecordedTones();
        c.window->raiseCommand(commandIn(f.id(), c.id), CommandSource::menu);
        EXPECT_EQ(beeps(), 1u) << offsetOf(c.id);
    }
    for (IToolBarButton* button : {f.folderButton, f.openButton}) {
        select(1);
        clearRecordedTones();
        realinput::click(*button);
        EXPECT_EQ(beeps(), 1u);
    }

    fill(sample());
    select(5);
    f.raiseCommand(commandIn(f.id(), removeLineOrGroup), CommandSource::menu);
    f.listBox->select(2);
    f.listBox->raiseCommand(commandIn(f.id(), popupRemoveLineOrGroup), CommandSource::menu);
    f.listBox->select(2);
    f.canvas->raiseCommand(commandIn(f.id(), popupRemoveLineOrGroup), CommandSource::menu);
    EXPECT_EQ(lines(), (Lines{sample()[0], sample()[6]})) << "both groups emptied";

    fill(sample());
    // The counters the saved list carries agree with its one tagged line.
    listCounters.clearTags();
    listCounters.tag(1024);
    // Both run on a worker of their own.
    const auto listWorkerDone = [&] {
        const bool done = app().waitFor(
            [] { return workerTable.listThread == 0 && workerTable.listRunning == 0; },
            scanBoundMs);
        f.listBox->flush();
        return done;
    };
    f.raiseCommand(commandIn(f.id(), saveContents), CommandSource::menu);
    ASSERT_TRUE(listWorkerDone());
    EXPECT_TRUE(fs::exists(home_ / "Contents.tsl"));
    fill({});
    f.raiseCommand(commandIn(f.id(), restoreContents), CommandSource::menu);
    ASSERT_TRUE(listWorkerDone());
    EXPECT_EQ(lines(), sample());

    // Read Help, with no program to show it: the box says so.
    fs::create_directories(home_ / "empty");
    ScopedEnv bare("PATH", (home_ / "empty").string());
    clearRecordedMessageBoxes();
    f.raiseCommand(commandIn(f.id(), readHelp), CommandSource::menu);
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"Twinsift Help"});
}

} // namespace
} // namespace apptest
