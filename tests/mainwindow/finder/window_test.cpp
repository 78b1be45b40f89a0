// The main window as built: framing, layout, controls, tool bar, fly-over
// help, the two attributes and the system-command handler.
#include "settings/notebook_memory.h"
#include "settings/settings.h"
#include "tests/mainwindow/finder_fixture.h"
#include "uicl/notebook.h"

#include "uicl/simulate.h"
#include "uicl/system_command.h"

#include <numeric>
#include <string>

namespace {

struct EventLog : IObserver {
    // Keeps notification ids in arrival order, so tests can check both which changes were
    // announced and in what order.
    std::vector<const NotificationId*> ids;
    IObserver& dispatchNotificationEvent(const INotificationEvent& e) override {
        ids.push_back(e.notificationId());
        return *this;
    }
};

TEST_F(FinderTest, OpensWithTheDefaultFramingThenTakesTheStartUpPlace) {
    const int desktopHeight = IWindow::desktopWindow()->size().height;
    // The default framing depends on the desktop height. For example, on a 768-high desktop its y
    // is 348.
    EXPECT_EQ(finder->rect(), IRectangle(70, desktopHeight - 420, 855, 410));
    EXPECT_EQ(finder->title(), "Twinsift V2.50 -- Twinsift.Exe");
    EXPECT_TRUE(finder->style().contains(IFrameWindow::sizingBorder));
    // What the profile reader does on a first run.
    finder->moveTo({6, 6});
    finder->sizeTo({640, 390});
    EXPECT_EQ(finder->rect(), IRectangle(6, 6, 640, 390));
}

TEST_F(FinderTest, ControlsCarryTheirWindowIds) {
    // clang-format off
    const std::pair<IWindow*, unsigned long> windows[] = {
        {finder->canvas, 0x8008},        {finder->listBox, 15001},        {finder->statusText, 15002},
        {finder->statisticsText, 15003}, {finder->progressIndicator, 15004}, {finder->toolBar, 15005},
        {finder->settingsButton, 15006}, {finder->scanButton, 15007},     {finder->abortButton, 15008},
        {finder->findButton, 15009},     {finder->folderButton, 15010},   {finder->openButton, 15011},
        {finder->infoButton, 15012},     {finder->rexxButton, 15013},     {finder->deleteButton, 15014},
    };
    // clang-format on
    for (const auto& [window, id] : windows) {
        // The canvas carries 0x8008, and the other controls carry 15001 to 15014 in the order
        // listed.
        EXPECT_EQ(window->id(), id);
    }
    // The canvas is the frame's client, which the layout and tool-bar tests below measure against.
    EXPECT_EQ(finder->client(), finder->canvas);
    EXPECT_EQ(finder->progressIndicator->numberOfTicks(), 33);
    EXPECT_EQ(finder->progressIndicator->armTickOffset(), 0);
    EXPECT_EQ(finder->progressIndicator->armColor(), IColor(255, 0, 0));
    EXPECT_EQ(finder->listBox->font(), IFont("System Monospaced", 10).setFixed());
    EXPECT_EQ(finder->statusText->text(), "");
    EXPECT_EQ(finder->statisticsText->text(), "");
}

TEST_F(FinderTest, ToolBarButtonsCarryTheirTextsBitmapsAndColours) {
    struct Case {
        IToolBarButton* button;
        const char* text;
        unsigned long bitmap;
    };
    const Case cases[] = {
        {finder->settingsButton, "Settings", 1001}, {finder->scanButton, "Scan", 1006},
        {finder->abortButton, "Abort", 1007},       {finder->findButton, "Find", 1002},
        {finder->folderButton, "Folder", 1009},     {finder->openButton, "Open", 1003},
        {finder->infoButton, "Info...", 1004},      {finder->rexxButton, "Rexx...", 1008},
        {finder->deleteButton, "Delete", 1005},
    };
    // The tool bar holds exactly the nine buttons, in the same order as cases.
    ASSERT_EQ(finder->toolBar->controls().size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(finder->toolBar->controls()[i], cases[i].button);
        EXPECT_EQ(cases[i].button->text(), cases[i].text);
        EXPECT_EQ(cases[i].button->bitmap(), cases[i].bitmap);
        // Only the first button, Settings, starts a group.
        EXPECT_EQ(cases[i].button->isGroup(), i == 0);
    }
    EXPECT_EQ(finder->toolBar->backgroundColor(), IColor(204, 204, 204));
    EXPECT_EQ(finder->settingsButton->backgroundColor(), IColor(204, 204, 204));
    EXPECT_EQ(finder->settingsButton->foregroundColor(), IColor(0, 0, 0));
    // Scan and Abort stand apart from the grey of the others, with white text on green and on red.
    EXPECT_EQ(finder->scanButton->backgroundColor(), IColor(0, 146, 0));
    EXPECT_EQ(finder->scanButton->foregroundColor(), IColor(255, 255, 255));
    EXPECT_EQ(finder->abortButton->backgroundColor(), IColor(255, 0, 0));
    EXPECT_EQ(finder->abortButton->foregroundColor(), IColor(255, 255, 255));
    EXPECT_EQ(finder->abortButton->font(), IFont("Helv", 8));
}

TEST_F(FinderTest, ResizingGivesTheExtraSpaceToTheGrowingRowsAndColumns) {
    finder->sizeTo({640, 390});
    IApplication::current().processEvents();
    // The widths and heights at 640 by 390 are the baseline for the gains checked below.
    const auto columns = finder->canvas->columnWidths();
    const auto rows = finder->canvas->rowHeights();
    ASSERT_EQ(columns.size(), 12u);
    ASSERT_EQ(rows.size(), 8u);
    finder->sizeTo({800, 500});
    IApplication::current().processEvents();
    const auto wider = finder->canvas->columnWidths();
    const auto taller = finder->canvas->rowHeights();
    // Columns 1 and 12 keep fixed widths of 15 and 10. The 160 extra pixels of width therefore go
    // to columns 2 to 11, and each of them gains at least 15.
    EXPECT_EQ(wider[0], 15);  // column 1
    EXPECT_EQ(wider[11], 10); // column 12
    const int gained = std::accumulate(wider.begin(), wider.end(), 0) -
                       std::accumulate(columns.begin(), columns.end(), 0);
    EXPECT_EQ(gained, 160);
    for (std::size_t c = 1; c <= 10; ++c) {
        EXPECT_GE(wider[c] - columns[c], 15) << "column " << c + 1;
    }
    // The list box takes all the height; the one-line rows below it keep
    // theirs, so no empty band opens between the list and its status lines.
    EXPECT_EQ(taller[0], 10);
    // Row 2, the list box's row, takes all 110 pixels of the added height.
    EXPECT_EQ(taller[1] - rows[1], 110);
    for (std::size_t r = 2; r < 8; ++r) {
        EXPECT_EQ(taller[r], rows[r]) << "row " << r + 1;
    }
    finder->sizeTo({1280, 800});
    IApplication::current().processEvents();
    const auto large = finder->canvas->rowHeights();
    // At 1280 by 800 the list row gains 410, which is the whole height difference from 390.
    EXPECT_EQ(large[1] - rows[1], 410);
    EXPECT_EQ(large[2], rows[2]);
    // The statistics and status texts stay exactly as tall as their rows were at the baseline
    // size.
    EXPECT_EQ(finder->statisticsText->size().height, rows[2]);
    EXPECT_EQ(finder->statusText->size().height, rows[4]);
    // Never below a control's minimum: the list box keeps 550 by 114.
    EXPECT_GE(finder->listBox->size().width, 550);
    EXPECT_GE(finder->listBox->size().height, 114);
    EXPECT_GE(finder->progressIndicator->size().height, 28);
}

TEST_F(FinderTest, ToolBarPositionCommandStoresTheLetterAndFloatsItself) {
    // The letter 'F' is stored in the settings and also acted on at once by floating the tool bar.
    finder->setToolBarPosition('F');
    EXPECT_EQ(settings.toolBarPosition, 'F');
    EXPECT_TRUE(finder->toolBar->isFloating());
    // The other letters are stored only; their locations are set apart.
    finder->setToolBarPosition('H');
    EXPECT_EQ(settings.toolBarPosition, 'H');
    // Storing 'H' leaves the tool bar where 'F' put it.
    EXPECT_EQ(finder->toolBar->location(), IToolBar::floating);
    for (char letter : {'T', 'B', 'L', 'R', 'F', 'H'}) {
        // Each of the six letters maps to a location and back to itself.
        EXPECT_EQ(toolBarLetterOf(toolBarLocationOf(letter)), letter);
    }
    // An unknown letter falls back to above the client.
    EXPECT_EQ(toolBarLocationOf('x'), IToolBar::aboveClient);
}

TEST_F(FinderTest, ToolBarSitsWhereItsLocationSays) {
    auto placeAndMeasure = [&](IToolBar::Location location) {
        // Events are processed after each move, so the layout settles before both rectangles are
        // read.
        finder->toolBar->setLocation(location);
        IApplication::current().processEvents();
        return std::make_pair(finder->toolBar->rect(), finder->canvas->rect());
    };
    auto [above, client1] = placeAndMeasure(IToolBar::aboveClient);
    EXPECT_GE(above.bottom(), client1.top());
    auto [below, client2] = placeAndMeasure(IToolBar::belowClient);
    EXPECT_LE(below.top(), client2.bottom());
    auto [left, client3] = placeAndMeasure(IToolBar::leftOfClient);
    EXPECT_LE(left.right(), client3.left());
    EXPECT_GT(left.height(), left.width()); // a column of buttons
    auto [right, client4] = placeAndMeasure(IToolBar::rightOfClient);
    EXPECT_GE(right.left(), client4.right());
    // The hidden location makes the tool bar invisible, and setting a visible location shows it
    // again.
    finder->toolBar->setLocation(IToolBar::hidden);
    EXPECT_FALSE(finder->toolBar->isVisible());
    finder->toolBar->setLocation(IToolBar::aboveClient);
    EXPECT_TRUE(finder->toolBar->isVisible());
}

TEST_F(FinderTest, AToolBarBesideTheClientKeepsTheWindowSize) {
    // Nine buttons in a column are taller than the start-up window: they are
    // cut off at its bottom rather than stretching the frame past the
    // desktop and pushing the status line and the progress arm out of sight.
    finder->moveTo({6, 6});
    finder->sizeTo({640, 390});
    IApplication::current().processEvents();
    for (IToolBar::Location where : {IToolBar::leftOfClient, IToolBar::rightOfClient,
                                     IToolBar::belowClient, IToolBar::aboveClient}) {
        finder->toolBar->setLocation(where);
        IApplication::current().processEvents();
        // Tags any failure in this pass with the location's number.
        SCOPED_TRACE(int(where));
        // The frame keeps its 640 by 390 whichever side the tool bar takes.
        EXPECT_EQ(finder->rect(), IRectangle(6, 6, 640, 390));
        const IRectangle client = finder->canvas->rect();
        const IRectangle progress = finder->progressIndicator->rect();
        // The progress indicator must stay within the client's height, so it stays visible.
        EXPECT_GE(progress.bottom(), 0);
        EXPECT_LE(progress.top(), client.height());
    }
}

TEST_F(FinderTest, FlyOverHelpShowsTheStringOfTheControlPlus5000) {
    // clang-format off
    const std::pair<IWindow*, const char*> cases[] = {
        {finder->listBox,           "Right Click for Menu"},
        {finder->progressIndicator, "Thread Progress Indicator"},
        {finder->settingsButton,    "User Settings Notebook"},
        {finder->scanButton,        "Start The Scanning Process"},
        {finder->abortButton,       "Abort Scanning or Tagging"},
        {finder->findButton,        "Find Next, Right click for menu"},
        {finder->folderButton,      "Open Folder in Default View"},
        {finder->openButton,        "View.Cmd, Right click for menu"},
        {finder->infoButton,        "Information Dialog"},
        {finder->rexxButton,        "Write Rexx File"},
        {finder->deleteButton,      "Delete Selected File"},
        {finder->statusText,        ""},
        {finder->statisticsText,    ""},
        {finder->toolBar,           ""},
        {finder->canvas,            ""},
        {finder.get(),              ""},
    };
    // clang-format on
    finder->flyText->enableFlyOverHelp(true);
    // Resting the mouse on each window shows its expected help. Windows without a help string show
    // empty text.
    for (const auto& [window, text] : cases) {
        simulate::mouseRest(*window);
        EXPECT_EQ(finder->flyText->lastShownText(), text) << window->id();
    }
    finder->flyText->enableFlyOverHelp(false);
    // With fly-over help off, resting over Scan shows no text.
    simulate::mouseRest(*finder->scanButton);
    EXPECT_EQ(finder->flyText->lastShownText(), "");
    // Let go of the frame (the last close step): nothing of it is served.
    finder->flyText->enableFlyOverHelp(true);
    finder->flyText->setOwner(nullptr);
    // With no owner, the help lookup yields empty text even though help is enabled.
    EXPECT_EQ(finder->flyText->textFor(*finder->scanButton), "");
}

TEST_F(FinderTest, AttributesAnnounceOnlyAChange) {
    EventLog log;
    log.handleNotificationsFor(*finder);
    // Setting each attribute to its current value announces nothing.
    finder->setSearchRC(finder->searchRC());
    finder->setFlyHelpOn(finder->flyHelpOn());
    EXPECT_TRUE(log.ids.empty());
    finder->setFlyHelpOn(!finder->flyHelpOn());
    // flyHelpOn is toggled, then searchRC is set to 2 twice. Only the first setting of 2 is a
    // change, so exactly two ids arrive, in that order.
    finder->setSearchRC(2);
    finder->setSearchRC(2);
    EXPECT_EQ(log.ids,
              (std::vector<const NotificationId*>{&Finder::flyHelpOnId, &Finder::searchRCId}));
    EXPECT_EQ(finder->searchRC(), 2);
}

TEST_F(FinderTest, SearchDialogClosedWithoutAChoiceOnlyClearsTheFlag) {
    // With searchRC at 0, closing the dialog only resets needSearchDialog from 1 to 0.
    needSearchDialog = 1;
    finder->setSearchRC(0);
    finder->searchDialogClosed();
    EXPECT_EQ(needSearchDialog, 0);
}

// Notes the page on top of each notebook that the factory announces, and
// closes it (the window's own connections that show it are not made here).
struct NotebookPages : IObserver {
    std::vector<int> pages;
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
        // Only the settings factory's announcements are handled, and their data is the new
        // Settings window.
        if (event.is(FinderSettingsFacFactory::newObjectCreatedId)) {
            auto* notebook = static_cast<Settings*>(event.eventData().asObject());
            // The top page is read before close, while the notebook still stands.
            pages.push_back(notebook->notebook->topPage());
            notebook->close();
        }
        return *this;
    }
};

TEST_F(FinderTest, OpenSettingsPageOpensTheNotebookOnThatPage) {
    requestedPage = SettingsPage::none;
    notebookMemory() = NotebookMemory{}; // no page remembered from an earlier notebook
    NotebookPages seen;
    seen.handleNotificationsFor(*finder->settingsFactory);
    // Asking for the zip page stores it in requestedPage for the notebook the factory makes.
    finder->openSettingsPage(SettingsPage::zip);
    // The request is used up by the notebook that took it.
    EXPECT_EQ(requestedPage, SettingsPage::none);
    // With no request and nothing remembered, the next notebook is expected to open on the drives
    // page.
    finder->openSettingsPage(SettingsPage::none);
    // Observation stops before the check, so no later notebook can add a page.
    seen.stopHandlingNotificationsFor(*finder->settingsFactory);
    EXPECT_EQ(seen.pages, (std::vector<int>{int(SettingsPage::zip), int(SettingsPage::drives)}));
}

TEST_F(FinderTest, MinimizingHidesTheClientAndSwitchesToTheIconPriority) {
    settings.priorityWin = 2;
    settings.priorityIcon = 0;
    EventLog log;
    log.handleNotificationsFor(*finder);
    // Minimizing announces a system command as its last notification. The handler is then called
    // directly.
    finder->minimize();
    ASSERT_FALSE(log.ids.empty());
    EXPECT_EQ(log.ids.back(), &IWindow::systemCommandId);
    // When minimized, the client is hidden, the priority switches to priorityIcon (0) and the icon
    // id is 333.
    finder->handleSystemCommand();
    EXPECT_FALSE(finder->canvas->isVisible());
    EXPECT_EQ(settings.currentPriority, 0);
    EXPECT_EQ(finder->iconId(), 333u);
    // Restoring and maximizing both show the client again and set the priority back to priorityWin
    // (2).
    finder->restore();
    finder->handleSystemCommand();
    EXPECT_TRUE(finder->canvas->isVisible());
    EXPECT_EQ(settings.currentPriority, 2);
    finder->maximize();
    finder->handleSystemCommand();
    EXPECT_TRUE(finder->canvas->isVisible());
    EXPECT_EQ(settings.currentPriority, 2);
}

TEST_F(FinderTest, EngineBoxesFindTheWindowByItsEngineHandle) {
    const FinderCore& core = *finder;
    // Both the engine handle and the FinderCore pointer itself resolve to the same frame window.
    EXPECT_EQ(IWindow::fromHandle(core.windowHandle()), finder.get());
    EXPECT_EQ(IWindow::fromHandle(static_cast<const FinderCore*>(finder.get())), finder.get());
}

} // namespace
