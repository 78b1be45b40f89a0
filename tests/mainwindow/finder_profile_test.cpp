// The profile as the running program uses it: read at start-up into the
// settings record and the window (placement, tool bar, fly-over help, list
// font and colour), written from the window's present state when it closes.
#include "tests/mainwindow/app_fixture.h"

#include "resources/command_ids.h"

#include "engine/profile/settings_keys.h"
#include "engine/profile/settings_rules.h"
#include "platform/profile.h"

#include <csignal>
#include <optional>

#include <sys/resource.h>

namespace apptest {
namespace {

class ProfileWindow : public AppTest {
protected:
    std::optional<std::string> stored(const std::string& key) const {
        return queryProfileString(iniPath().string(), "Twinsift", key);
    }
    bool flyHelpItemChecked() const {
        return window_->menuBar->isItemChecked(
            commandIn(window_->id(), CommandId::toggleFlyOverHelp));
    }
};

TEST_F(ProfileWindow, NoProfileStartsWithEveryDefault) {
    start();
    EXPECT_EQ(window_->rect(), IRectangle(6, 6, 640, 390));
    EXPECT_EQ(window_->toolBar->location(), IToolBar::aboveClient);
    EXPECT_EQ(settingsHolder->toolBarPosition, 'T');
    EXPECT_TRUE(window_->flyHelpOn());
    EXPECT_TRUE(window_->flyText->isFlyOverHelpEnabled());
    EXPECT_TRUE(flyHelpItemChecked());
    EXPECT_EQ(window_->listBox->font(), IFont("System Monospaced", 10).setFixed());
    EXPECT_EQ(window_->listBox->backgroundColor(), IColor(255, 255, 255));

    const SettingsHolder& s = *settingsHolder;
    EXPECT_EQ(s.drives, 1u); // C: only
    EXPECT_EQ(s.sameName, 1);
    EXPECT_EQ(s.sameSize, 0);
    EXPECT_EQ(s.sameCrc, 0);
    EXPECT_EQ(s.minSize, 1);
    EXPECT_EQ(s.maxSize, 0);
    EXPECT_EQ(dateText(s.minDate), "1/1/1980");
    EXPECT_EQ(dateText(s.maxDate), "12/31/2999");
    EXPECT_EQ(s.stopCount, 100);
    EXPECT_EQ(s.doubleClick, static_cast<uint8_t>(DoubleClickAction::fileInformation));
    EXPECT_EQ(s.entryDelete, 0);
    EXPECT_EQ(s.version, "");
    EXPECT_FALSE(fs::exists(iniPath())) << "reading creates no profile";
}

// One hand-edited key and what the started window makes of it.
struct WindowCase {
    const char* name;
    Lines profile;
    void (*check)(Finder&);
};

// clang-format off
const WindowCase windowCases[] = {
    {"Placement",       {"X=100", "Y=50", "W=700", "H=400"},
                        [](Finder& w) { EXPECT_EQ(w.rect(), IRectangle(100, 50, 700, 400)); }},
    {"PlacementJunk",   {"X=12px", "Y=", "W=+650", "H=  395 tall"},
                        [](Finder& w) { EXPECT_EQ(w.rect(), IRectangle(12, 0, 650, 395)); }},
    {"ToolBarEmpty",    {"ToolBarPosition="},
                        [](Finder& w) { EXPECT_EQ(w.toolBar->location(), IToolBar::aboveClient);
                                        EXPECT_EQ(settingsHolder->toolBarPosition, 'T'); }},
    {"ToolBarLower",    {"ToolBarPosition=b"},
                        [](Finder& w) { EXPECT_EQ(w.toolBar->location(), IToolBar::aboveClient);
                                        EXPECT_EQ(settingsHolder->toolBarPosition, 'T'); }},
    {"ToolBarBottom",   {"ToolBarPosition=Bottom"},
                        [](Finder& w) { EXPECT_EQ(w.toolBar->location(), IToolBar::belowClient);
                                        EXPECT_EQ(settingsHolder->toolBarPosition, 'B'); }},
    {"ToolBarLeft",     {"ToolBarPosition=L"},
                        [](Finder& w) { EXPECT_EQ(w.toolBar->location(), IToolBar::leftOfClient); }},
    {"ToolBarRight",    {"ToolBarPosition=R"},
                        [](Finder& w) { EXPECT_EQ(w.toolBar->location(), IToolBar::rightOfClient); }},
    {"ToolBarFloat",    {"ToolBarPosition=F"},
                        [](Finder& w) { EXPECT_EQ(w.toolBar->location(), IToolBar::floating);
                                        EXPECT_EQ(settingsHolder->toolBarPosition, 'F'); }},
    {"ToolBarHidden",   {"ToolBarPosition=H"},
                        [](Finder& w) { EXPECT_EQ(w.toolBar->location(), IToolBar::hidden);
                                        EXPECT_EQ(settingsHolder->toolBarPosition, 'H'); }},
    {"FlyHelpOff",      {"FlyOverHelp=0"},
                        [](Finder& w) { EXPECT_FALSE(w.flyHelpOn());
                                        EXPECT_FALSE(w.flyText->isFlyOverHelpEnabled());
                                        EXPECT_FALSE(w.menuBar->isItemChecked(commandIn(w.id(), CommandId::toggleFlyOverHelp))); }},
    {"FlyHelpOdd",      {"FlyOverHelp=yes"}, // 'y' is odd
                        [](Finder& w) { EXPECT_TRUE(w.flyHelpOn());
                                        EXPECT_TRUE(w.flyText->isFlyOverHelpEnabled());
                                        EXPECT_TRUE(w.menuBar->isItemChecked(commandIn(w.id(), CommandId::toggleFlyOverHelp))); }},
    {"Font",            {"ListBoxFontName=Helv", "ListBoxFontSize=12", "ListBoxFontFixed=0"},
                        [](Finder& w) { EXPECT_EQ(w.listBox->font(), IFont("Helv", 12)); }},
    {"ColourTwoNumbers",{"ListBoxBkgColor=0 128"},
                        [](Finder& w) { EXPECT_EQ(w.listBox->backgroundColor(), IColor(0, 128, 255)); }},
    {"ColourWraps",     {"ListBoxBkgColor=256 1 2"},
                        [](Finder& w) { EXPECT_EQ(w.listBox->backgroundColor(), IColor(0, 1, 2)); }},
    {"SameCrc",         {"SameCrc=1", "SameSize=0", "ShowCrc=0"},
                        [](Finder&) { EXPECT_EQ(settingsHolder->sameSize, 1);
                                      EXPECT_EQ(settingsHolder->showCrc, 1); }},
    {"LongMask",        {"FileMask0=" + std::string(300, 'm')},
                        [](Finder&) { EXPECT_EQ(settingsHolder->fileMasks[0], std::string(255, 'm')); }},
    {"ZOnly",           {"Drives=000000000000000000000001", "CrossHits=1"},
                        [](Finder&) { EXPECT_EQ(settingsHolder->drives, 1u << 23);
                                      EXPECT_EQ(settingsHolder->crossHits, 0); }},
    {"DoubleClickWord", {"DoubleClick=delete", "EntryDelete=Remove"},
                        [](Finder&) { EXPECT_EQ(settingsHolder->doubleClick, 4);
                                      EXPECT_EQ(settingsHolder->entryDelete, 1); }},
};
// clang-format on

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileWindowCase : public ProfileWindow, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ProfileWindowCase, StartUpAppliesIt) {
    writeProfile(GetParam().profile);
    start();
    GetParam().check(*window_);
}

INSTANTIATE_TEST_SUITE_P(Keys, ProfileWindowCase, ::testing::ValuesIn(windowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileWindow, APlaceOffEveryScreenIsBroughtBackAndSavedSo) {
    // The offscreen desktop is one screen at the origin.
    const IRectangle screen = IWindow::screenAreas().front();
    writeProfile({"X=-99999999", "Y=6", "W=640", "H=390"});
    start();
    const IRectangle placed = window_->rect();
    EXPECT_EQ(placed, IRectangle(screen.left(), 6, 640, 390));
    window_->menuBar->chooseItem(commandIn(window_->id(), CommandId::exitProgram));
    ASSERT_TRUE(window_->isClosed());
    EXPECT_EQ(stored("X"), std::optional<std::string>(std::to_string(screen.left())));
    EXPECT_EQ(stored("Y"), std::optional<std::string>("6"));
}

// Hand-edited places and sizes: the window opens on the screen, whole title
// bar and all, no larger than the screen and no smaller than it can be; the
// close stores what was shown, and the next start shows it again.
TEST_F(ProfileWindow, APlaceAndSizeFromTheProfileAreHeldToTheScreen) {
    // The offscreen desktop is one screen at the origin.
    const IRectangle area = IWindow::screenAreas().front();
    start();
    const ISize least = window_->minimumFrameSize();
    const int32_t titleBar = window_->titleBarHeight();
    closeAndFinish();
    const int32_t right = area.right() - least.width;
    const int32_t top = area.top() - least.height;
    struct Case {
        const char* what;
        Lines profile;
        IRectangle shown;
    };
    // clang-format off
    const Case cases[] = {
        {"sizes of the most negative int", {"X=2147483647", "W=-2147483648", "H=-2147483648"},
                                           {right, 6, least.width, least.height}},
        {"a tiny frame past the corner",   {"X=1590", "Y=990", "W=1", "H=1"},
                                           {right, top, least.width, least.height}},
        {"huge positive sizes",            {"X=100", "Y=100", "W=99999999", "H=99999999"}, area},
        {"the whole 32 bits",              {"X=-2147483648", "Y=-2147483648", "W=2147483647", "H=2147483647"},
                                           area},
        {"below and left of the screen",   {"X=-500", "Y=-500", "W=640", "H=390"},
                                           {area.left(), area.bottom(), 640, 390}},
        {"far above the screen",           {"Y=2147483647"},
                                           {6, area.top() - 390, 640, 390}},
        {"no numbers",                     {"X=abc", "Y=def", "W=ghi", "H=jkl"},
                                           {area.left(), area.bottom(), least.width, least.height}},
    };
    // clang-format on
    for (const Case& c : cases) {
        writeProfile(c.profile);
        start();
        const IRectangle shown = window_->rect();
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_GE(shown.left(), area.left()) << c.what;
        EXPECT_LE(shown.right(), area.right()) << c.what;
        EXPECT_LE(shown.top(), area.top()) << c.what;
        EXPECT_GE(shown.top() - titleBar, area.bottom()) << c.what;
        closeAndFinish();
        // clang-format off
        const std::pair<const char*, int32_t> saved[] = {
            {"X", shown.left()}, {"Y", shown.bottom()}, {"W", shown.width()}, {"H", shown.height()},
        };
        // clang-format on
        for (const auto& [key, value] : saved) {
            EXPECT_EQ(stored(key), std::optional<std::string>(std::to_string(value)))
                << c.what << ": " << key;
        }
        start(); // the next run, from what the close stored
        EXPECT_EQ(window_->rect(), shown) << c.what;
        closeAndFinish();
    }
}

// A place the screen shows, the title bar whole, stays exactly as it is, and
// the close gives the profile back unchanged.
TEST_F(ProfileWindow, APlaceOnTheScreenIsKeptAsItIs) {
    const IRectangle area = IWindow::screenAreas().front();
    const std::string right = std::to_string(area.right() - 640);
    const std::string top = std::to_string(area.top() - 390);
    // clang-format off
    const Lines places[] = {
        {"X=6",        "Y=6",        "W=640", "H=390"},
        {"X=100",      "Y=50",       "W=700", "H=400"},
        {"X=" + right, "Y=" + top,   "W=640", "H=390"}, // touching the upper-right corner
        {"X=100",      "Y=-300",     "W=640", "H=390"}, // the body below, the title bar on it
        {"X=" + std::to_string(area.left()), "Y=" + std::to_string(area.bottom()),
         "W=" + std::to_string(area.width()), "H=" + std::to_string(area.height())},
    };
    // clang-format on
    for (const Lines& place : places) {
        writeProfile(place);
        start();
        closeAndFinish();
        for (const std::string& line : place) {
            const std::string key = line.substr(0, line.find('='));
            EXPECT_EQ(stored(key), std::optional<std::string>(line.substr(key.size() + 1))) << line;
        }
    }
}

TEST_F(ProfileWindow, CloseWritesThePresentWindowAndLeavesTheNotebooksKeys) {
    writeProfile({"Version=2.50", "FileMask0=*.JPG", "SameCrc=1", "ToolBarPosition=T"});
    start();
    window_->menuBar->chooseItem(commandIn(window_->id(), CommandId::toolBarBottom));
    window_->menuBar->chooseItem(commandIn(window_->id(), CommandId::toggleFlyOverHelp)); // off
    window_->moveSizeTo(IRectangle(20, 30, 700, 420));
    // What the desktop lets the user put on the control during the run.
    window_->listBox->setFont(IFont("Courier", 14).setFixed());
    window_->listBox->setBackgroundColor(IColor(1, 2, 3));
    window_->menuBar->chooseItem(commandIn(window_->id(), CommandId::exitProgram));
    EXPECT_TRUE(window_->isClosed());
    EXPECT_EQ(window_->flyText->owner(), nullptr);

    // clang-format off
    const std::pair<const char*, const char*> expected[] = {
        {"W", "700"}, {"H", "420"}, {"X", "20"}, {"Y", "30"},
        {"FlyOverHelp", "0"}, {"ToolBarPosition", "B"},
        {"ListBoxFontName", "Courier"}, {"ListBoxFontSize", "14"}, {"ListBoxFontFixed", "1"},
        {"ListBoxBkgColor", "1 2 3"},
        {"Version", "2.50"}, {"FileMask0", "*.JPG"}, {"SameCrc", "1"},
        {"Key19", ""}, {"KeyNot19", ""}, {"Comments", ""}, {"Script19", ""},
    };
    // clang-format on
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(stored(key), std::optional<std::string>(value)) << key;
    }
    // The notebook's keys are the notebook's: the close writes none of them.
    EXPECT_EQ(stored("SameSize"), std::nullopt);
    EXPECT_EQ(stored("Drives"), std::nullopt);
}

TEST_F(ProfileWindow, OddTextsRoundTripFromOneRunToTheNext) {
    // What the Find/Tag dialog and the command-file window may leave in the
    // record, as the close stores it.
    struct Text {
        const char* key;
        std::string SettingsHolder::*single;
        HistoryList SettingsHolder::*history;
        int index;
        std::string text;
    };
    // clang-format off
    const Text texts[] = {
        {"Key0",     nullptr,                   &SettingsHolder::keys,    0,  "  leading and trailing blanks  "},
        {"KeyNot0",  nullptr,                   &SettingsHolder::keyNots, 0,  "a=b; c # d = e"},
        {"Key1",     nullptr,                   &SettingsHolder::keys,    1,  "\"quoted\" and 'single' \\back\\slash\\"},
        {"KeyNot1",  nullptr,                   &SettingsHolder::keyNots, 1,  "[Twinsift]"},
        {"Comments", &SettingsHolder::comments, nullptr,                  0,  "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 and raw \xff\xfe bytes"},
        {"Script0",  nullptr,                   &SettingsHolder::scripts, 0,  "\\\"%s\\\" -> =%c=%ld="},
        {"Script19", nullptr,                   &SettingsHolder::scripts, 19, "="},
    };
    // clang-format on
    auto field = [](SettingsHolder& s, const Text& t) -> std::string& {
        return t.single != nullptr ? s.*t.single : (s.*t.history)[static_cast<size_t>(t.index)];
    };
    start();
    for (const Text& t : texts) {
        field(*settingsHolder, t) = t.text;
    }
    closeAndFinish();
    for (const Text& t : texts) {
        EXPECT_EQ(stored(t.key), std::optional<std::string>(t.text)) << t.key;
    }

    start(); // the next run
    for (const Text& t : texts) {
        EXPECT_EQ(field(*settingsHolder, t), t.text) << t.key;
    }
}

TEST_F(ProfileWindow, MinimizedCloseLeavesThePlacementAsItWas) {
    writeProfile({"X=11", "Y=12", "W=613", "H=414", "ToolBarPosition=T"});
    start();
    window_->menuBar->chooseItem(commandIn(window_->id(), CommandId::toolBarRight));
    window_->minimize();
    ASSERT_TRUE(app().waitFor([this] { return window_->isMinimized(); }, scanBoundMs));
    window_->close();
    // clang-format off
    const std::pair<const char*, const char*> expected[] = {
        {"X", "11"}, {"Y", "12"}, {"W", "613"}, {"H", "414"}, {"ToolBarPosition", "R"},
    };
    // clang-format on
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(stored(key), std::optional<std::string>(value)) << key;
    }
}

// The six tool-bar items: where each puts the tool bar, and the letter the
// close then stores.
struct ToolBarCase {
    CommandId item;
    IToolBar::Location location;
    char letter;
};
// clang-format off
const ToolBarCase toolBarCases[] = {
    {CommandId::toolBarTop,     IToolBar::aboveClient,   'T'},
    {CommandId::toolBarBottom,  IToolBar::belowClient,   'B'},
    {CommandId::toolBarLeft,    IToolBar::leftOfClient,  'L'},
    {CommandId::toolBarRight,   IToolBar::rightOfClient, 'R'},
    {CommandId::toolBarFloat,   IToolBar::floating,      'F'},
    {CommandId::toolBarHide,    IToolBar::hidden,        'H'},
};
// clang-format on

void PrintTo(const ToolBarCase& c, std::ostream* os) {
    *os << c.letter;
}

class ProfileToolBar : public ProfileWindow, public ::testing::WithParamInterface<ToolBarCase> {};

TEST_P(ProfileToolBar, TheItemPlacesTheToolBarAndTheCloseStoresItsLetter) {
    // Start somewhere else than where the item puts it.
    writeProfile({GetParam().letter == 'L' ? "ToolBarPosition=R" : "ToolBarPosition=L"});
    start();
    window_->menuBar->chooseItem(commandIn(window_->id(), GetParam().item));
    EXPECT_EQ(window_->toolBar->location(), GetParam().location);
    EXPECT_EQ(settingsHolder->toolBarPosition, GetParam().letter);
    window_->close();
    EXPECT_EQ(stored("ToolBarPosition"),
              std::optional<std::string>(std::string(1, GetParam().letter)));
}

INSTANTIATE_TEST_SUITE_P(Items, ProfileToolBar, ::testing::ValuesIn(toolBarCases),
                         [](const auto& info) { return std::string(1, info.param.letter); });

// The disk fills while the close writes the profile (a limit on the file
// size stops the write part-way, as a full disk would): the old profile stays
// as it was, and the program still ends.
TEST_F(ProfileWindow, CloseWriteThatFailsHalfWayLeavesTheOldFileWhole) {
    writeProfile({"Version=2.50", "FileMask0=*.OLD", "X=40"});
    const std::string before = profileText();
    start();
    settingsHolder->keys.fill(std::string(255, 'k')); // far beyond the limit below
    settingsHolder->scripts.fill(std::string(255, 's'));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    window_->close();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(window_->isClosed());
    EXPECT_EQ(profileText(), before);
    for (const auto& entry : fs::directory_iterator(home_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "Twinsift.Ini" || name == "Drives.Map" || entry.is_directory())
            << "left behind: " << name;
    }
}

} // namespace
} // namespace apptest
