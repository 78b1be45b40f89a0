// The notebook as its constructor leaves it: pages in tab order, every
// control with its text, range and start value, the buttons and the frame's
// style; and the Tab key's path through a page. The disabled test at the end
// shows one page for a screenshot (run by hand under Xvfb with a window
// manager): TWINSIFT_PAGE picks the page, TWINSIFT_SHOW_MS how long it stays.
#include "tests/real_input.h"
#include "tests/settings/notebook_fixture.h"

#include "uicl/canvas.h"
#include "uicl/group_box.h"
#include "uicl/menu.h"
#include "uicl/simulate.h"
#include "uicl/ui_thread.h"

namespace notebooktest {
namespace {

// Built but not readied: nothing has read the settings yet.
std::unique_ptr<Settings> unloaded() {
    // Builds the frame on the desktop with the default framing, style and title but skips the
    // fixture's open(), so these tests see only what the constructor sets up.
    return std::make_unique<Settings>(Settings::windowId, IWindow::desktopWindow(), nullptr,
                                      Settings::defaultFramingSpec(), Settings::defaultStyle(),
                                      Settings::defaultTitle().c_str());
}

TEST_F(NotebookTest, BeforeLoadingOnlyDriveCIsCheckedAndThePagesStandInTabOrder) {
    auto s = unloaded();
    // Only the first box starts selected. Each box's text is the letter counted up from 'C' plus a
    // colon, and its id counts up by one, so n = 2 expects "E:" and id 15137.
    for (int n = 0; n < Settings::driveCount; ++n) {
        EXPECT_EQ(s->driveBoxes[std::size_t(n)]->isSelected(), n == 0) << "drive " << n;
        EXPECT_EQ(s->driveBoxes[std::size_t(n)]->text(), std::string(1, char('C' + n)) + ":");
        EXPECT_EQ(s->driveBoxes[std::size_t(n)]->id(), 15135u + unsigned(n));
    }
    const char* tabs[] = {"Drives", "Filemasks", "Attributes", "Ex-Files", "Inc-Dirs", "Ex-Dirs",
                          "Zip",    "Compare",   "Ranges",     "Groups",   "Stop",     "Operation"};
    ASSERT_EQ(s->notebook->pageCount(), 12);
    // Notebook pages are numbered from 1, so tabs[page - 1] pairs page 1 with "Drives" and page 12
    // with "Operation".
    for (int page = 1; page <= 12; ++page) {
        EXPECT_EQ(s->notebook->tabText(page), tabs[page - 1]);
    }
    // SettingsPage values are used directly as page numbers, so the drives and operation
    // enumerators must land on the first and last pages' canvases.
    EXPECT_EQ(s->notebook->pageWindow(int(SettingsPage::drives)),
              static_cast<IWindow*>(s->drivesCanvas));
    EXPECT_EQ(s->notebook->pageWindow(int(SettingsPage::operation)),
              static_cast<IWindow*>(s->operationCanvas));
    EXPECT_EQ(s->notebook->topPage(), 1);
    // One button from each of three radio groups is checked, and none of them is selected before
    // loading.
    for (IRadioButton* r : {s->readOnlyDontCareRadio, s->hiddenClearRadio, s->creationRadio}) {
        EXPECT_FALSE(r->isSelected());
    }
    EXPECT_EQ(s->doubleClickSpin->text(), "Information Dialog");
    EXPECT_EQ(s->entryDeleteSpin->text(), "Mark Entry With \"D\"");
    EXPECT_EQ(s->minYearSpin->value(), 1970);
    // The maximum year spin starts at 2999, the top of the range that the next test checks.
    EXPECT_EQ(s->maxYearSpin->value(), 2999);
    EXPECT_EQ(s->minDupsSpin->value(), 2);
    EXPECT_EQ(s->stopCountSpin->value(), 1);
    // The file mask edit starts empty, which shows the record has not been read yet.
    EXPECT_EQ(s->fileMaskList.edit->text(), "");
}

TEST_F(NotebookTest, SpinsKeepTheirRangesLimitsAndTyping) {
    auto s = unloaded();
    // Each row gives one numeric spin's expected range, text limit and whether it is read-only.
    struct Spin {
        INumericSpinButton* spin;
        int64_t low, high;
        unsigned long limit;
        bool readOnly;
    };
    // clang-format off
    const Spin spins[] = {
        {s->minDaySpin,    1,    31,        2,  true},
        {s->maxYearSpin,   1970, 2999,      4,  true},
        {s->minSizeSpin,   0,    999999999, 12, false},
        {s->maxDupsSpin,   2,    10000,     7,  false},
        {s->stopCountSpin, 1,    10000,     7,  false},
    };
    // clang-format on
    for (const Spin& c : spins) {
        // lowest() and highest() are compared as int64_t so that ranges up to 999999999 fit.
        EXPECT_EQ(c.spin->lowest(), c.low);
        EXPECT_EQ(c.spin->highest(), c.high);
        EXPECT_EQ(c.spin->limit(), c.limit);
        EXPECT_EQ(c.spin->isReadOnly(), c.readOnly);
    }
    EXPECT_TRUE(s->minMonthSpin->isReadOnly());
    EXPECT_EQ(s->minMonthSpin->items().size(), 12u);
    EXPECT_EQ(s->minMonthSpin->text(), "Jan");
    // At "Jan", spinDown stays put rather than wrapping to "Dec". spinUp(11) then moves eleven
    // steps from the first item to the twelfth.
    s->minMonthSpin->spinDown();
    EXPECT_EQ(s->minMonthSpin->text(), "Jan") << "spinning stops at either end";
    s->minMonthSpin->spinUp(11);
    EXPECT_EQ(s->minMonthSpin->text(), "Dec");
    // This is the same character limit that the 40000-character test below relies on.
    EXPECT_EQ(s->fileMaskList.edit->limit(), 32768u);
}

TEST_F(NotebookTest, TypedSizesTakeDigitsOnlyAsTheDateFieldsTakeNoLetters) {
    settings.stopCount = -1; // no limit, shown with its sign
    // The record is changed before open() so that loading shows "-1" in the stop spin.
    open();
    nb().notebook->turnToPage(int(SettingsPage::ranges));
    app().processEvents();
    struct Typed {
        ISpinButton* spin;
        int page;
        const char* keys;
        const char* shown;
    };
    // clang-format off
    const Typed cases[] = {
        // field              page                        typed over all     shows
        {nb().minSizeSpin,    int(SettingsPage::ranges),  "abc12",           "12"},
        {nb().maxSizeSpin,    int(SettingsPage::ranges),  "9x9-+ .,",        "99"},
        {nb().minDaySpin,     int(SettingsPage::ranges),  "a5",              "1"},
        {nb().minMonthSpin,   int(SettingsPage::ranges),  "Feb",             "Jan"},
        {nb().maxDupsSpin,    int(SettingsPage::groups),  "1e3",             "13"},
    };
    // clang-format on
    for (const Typed& c : cases) {
        // Each case first turns to the page that holds its field, so that setFocus can give it the
        // focus the ASSERT checks before any key is sent.
        nb().notebook->turnToPage(c.page);
        app().processEvents();
        c.spin->setFocus();
        ASSERT_EQ(realinput::focusedWindow(), c.spin);
        // Ctrl+A selects the field's whole text so the typed keys replace it, and keyClicks goes
        // to whichever widget holds Qt's focus. For example, "abc12" keeps only "12", the
        // read-only day spin stays at "1" after "a5", and "1e3" gives "13".
        realinput::key(nb(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), c.keys);
        EXPECT_EQ(c.spin->text(), c.shown) << "typed " << c.keys;
    }
    // A shown sign stays while digits are typed after it.
    nb().notebook->turnToPage(int(SettingsPage::stop));
    app().processEvents();
    nb().stopCountSpin->setFocus();
    ASSERT_EQ(realinput::focusedWindow(), nb().stopCountSpin);
    // End puts the cursor after "-1". The "x" is refused and the "0" is appended, giving "-10"
    // with the sign kept.
    realinput::key(nb(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "x0");
    EXPECT_EQ(nb().stopCountSpin->text(), "-10");

    nb().notebook->turnToPage(int(SettingsPage::ranges));
    // The click goes through the real Apply button, so the stored values come from the typed text:
    // 12, 99 and 13 from the cases above.
    realinput::click(*nb().applyButton);
    EXPECT_EQ(settings.minSize, 12);
    EXPECT_EQ(settings.maxSize, 99);
    EXPECT_EQ(settings.maxDupsInGroup, 13);
}

TEST_F(NotebookTest, AListEditHoldsAtMost32768Characters) {
    open();
    // Text longer than the edit's limit is cut to 32768 characters rather than refused.
    nb().exFileList.edit->setText(std::string(40000, 'x'));
    EXPECT_EQ(nb().exFileList.edit->text().size(), 32768u);
}

TEST_F(NotebookTest, EachListMenuNamesItsPagesExampleFirst) {
    auto s = unloaded();
    struct Menu {
        IPopUpMenu* menu;
        unsigned long id;
        const char* first;
    };
    // Each row gives the menu's own id. Its six items take the ids right after it, the first item
    // inserts that page's examples and the sixth is Select All.
    const Menu menus[] = {{s->fileMaskList.popup.get(), 15259, "Insert Example Masks"},
                          {s->exFileList.popup.get(), 15266, "Insert Example Exclude List"},
                          {s->incDirList.popup.get(), 15273, "Insert Example Include Directories"},
                          {s->exDirList.popup.get(), 15280, "Insert Example Exclude Directories"}};
    for (const Menu& m : menus) {
        // itemIds lists the items in menu order, so ids[i] must be m.id + 1 + i. For the file mask
        // menu that runs from 15260 to 15265.
        const std::vector<unsigned long> ids = m.menu->itemIds();
        ASSERT_EQ(ids.size(), 6u);
        for (unsigned long i = 0; i < 6; ++i) {
            EXPECT_EQ(ids[i], m.id + 1 + i);
        }
        EXPECT_EQ(m.menu->menuItem(m.id + 1).text(), m.first);
        EXPECT_EQ(m.menu->menuItem(m.id + 6).text(), "Select ~All");
    }
}

TEST_F(NotebookTest, ARightClickInAListEditShowsThatPagesMenu) {
    open();
    struct Edit {
        int page;
        IMultiLineEdit* edit;
        IPopUpMenu* menu;
    };
    // The page numbers are plain ints: 2, 4, 5 and 6 are Filemasks, Ex-Files, Inc-Dirs and Ex-Dirs
    // in the tab order checked above.
    const Edit edits[] = {{2, nb().fileMaskList.edit, nb().fileMaskList.popup.get()},
                          {4, nb().exFileList.edit, nb().exFileList.popup.get()},
                          {5, nb().incDirList.edit, nb().incDirList.popup.get()},
                          {6, nb().exDirList.edit, nb().exDirList.popup.get()}};
    for (const Edit& e : edits) {
        nb().notebook->turnToPage(e.page);
        app().processEvents();
        // processEvents lets the context-menu request reach the edit and the menu pop up before
        // isShowing is checked. Hiding the menu afterwards means the next page starts with no menu
        // open.
        simulate::contextMenu(*e.edit);
        app().processEvents();
        EXPECT_TRUE(e.menu->isShowing()) << "page " << e.page;
        e.menu->hide();
    }
}

TEST_F(NotebookTest, OkSaveIsTheDefaultButtonAndTheFrameCannotBeSized) {
    auto s = unloaded();
    EXPECT_TRUE(s->okSaveButton->isDefault());
    EXPECT_FALSE(s->applyButton->isDefault());
    EXPECT_FALSE(s->cancelButton->isDefault());
    EXPECT_FALSE(s->helpButton->isDefault());
    // The frame must lack the sizing border and the minimize and maximize buttons. The contains
    // check on the OR of four flags requires all four to be present.
    const IFrameWindow::Style style = s->style();
    EXPECT_FALSE(style.contains(IFrameWindow::sizingBorder));
    EXPECT_FALSE(style.contains(IFrameWindow::minimizeButton));
    EXPECT_FALSE(style.contains(IFrameWindow::maximizeButton));
    EXPECT_TRUE(style.contains(IFrameWindow::titleBar | IFrameWindow::systemMenu |
                               IFrameWindow::windowList | IFrameWindow::dialogBorder));
    EXPECT_EQ(s->title(), "Twinsift Settings");
    EXPECT_EQ(s->id(), 15132u);
}

// Enter, typed as the user types it, is OK Save wherever the focus is,
// except in a list edit, which takes it as a new line.
TEST_F(NotebookTest, EnterIsOkSaveExceptInAListEdit) {
    // A known first mask gives the edit a known text. Ctrl+End then moves to its end, and Return
    // adds a newline there instead of closing the notebook.
    settings.fileMasks[0] = "*.JPG";
    open();
    Settings& s = nb();
    s.notebook->turnToPage(int(SettingsPage::filemasks));
    app().processEvents();
    s.fileMaskList.edit->setFocus();
    realinput::key(s, Qt::Key_End, Qt::ControlModifier);
    realinput::key(s, Qt::Key_Return);
    EXPECT_FALSE(s.isClosed());
    // No profile file exists yet, which shows that this Return did not trigger OK Save.
    EXPECT_FALSE(fs::exists(iniPath()));
    EXPECT_EQ(s.fileMaskList.edit->text(), "*.JPG\n");

    s.notebook->turnToPage(int(SettingsPage::zip));
    app().processEvents();
    s.zipPathField->setFocus();
    ASSERT_EQ(realinput::focusedWindow(), s.zipPathField);
    // The zip path field starts empty, so one "z" is its whole text. The Return after it is OK
    // Save, which closes the notebook and writes the profile.
    realinput::key(s, Qt::Key_Z);
    realinput::key(s, Qt::Key_Return);
    EXPECT_TRUE(s.isClosed()) << "OK Save closes the notebook";
    EXPECT_EQ(profileValue("ZipDelete"), "z");
    // The newline typed in the list edit made only an empty second line, so FileMask0 is still
    // "*.JPG".
    EXPECT_EQ(profileValue("FileMask0"), "*.JPG");
}

TEST_F(NotebookTest, TheFrameHoldsItsPagesAndKeepsItsTopEdge) {
    open();
    // The frame may grow past the default framing but not shrink below it. Its left edge stays at
    // the spec's left, and its top stays at the spec's top unless that lies beyond the desktop's
    // height.
    const IRectangle wanted = Settings::defaultFramingSpec();
    const ISize size = nb().size();
    EXPECT_GE(size.width, wanted.width());
    EXPECT_GE(size.height, wanted.height());
    EXPECT_EQ(nb().position().x, wanted.left());
    EXPECT_EQ(nb().rect().top(), std::min(wanted.top(), IWindow::desktopWindow()->size().height));
}

// The Tab key, pressed as the user presses it, goes from the notebook's tabs
// through the page's controls in the order of the page's table, passing over
// the labels, the boxes and the pages' own small buttons (Clear, All, Browse,
// Maximum), then through the four buttons and back to the tabs (on the last
// four pages past them, to the page's first control); Shift+Tab walks the
// same way back, always through the tabs. A list page's edit keeps the Tab
// key (it types it), so only Shift+Tab leaves it.
TEST_F(NotebookTest, TabWalksEveryPageInTheTablesOrderThenTheButtons) {
    open();
    Settings& s = nb();
    // The drives page's stops are the drive boxes in order, followed by the cross-drive box.
    std::vector<IWindow*> drives(s.driveBoxes.begin(), s.driveBoxes.end());
    drives.push_back(s.crossHitsBox);
    struct Page {
        SettingsPage page;
        // When true, Tab from Help returns to the notebook's tabs. When false (the last four
        // pages), it goes straight to the page's first control.
        bool tabsAfterHelp;
        std::vector<IWindow*> stops;
    };
    // clang-format off
    const Page pages[] = {
        {SettingsPage::drives,     true,  drives},
        {SettingsPage::filemasks,  true,  {s.fileMaskList.edit}},
        {SettingsPage::attributes, true,  {s.readOnlyDontCareRadio, s.readOnlySetRadio, s.readOnlyClearRadio,
                                           s.archiveDontCareRadio,  s.archiveSetRadio,  s.archiveClearRadio,
                                           s.systemDontCareRadio,   s.systemSetRadio,   s.systemClearRadio,
                                           s.hiddenDontCareRadio,   s.hiddenSetRadio,   s.hiddenClearRadio}},
        {SettingsPage::exFiles,    true,  {s.exFileList.edit}},
        {SettingsPage::incDirs,    true,  {s.incDirList.edit}},
        {SettingsPage::exDirs,     true,  {s.exDirList.edit}},
        {SettingsPage::zip,        true,  {s.lookInZipBox, s.unzipPathField, s.zipPathField}},
        {SettingsPage::compare,    true,  {s.sameDateBox, s.sameSizeBox, s.showCrcBox, s.sameCrcBox,
                                           s.sameNameBox, s.compareDefaultButton,
                                           s.creationRadio, s.lastWrittenRadio, s.accessRadio}},
        {SettingsPage::ranges,     false, {s.minMonthSpin, s.minDaySpin, s.minYearSpin,
                                           s.maxMonthSpin, s.maxDaySpin, s.maxYearSpin, s.allDatesButton,
                                           s.minSizeSpin, s.maxSizeSpin, s.allSizesButton}},
        {SettingsPage::groups,     false, {s.minDupsSpin, s.maxDupsSpin, s.groupsDefaultButton}},
        {SettingsPage::stop,       false, {s.stopCountSpin, s.control(NotebookId::beepOnStopBox)}},
        {SettingsPage::operation,  false, {s.doubleClickSpin, s.entryDeleteSpin,
                                           s.control(NotebookId::confirmDeleteBox), s.control(NotebookId::errorBeepBox),
                                           s.windowPrioritySlider, s.iconPrioritySlider}},
    };
    // clang-format on
    const std::vector<IWindow*> buttons{s.okSaveButton, s.applyButton, s.cancelButton,
                                        s.helpButton};
    // A page whose first stop is one of these edits gets a shortened forward path, because the
    // edit keeps the Tab key.
    const std::vector<IWindow*> listEdits{s.fileMaskList.edit, s.exFileList.edit, s.incDirList.edit,
                                          s.exDirList.edit};
    // Prints a window's id relative to the frame's id, so failures show short numbers, and
    // "nothing" when no window has the focus.
    auto named = [&s](IWindow* w) {
        return w == nullptr ? std::string("nothing") : std::to_string(w->id() - s.id());
    };
    for (const Page& p : pages) {
        s.notebook->turnToPage(int(p.page));
        app().processEvents();
        // The cycle is: tabs, the page's stops, the four buttons, then where Tab lands after Help.
        // For Groups that is notebook, minDups, maxDups, groupsDefault, OK Save, Apply, Cancel,
        // Help, minDups: nine entries, eight presses.
        std::vector<IWindow*> cycle{s.notebook};
        cycle.insert(cycle.end(), p.stops.begin(), p.stops.end());
        cycle.insert(cycle.end(), buttons.begin(), buttons.end());
        cycle.push_back(p.tabsAfterHelp ? s.notebook : p.stops.front());
        const bool listPage = std::ranges::count(listEdits, p.stops.front()) != 0;
        // On a list page, Tab reaches the edit and then stays in it, so the forward path is
        // notebook, edit, edit: two presses.
        const std::vector<IWindow*> forth =
            listPage ? std::vector<IWindow*>{s.notebook, p.stops.front(), p.stops.front()} : cycle;
        // The back path reverses the cycle, and its first entry becomes the notebook because each
        // walk starts on the tabs. For Groups it ends Help, Cancel, Apply, OK Save, groupsDefault,
        // maxDups, minDups, notebook.
        std::vector<IWindow*> back(cycle.rbegin(), cycle.rend());
        back.front() = s.notebook;
        struct Walk {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
            const std::vector<IWindow*>& path;
        };
        for (const Walk& w : {Walk{Qt::Key_Tab, Qt::NoModifier, "Tab", forth},
                              Walk{Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab", back}}) {
            // Each walk starts on the tabs. The ASSERT stops this page if the focus could not be
            // put there, since every later step would then be off.
            s.notebook->setFocus();
            app().processEvents();
            ASSERT_EQ(realinput::focusedWindow(), s.notebook) << "page " << int(p.page);
            std::vector<std::string> expected, walked;
            // path[0] is the starting focus, so the presses start at step 1. All names are
            // collected first, so one failure shows the whole walk.
            for (std::size_t step = 1; step < w.path.size(); ++step) {
                realinput::key(s, w.key, w.modifiers);
                app().processEvents();
                expected.push_back(named(w.path[step]));
                walked.push_back(named(realinput::focusedWindow()));
            }
            EXPECT_EQ(walked, expected) << "page " << int(p.page) << " with " << w.name;
        }
    }
}

TEST_F(NotebookTest, DISABLED_ShowsAPageForAScreenshot) {
    const char* page = std::getenv("TWINSIFT_PAGE");
    const char* ms = std::getenv("TWINSIFT_SHOW_MS");
    // The record is filled with sample values so that each page has something to show.
    settings.drives = 0b11;
    settings.fileAttr = 39;
    settings.fileMasks[0] = "*";
    settings.incDirs[0] = "?:\\*\\";
    settings.sameName = 1;
    settings.sameSize = 1;
    settings.minDate = {1, 1, 1980};
    settings.maxDate = {12, 31, 2099};
    // TWINSIFT_STOP sets the stored stop count (0: no limit).
    const char* stop = std::getenv("TWINSIFT_STOP");
    // atoi reads the stop count, and 1000 is used when the variable is unset.
    settings.stopCount = stop ? std::atoi(stop) : 1000;
    settings.minDupsInGroup = 2;
    settings.maxDupsInGroup = 10000;
    settings.zipView = "unzip.exe";
    settings.zipDelete = "zip.exe";
    settings.doubleClick = 4;
    settings.priorityWin = 1;
    // Loads the drive map from the test's home folder, with a trailing slash added.
    driveMap().load(home_.string() + "/");
    // The page number from the environment is cast straight to SettingsPage. Page 1, the drives
    // page, is the default.
    requestedPage = SettingsPage(page ? std::atoi(page) : 1);
    Settings& s = open();
    // Set after open(), so this text replaces whatever loading put in the exclude-directories
    // edit.
    s.exDirList.edit->setText("?:\\*\\DLL\\\n?:\\OS2\\Install\\");
    if (std::getenv("TWINSIFT_BROWSE") != nullptr) {
        // The real file dialog over the Zip page.
        uithread::post([this, &s] { clickOnItsPage(*s.browseButton); });
    }
    // The predicate never holds, so waitFor simply runs events for the given milliseconds, 3000 by
    // default.
    app().waitFor([] { return false; }, ms ? std::atoi(ms) : 3000);
}

} // namespace
} // namespace notebooktest
