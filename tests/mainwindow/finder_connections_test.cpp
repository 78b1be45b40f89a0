// The main window's wiring in the running program: each command reaches its
// action on the window it was wired for and nowhere else, a factory with a
// part opens its window with the main window as owner, the fly-over help and
// its check mark move together, and system commands reach their handler.
#include "tests/mainwindow/app_fixture.h"
#include "tests/real_input.h"

#include "resources/command_ids.h"

#include "uicl/ui_thread.h"

#include <functional>

namespace apptest {
namespace {

using enum CommandId;

// What the probe window saw.
struct ProbeSeen {
    int made = 0;
    unsigned long id = 0;
    IWindow* ownerAtReady = nullptr;
    IWindow* ownerWhenShown = nullptr;
    SettingsPage pageWhenShown = SettingsPage::none;
};
ProbeSeen probeSeen;

// A secondary window as the factories make them: it notes what it saw and
// dismisses itself as soon as its modal loop turns.
class ProbePart : public IFrameWindow {
public:
    static std::string defaultTitle() { return "Probe"; }
    static Style defaultStyle() { return IFrameWindow::defaultStyle(); }
    static IRectangle defaultFramingSpec() { return IRectangle(32, 32, 240, 120); }

    ProbePart(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
              const Style& style, const char* title)
        : IFrameWindow(id, parent, owner, rect, style, title) {}

    ProbePart& initializePart() {
        probeSeen.made += 1;
        probeSeen.id = id();
        probeSeen.ownerAtReady = owner();
        uithread::post([this] {
            probeSeen.ownerWhenShown = owner();
            probeSeen.pageWhenShown = requestedPage;
            dismiss(0);
        });
        return *this;
    }
};

// Gives a factory the probe as its part, and takes it back.
struct Binding {
    void (*bind)();
    void (*unbind)();
};
template <class Factory>
constexpr Binding probeFor{[] { Factory::template bindPart<ProbePart>(); },
                           [] { Factory::maker = nullptr; }};
constexpr Binding settingsProbe = probeFor<FinderSettingsFacFactory>;
constexpr Binding writeCmdProbe = probeFor<FinderWriteCmdFacFactory>;
constexpr Binding searchTagProbe = probeFor<FinderSearchTagFacFactory>;
constexpr Binding aboutDProbe = probeFor<FinderAboutDFacFactory>;

// Which factory a case binds, what the user does, and what must open.
struct OpenCase {
    const char* name;
    Binding binding;
    std::function<void(Finder&)> act;
    unsigned long windowId;
    IFrameWindow* (*held)(Finder&);
    SettingsPage page; // the page the notebook is asked for
};

std::function<void(Finder&)> menu(CommandId command) {
    return
        [command](Finder& w) { w.raiseCommand(commandIn(w.id(), command), CommandSource::menu); };
}
template <auto Window> std::function<void(Finder&)> popup(CommandId command) {
    return [command](Finder& w) {
        (w.*Window)->raiseCommand(commandIn(w.id(), command), CommandSource::menu);
    };
}
template <auto Button> std::function<void(Finder&)> click() {
    return [](Finder& w) { realinput::click(*(w.*Button)); };
}
template <auto Variable> IFrameWindow* heldBy(Finder& w) {
    return (w.*Variable)->window();
}

// clang-format off
const OpenCase openCases[] = {
    {"SettingsMenu",        settingsProbe,  menu(settingsNotebook),                                  15132, heldBy<&Finder::settingsVariable>, SettingsPage::none},
    {"SettingsListPopup",   settingsProbe,  popup<&Finder::listBox>(popupSettingsNotebook),          15132, heldBy<&Finder::settingsVariable>, SettingsPage::none},
    {"SettingsCanvasPopup", settingsProbe,  popup<&Finder::canvas>(popupSettingsNotebook),           15132, heldBy<&Finder::settingsVariable>, SettingsPage::none},
    {"SettingsButton",      settingsProbe,  click<&Finder::settingsButton>(),                        15132, heldBy<&Finder::settingsVariable>, SettingsPage::none},
    {"DrivesPageMenu",      settingsProbe,  menu(settingsDrives),                                    15132, heldBy<&Finder::settingsVariable>, SettingsPage::drives},
    {"ZipPageMenu",         settingsProbe,  menu(settingsZip),                                       15132, heldBy<&Finder::settingsVariable>, SettingsPage::zip},
    {"OperationPageMenu",   settingsProbe,  menu(settingsOperation),                                 15132, heldBy<&Finder::settingsVariable>, SettingsPage::operation},
    {"DrivesPageButton",    settingsProbe,  popup<&Finder::settingsButton>(settingsButtonDrives),    15132, heldBy<&Finder::settingsVariable>, SettingsPage::drives},
    {"OperationPageButton", settingsProbe,  popup<&Finder::settingsButton>(settingsButtonOperation), 15132, heldBy<&Finder::settingsVariable>, SettingsPage::operation},
    {"WriteCmdMenu",        writeCmdProbe,  menu(writeCommandFile),                                  15078, heldBy<&Finder::writeCmdVariable>, SettingsPage::none},
    {"WriteCmdListPopup",   writeCmdProbe,  popup<&Finder::listBox>(popupWriteCommandFile),          15078, heldBy<&Finder::writeCmdVariable>, SettingsPage::none},
    {"WriteCmdCanvasPopup", writeCmdProbe,  popup<&Finder::canvas>(popupWriteCommandFile),           15078, heldBy<&Finder::writeCmdVariable>, SettingsPage::none},
    {"RexxButton",          writeCmdProbe,  click<&Finder::rexxButton>(),                            15078, heldBy<&Finder::writeCmdVariable>, SettingsPage::none},
    {"FindTagMenu",         searchTagProbe, menu(findTag),                                           15015, heldBy<&Finder::searchDVariable>,  SettingsPage::none},
    {"FindTagListPopup",    searchTagProbe, popup<&Finder::listBox>(popupFindTag),                   15015, heldBy<&Finder::searchDVariable>,  SettingsPage::none},
    {"FindTagCanvasPopup",  searchTagProbe, popup<&Finder::canvas>(popupFindTag),                    15015, heldBy<&Finder::searchDVariable>,  SettingsPage::none},
    {"FindTagButtonPopup",  searchTagProbe, popup<&Finder::findButton>(popupFindTag),                15015, heldBy<&Finder::searchDVariable>,  SettingsPage::none},
    {"AboutMenu",           aboutDProbe,    menu(aboutProgram),                                      15064, heldBy<&Finder::aboutDVariable>,   SettingsPage::none},
};
// clang-format on

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class AppOpens : public AppTest, public ::testing::WithParamInterface<OpenCase> {
protected:
    void TearDown() override {
        GetParam().binding.unbind();
        AppTest::TearDown();
    }
};

TEST_P(AppOpens, TheCommandOpensItsWindowOnceOwnedByTheMainWindow) {
    writeScanProfile();
    start();
    const OpenCase& c = GetParam();
    // Without a part the factory makes nothing, and nothing else happens.
    c.binding.unbind();
    probeSeen = {};
    c.act(*window_);
    EXPECT_EQ(probeSeen.made, 0);
    EXPECT_EQ(c.held(*window_), nullptr);

    c.binding.bind();
    requestedPage = SettingsPage::none;
    probeSeen = {};
    c.act(*window_);
    const ProbeSeen seen = probeSeen;
    EXPECT_EQ(seen.made, 1) << "opened once";
    EXPECT_EQ(seen.id, c.windowId);
    EXPECT_EQ(seen.ownerAtReady, nullptr) << "no owner while it readies itself";
    EXPECT_EQ(seen.ownerWhenShown, window_);
    EXPECT_EQ(seen.pageWhenShown, c.page);
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, AppOpens, ::testing::ValuesIn(openCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, ClosingTheFindTagDialogWithoutAChoiceOnlyClearsTheSearchFlag) {
    writeScanProfile();
    start();
    probeSeen = {};
    FinderSearchTagFacFactory::bindPart<ProbePart>();
    ASSERT_EQ(needSearchDialog, 1);
    window_->raiseCommand(commandIn(window_->id(), findTag), CommandSource::menu);
    FinderSearchTagFacFactory::maker = nullptr;
    EXPECT_EQ(probeSeen.made, 1);
    EXPECT_EQ(needSearchDialog, 0);
}

TEST_F(AppTest, FlyOverHelpItemSwitchesTheHelpAndItsCheckMarkTogether) {
    writeScanProfile();
    start();
    const unsigned long item = commandIn(window_->id(), toggleFlyOverHelp);
    for (bool expected : {false, true, false}) {
        window_->menuBar->chooseItem(item);
        EXPECT_EQ(window_->flyHelpOn(), expected);
        EXPECT_EQ(window_->flyText->isFlyOverHelpEnabled(), expected);
        EXPECT_EQ(window_->menuBar->isItemChecked(item), expected);
    }
}

// A command id wired on one window runs nothing when it reaches another.
TEST_F(AppTest, ACommandOnAWindowThatDoesNotWaitForItRunsNothing) {
    writeScanProfile();
    writeTreeFile("c/a", "same");
    writeTreeFile("c/b", "same");
    start();
    FinderSettingsFacFactory::bindPart<ProbePart>();
    probeSeen = {};
    const unsigned long base = window_->id();
    // clang-format off
    const std::pair<IWindow*, CommandId> strays[] = {
        {window_->listBox,        startScanning},         // Start Scanning is the menu bar's
        {window_->canvas,         startScanning},
        {window_->scanButton,     startScanning},
        {window_->listBox,        toolBarBottom},
        {window_->findButton,     toolBarBottom},
        {window_,                 popupSettingsNotebook}, // the pop-up twin of Settings
        {window_->findButton,     settingsButtonDrives},  // the Settings button's Drives page
        {window_->listBox,        exitProgram},
        {window_->settingsButton, toggleFlyOverHelp},
    };
    // clang-format on
    for (const auto& [target, command] : strays) {
        target->raiseCommand(commandIn(base, command), CommandSource::menu);
    }
    FinderSettingsFacFactory::maker = nullptr;
    EXPECT_EQ(workerTable.scanRunning, 0u);
    EXPECT_EQ(window_->listBox->count(), 0);
    EXPECT_EQ(window_->toolBar->location(), IToolBar::aboveClient);
    EXPECT_EQ(probeSeen.made, 0);
    EXPECT_FALSE(window_->isClosed());
    EXPECT_TRUE(window_->flyHelpOn());
}

TEST_F(AppTest, MinimizeAndRestoreReachTheSystemCommandHandler) {
    writeScanProfile({"PriorityWin=2", "PriorityIcon=0"});
    start();
    EXPECT_EQ(settingsHolder->currentPriority, 2);
    window_->minimize();
    ASSERT_TRUE(app().waitFor([this] { return !window_->canvas->isVisible(); }, scanBoundMs));
    EXPECT_EQ(settingsHolder->currentPriority, 0);
    window_->restore();
    ASSERT_TRUE(app().waitFor([this] { return window_->canvas->isVisible(); }, scanBoundMs));
    EXPECT_EQ(settingsHolder->currentPriority, 2);
}

} // namespace
} // namespace apptest
