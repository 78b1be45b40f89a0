// The main window's wiring: which command, click, window event and factory
// announcement runs which action, and the attribute connections that keep the
// fly-over help, the menu check mark and the owners of the secondary windows
// in step. Each row is one connection; connections.h runs them.
//
// Commands from the menu bar and the accelerator keys reach the frame; those
// of a pop-up menu reach only its owner (the list box, the client canvas, a
// tool-bar button), so one id can be wired once per window without running
// twice.
//
// A row that opens a secondary window waits until its factory has a part to
// make; the list commands join the tables as they are built.
#include "mainwindow/finder.h"

#include "dialogs/search_d.h"

#include "resources/command_ids.h"
#include "uicl/button.h"
#include "uicl/menu.h"

#include <array>

namespace {

using enum CommandId;

using Row = EventRow<Finder>;
using AttributeRowF = AttributeRow<Finder>;

// Sources.
constexpr SourceOf<Finder> frame = partItself<Finder>;
// Builds a source from a pointer to a Finder member, so a row can name a child window, a factory
// or a variable in the same way; the pointer is fixed at compile time, so each row costs no lookup
// of its own.
template <auto Member> constexpr SourceOf<Finder> part = partMember<Finder, Member>;
// The two windows whose pop-up menus send the popup ids; each of those ids is wired once on the
// list and once on the canvas, and since a pop-up command reaches only its owner, neither row runs
// for the other's menu.
constexpr SourceOf<Finder> list = part<&Finder::listBox>;
constexpr SourceOf<Finder> canvas = part<&Finder::canvas>;

// Actions.
template <auto Member, auto... Args>
constexpr ActionOf<Finder> run = callMember<Finder, Member, Args...>;

// Asks the factory held in Finder's unique_ptr member to make its part; the event itself is not
// read. The new window is not handled here: the factory announces it with its newObjectCreatedId,
// and the three rows that newWindowRows builds take it from there. Each row that runs this action
// carries the partBuilt guard for the same factory.
template <auto Factory> void createWindow(Finder& f, const INotificationEvent&) {
    (f.*Factory)->create();
}

// One instantiation per fixed tool-bar position; Float has none, because the tool bar floats
// itself.
template <IToolBar::Location where> void placeToolBar(Finder& f, const INotificationEvent&) {
    // Only moves the tool bar. The row beside it in commandRows passes Finder the matching
    // position letter through setToolBarPosition, so each position runs two rows; for Hide the
    // letter row comes first.
    f.toolBar->setLocation(where);
}

void toggleFlyHelp(Finder& f, const INotificationEvent&) {
    // Flips the flag and leaves the rest to the attribute rows: both flyHelpRow rows listen for
    // flyHelpOnId on the frame and copy the new value into the fly-over text and the menu check
    // mark.
    f.setFlyHelpOn(!f.flyHelpOn());
}

// The last of the four close rows in eventRows, after the profile is saved, the work is aborted
// and the workers are stopped.
void releaseFlyText(Finder& f, const INotificationEvent&) {
    // Clears the fly-over text's owner, so that the text no longer names the frame that is
    // closing.
    f.flyText->setOwner(nullptr);
}

// The three steps on a new secondary window: its variable takes it (which
// gives it its owner), it gets the focus, it is shown modally.
template <auto Variable> void takeWindow(Finder& f, const INotificationEvent& event) {
    (f.*Variable)->setTarget(static_cast<IFrameWindow*>(event.eventData().asObject()));
}
// Guarded by holdsWindow, so it runs only when takeWindow gave the variable a window; with no
// window there would be nothing to focus.
template <auto Variable> void focusWindow(Finder& f, const INotificationEvent&) {
    (f.*Variable)->window()->setFocus();
}
// showModally returns only once the secondary window has closed, so the code below it runs after
// the dialog is gone.
template <auto Variable> void showWindowModally(Finder& f, const INotificationEvent&) {
    (f.*Variable)->window()->showModally();
    // The window has closed: the keyboard goes back to the list, so that
    // the arrows and the command keys work without a click.
    if (!f.isClosed()) {
        // Skipped when the main window itself closed while the dialog was open. The list box gets
        // the focus first and the frame after it.
        f.listBox->setFocus();
        f.setFocus();
    }
}

// Guards.
template <class Factory> bool partBuilt(Finder&) {
    // isBound is a static of the factory class, so the guard does not read the Finder it is given;
    // it holds back a creation row until the class can make a part.
    return Factory::isBound();
}
template <auto Variable> bool holdsWindow(Finder& f) {
    // False while the variable holds no window. This guards the focus and show rows, the owner
    // rows and the close row of the Find/Tag dialog, so none of them reaches through a null
    // window.
    return (f.*Variable)->window() != nullptr;
}

// The three rows on a factory's announcement of a new window, in this order:
// Variable takes the window, the window gets the focus, it is shown modally.
template <class Factory> Factory factoryOf(std::unique_ptr<Factory> Finder::*);
// Builds one factory's three rows in the order the code needs. takeWindow runs unguarded and comes
// first, because it is what puts a window into the variable; the focus and show rows then pass
// holdsWindow only if that worked. The show row is last because showModally blocks until the
// dialog closes. For example, newWindowRows<&Finder::aboutDFactory, &Finder::aboutDVariable>()
// makes three rows on the about factory's announcement, each acting on aboutDVariable.
template <auto Factory, auto Variable> constexpr std::array<Row, 3> newWindowRows() {
    // factoryOf is only declared and never called: inside decltype it pulls the factory class out
    // of the member's unique_ptr type, and the rows listen for that class's static
    // newObjectCreatedId.
    const NotificationId* created = &decltype(factoryOf(Factory))::newObjectCreatedId;
    return {{
        {part<Factory>, created, noCommand, takeWindow<Variable>},
        {part<Factory>, created, noCommand, focusWindow<Variable>, holdsWindow<Variable>},
        {part<Factory>, created, noCommand, showWindowModally<Variable>, holdsWindow<Variable>},
    }};
}

// One guard per factory class. Each row that creates a window carries the guard of its own
// factory, so a command or a click that comes before the class is bound runs nothing.
constexpr GuardOf<Finder> searchTagBuilt = partBuilt<FinderSearchTagFacFactory>;
constexpr GuardOf<Finder> aboutDBuilt = partBuilt<FinderAboutDFacFactory>;
constexpr GuardOf<Finder> writeCmdBuilt = partBuilt<FinderWriteCmdFacFactory>;
constexpr GuardOf<Finder> settingsBuilt = partBuilt<FinderSettingsFacFactory>;

// One creation action per secondary window. Each is shared by the menu bar, the pop-up menus and a
// tool-bar button, so every path goes through the same factory call.
constexpr ActionOf<Finder> createSearchTag = createWindow<&Finder::searchTagFactory>;
constexpr ActionOf<Finder> createAboutD = createWindow<&Finder::aboutDFactory>;
constexpr ActionOf<Finder> createWriteCmd = createWindow<&Finder::writeCmdFactory>;
constexpr ActionOf<Finder> createSettings = createWindow<&Finder::settingsFactory>;

// commandId carries the menu, accelerator and pop-up commands. Which command a row answers is set
// by its offsetOf value.
const NotificationId* const command = &IWindow::commandId;
// Clicks carry no command, so every click row in eventRows uses noCommand.
const NotificationId* const click = &IButton::buttonClickId;

// clang-format off
const Row commandRows[] = {
    {frame,                         command, offsetOf(startScanning),                    run<&Finder::startScan>},
    {frame,                         command, offsetOf(writeCommandFile),                 createWriteCmd,                                           writeCmdBuilt},
    {list,                          command, offsetOf(popupWriteCommandFile),            createWriteCmd,                                           writeCmdBuilt},
    {canvas,                        command, offsetOf(popupWriteCommandFile),            createWriteCmd,                                           writeCmdBuilt},
    {frame,                         command, offsetOf(exitProgram),                      run<&Finder::close>},
    {frame,                         command, offsetOf(findTag),                          createSearchTag,                                          searchTagBuilt},
    {list,                          command, offsetOf(popupFindTag),                     createSearchTag,                                          searchTagBuilt},
    {canvas,                        command, offsetOf(popupFindTag),                     createSearchTag,                                          searchTagBuilt},
    {part<&Finder::findButton>,     command, offsetOf(popupFindTag),                     createSearchTag,                                          searchTagBuilt},
    {frame,                         command, offsetOf(toggleFlyOverHelp),                toggleFlyHelp},
    {frame,                         command, offsetOf(aboutProgram),                     createAboutD,                                             aboutDBuilt},
    {frame,                         command, offsetOf(settingsNotebook),                 createSettings,                                           settingsBuilt},
    {list,                          command, offsetOf(popupSettingsNotebook),            createSettings,                                           settingsBuilt},
    {canvas,                        command, offsetOf(popupSettingsNotebook),            createSettings,                                           settingsBuilt},
    {frame,                         command, offsetOf(settingsDrives),                   run<&Finder::openSettingsPage, SettingsPage::drives>,     settingsBuilt},
    {frame,                         command, offsetOf(settingsFileMasks),                run<&Finder::openSettingsPage, SettingsPage::filemasks>,  settingsBuilt},
    {frame,                         command, offsetOf(settingsAttributes),               run<&Finder::openSettingsPage, SettingsPage::attributes>, settingsBuilt},
    {frame,                         command, offsetOf(settingsExcludeFiles),             run<&Finder::openSettingsPage, SettingsPage::exFiles>,    settingsBuilt},
    {frame,                         command, offsetOf(settingsIncludeDirectories),       run<&Finder::openSettingsPage, SettingsPage::incDirs>,    settingsBuilt},
    {frame,                         command, offsetOf(settingsExcludeDirectories),       run<&Finder::openSettingsPage, SettingsPage::exDirs>,     settingsBuilt},
    {frame,                         command, offsetOf(settingsZip),                      run<&Finder::openSettingsPage, SettingsPage::zip>,        settingsBuilt},
    {frame,                         command, offsetOf(settingsCompare),                  run<&Finder::openSettingsPage, SettingsPage::compare>,    settingsBuilt},
    {frame,                         command, offsetOf(settingsRange),                    run<&Finder::openSettingsPage, SettingsPage::ranges>,     settingsBuilt},
    {frame,                         command, offsetOf(settingsGroups),                   run<&Finder::openSettingsPage, SettingsPage::groups>,     settingsBuilt},
    {frame,                         command, offsetOf(settingsStop),                     run<&Finder::openSettingsPage, SettingsPage::stop>,       settingsBuilt},
    {frame,                         command, offsetOf(settingsOperation),                run<&Finder::openSettingsPage, SettingsPage::operation>,  settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonDrives),             run<&Finder::openSettingsPage, SettingsPage::drives>,     settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonFileMasks),          run<&Finder::openSettingsPage, SettingsPage::filemasks>,  settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonAttributes),         run<&Finder::openSettingsPage, SettingsPage::attributes>, settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonExcludeFiles),       run<&Finder::openSettingsPage, SettingsPage::exFiles>,    settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonIncludeDirectories), run<&Finder::openSettingsPage, SettingsPage::incDirs>,    settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonExcludeDirectories), run<&Finder::openSettingsPage, SettingsPage::exDirs>,     settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonZip),                run<&Finder::openSettingsPage, SettingsPage::zip>,        settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonCompare),            run<&Finder::openSettingsPage, SettingsPage::compare>,    settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonRange),              run<&Finder::openSettingsPage, SettingsPage::ranges>,     settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonGroups),             run<&Finder::openSettingsPage, SettingsPage::groups>,     settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonStop),               run<&Finder::openSettingsPage, SettingsPage::stop>,       settingsBuilt},
    {part<&Finder::settingsButton>, command, offsetOf(settingsButtonOperation),          run<&Finder::openSettingsPage, SettingsPage::operation>,  settingsBuilt},
    // Two connections per position but Float, which floats the tool bar itself.
    {frame,                         command, offsetOf(toolBarTop),                       placeToolBar<IToolBar::aboveClient>},
    {frame,                         command, offsetOf(toolBarTop),                       run<&Finder::setToolBarPosition, 'T'>},
    {frame,                         command, offsetOf(toolBarBottom),                    placeToolBar<IToolBar::belowClient>},
    {frame,                         command, offsetOf(toolBarBottom),                    run<&Finder::setToolBarPosition, 'B'>},
    {frame,                         command, offsetOf(toolBarLeft),                      placeToolBar<IToolBar::leftOfClient>},
    {frame,                         command, offsetOf(toolBarLeft),                      run<&Finder::setToolBarPosition, 'L'>},
    {frame,                         command, offsetOf(toolBarRight),                     placeToolBar<IToolBar::rightOfClient>},
    {frame,                         command, offsetOf(toolBarRight),                     run<&Finder::setToolBarPosition, 'R'>},
    {frame,                         command, offsetOf(toolBarFloat),                     run<&Finder::setToolBarPosition, 'F'>},
    {frame,                         command, offsetOf(toolBarHide),                      run<&Finder::setToolBarPosition, 'H'>},
    {frame,                         command, offsetOf(toolBarHide),                      placeToolBar<IToolBar::hidden>},
    // The commands that walk the whole list, and the deletes.
    {frame,                         command, offsetOf(tagAllDeletedEntries),             run<&Finder::tagAllDeletedEntries>},
    {list,                          command, offsetOf(popupTagAllDeletedEntries),        run<&Finder::tagAllDeletedEntries>},
    {canvas,                        command, offsetOf(popupTagAllDeletedEntries),        run<&Finder::tagAllDeletedEntries>},
    {part<&Finder::findButton>,     command, offsetOf(popupTagAllDeletedEntries),        run<&Finder::tagAllDeletedEntries>},
    {frame,                         command, offsetOf(untagAll),                         run<&Finder::untagAll>},
    {list,                          command, offsetOf(popupUntagAll),                    run<&Finder::untagAll>},
    {canvas,                        command, offsetOf(popupUntagAll),                    run<&Finder::untagAll>},
    {part<&Finder::findButton>,     command, offsetOf(popupUntagAll),                    run<&Finder::untagAll>},
    {frame,                         command, offsetOf(removeAllTaggedEntries),           run<&Finder::removeAllTaggedEntries>},
    {list,                          command, offsetOf(popupRemoveAllTaggedEntries),      run<&Finder::removeAllTaggedEntries>},
    {canvas,                        command, offsetOf(popupRemoveAllTaggedEntries),      run<&Finder::removeAllTaggedEntries>},
    {frame,                         command, offsetOf(removeAllNonTaggedEntries),        run<&Finder::removeAllNonTaggedEntries>},
    {list,                          command, offsetOf(popupRemoveAllNonTaggedEntries),   run<&Finder::removeAllNonTaggedEntries>},
    {canvas,                        command, offsetOf(popupRemoveAllNonTaggedEntries),   run<&Finder::removeAllNonTaggedEntries>},
    {frame,                         command, offsetOf(removeAllDeletedEntries),          run<&Finder::removeAllDeletedEntries>},
    {list,                          command, offsetOf(popupRemoveAllDeletedEntries),     run<&Finder::removeAllDeletedEntries>},
    {canvas,                        command, offsetOf(popupRemoveAllDeletedEntries),     run<&Finder::removeAllDeletedEntries>},
    {frame,                         command, offsetOf(deleteFile),                       run<&Finder::deleteFile>},
    {list,                          command, offsetOf(popupDeleteFile),                  run<&Finder::deleteFile>},
    {canvas,                        command, offsetOf(popupDeleteFile),                  run<&Finder::deleteFile>},
    {part<&Finder::deleteButton>,   command, offsetOf(popupDeleteFile),                  run<&Finder::deleteFile>},
    {frame,                         command, offsetOf(deleteAllTaggedFiles),             run<&Finder::deleteAllTaggedFiles>},
    {list,                          command, offsetOf(popupDeleteAllTaggedFiles),        run<&Finder::deleteAllTaggedFiles>},
    {canvas,                        command, offsetOf(popupDeleteAllTaggedFiles),        run<&Finder::deleteAllTaggedFiles>},
    {part<&Finder::deleteButton>,   command, offsetOf(popupDeleteAllTaggedFiles),        run<&Finder::deleteAllTaggedFiles>},
    {frame,                         command, offsetOf(deleteAllNonTaggedFiles),          run<&Finder::deleteAllNonTaggedFiles>},
    {list,                          command, offsetOf(popupDeleteAllNonTaggedFiles),     run<&Finder::deleteAllNonTaggedFiles>},
    {canvas,                        command, offsetOf(popupDeleteAllNonTaggedFiles),     run<&Finder::deleteAllNonTaggedFiles>},
    {part<&Finder::deleteButton>,   command, offsetOf(popupDeleteAllNonTaggedFiles),     run<&Finder::deleteAllNonTaggedFiles>},
    {frame,                         command, offsetOf(viewDeletedLog),                   run<&Finder::viewDeletedLog>},
    {list,                          command, offsetOf(popupViewDeletedLog),              run<&Finder::viewDeletedLog>},
    {canvas,                        command, offsetOf(popupViewDeletedLog),              run<&Finder::viewDeletedLog>},
    {part<&Finder::deleteButton>,   command, offsetOf(popupViewDeletedLog),              run<&Finder::viewDeletedLog>},
    // The commands on the selected entry, from the menu bar, both pop-up menus and the tool-bar buttons.
    {frame,                         command, offsetOf(openFolder),                       run<&Finder::openEntryFolder>},
    {list,                          command, offsetOf(popupOpenFolder),                  run<&Finder::openEntryFolder>},
    {canvas,                        command, offsetOf(popupOpenFolder),                  run<&Finder::openEntryFolder>},
    {part<&Finder::openButton>,     command, offsetOf(openButtonOpenFolder),             run<&Finder::openEntryFolder>},
    {frame,                         command, offsetOf(showInfo),                         run<&Finder::showEntryInfo>},
    {list,                          command, offsetOf(popupShowInfo),                    run<&Finder::showEntryInfo>},
    {canvas,                        command, offsetOf(popupShowInfo),                    run<&Finder::showEntryInfo>},
    {part<&Finder::openButton>,     command, offsetOf(openButtonShowInfo),               run<&Finder::showEntryInfo>},
    {frame,                         command, offsetOf(runUserFunction),                  run<&Finder::runUserFunction>},
    {list,                          command, offsetOf(popupRunUserFunction),             run<&Finder::runUserFunction>},
    {canvas,                        command, offsetOf(popupRunUserFunction),             run<&Finder::runUserFunction>},
    {frame,                         command, offsetOf(viewFile),                         run<&Finder::viewEntryFile>},
    {list,                          command, offsetOf(popupViewFile),                    run<&Finder::viewEntryFile>},
    {canvas,                        command, offsetOf(popupViewFile),                    run<&Finder::viewEntryFile>},
    {frame,                         command, offsetOf(gotoFirstEntry),                   run<&Finder::gotoFirstEntry>},
    {list,                          command, offsetOf(popupGotoFirstEntry),              run<&Finder::gotoFirstEntry>},
    {canvas,                        command, offsetOf(popupGotoFirstEntry),              run<&Finder::gotoFirstEntry>},
    {part<&Finder::findButton>,     command, offsetOf(popupGotoFirstEntry),              run<&Finder::gotoFirstEntry>},
    {frame,                         command, offsetOf(findNext),                         run<&Finder::findNext>},
    {list,                          command, offsetOf(popupFindNext),                    run<&Finder::findNext>},
    {canvas,                        command, offsetOf(popupFindNext),                    run<&Finder::findNext>},
    {part<&Finder::findButton>,     command, offsetOf(popupFindNext),                    run<&Finder::findNext>},
    {frame,                         command, offsetOf(toggleEntryTag),                   run<&Finder::toggleEntryTag>},
    {list,                          command, offsetOf(popupToggleEntryTag),              run<&Finder::toggleEntryTag>},
    {canvas,                        command, offsetOf(popupToggleEntryTag),              run<&Finder::toggleEntryTag>},
    {list,                          command, offsetOf(popupTagToggleEntryTag),           run<&Finder::toggleEntryTag>},
    {canvas,                        command, offsetOf(popupTagToggleEntryTag),           run<&Finder::toggleEntryTag>},
    {part<&Finder::findButton>,     command, offsetOf(popupTagToggleEntryTag),           run<&Finder::toggleEntryTag>},
    {frame,                         command, offsetOf(copyLineOrGroup),                  run<&Finder::copyLineOrGroup>},
    {list,                          command, offsetOf(popupCopyLineOrGroup),             run<&Finder::copyLineOrGroup>},
    {canvas,                        command, offsetOf(popupCopyLineOrGroup),             run<&Finder::copyLineOrGroup>},
    {frame,                         command, offsetOf(removeLineOrGroup),                run<&Finder::removeLineOrGroup>},
    {list,                          command, offsetOf(popupRemoveLineOrGroup),           run<&Finder::removeLineOrGroup>},
    {canvas,                        command, offsetOf(popupRemoveLineOrGroup),           run<&Finder::removeLineOrGroup>},
    {frame,                         command, offsetOf(saveContents),                     run<&Finder::saveContents>},
    {frame,                         command, offsetOf(restoreContents),                  run<&Finder::restoreContents>},
    {frame,                         command, offsetOf(readHelp),                         run<&Finder::readHelp>},
};

// Clicks, the list's Enter, system commands, readiness and closing. The openButton click views the
// file, while its menu commands open the folder or show the info; the close row of the Find/Tag
// dialog runs only while the variable still holds that dialog.
const Row eventRows[] = {
    // source                                id                             offset     action                                       guard
    {part<&Finder::scanButton>,              click,                         noCommand, run<&Finder::startScan>},
    {part<&Finder::abortButton>,             click,                         noCommand, run<&Finder::abortWork>},
    {part<&Finder::rexxButton>,              click,                         noCommand, createWriteCmd,                              writeCmdBuilt},
    {part<&Finder::settingsButton>,          click,                         noCommand, createSettings,                              settingsBuilt},
    {part<&Finder::deleteButton>,            click,                         noCommand, run<&Finder::deleteFile>},
    {part<&Finder::findButton>,              click,                         noCommand, run<&Finder::findNext>},
    {part<&Finder::folderButton>,            click,                         noCommand, run<&Finder::openEntryFolder>},
    {part<&Finder::openButton>,              click,                         noCommand, run<&Finder::viewEntryFile>},
    {part<&Finder::infoButton>,              click,                         noCommand, run<&Finder::showEntryInfo>},
    // Enter or a double click on a list line.
    {list,                                   &IListBox::enterId,            noCommand, run<&Finder::doubleClickAction>},
    // Every system command, none filtered out.
    {frame,                                  &IWindow::systemCommandId,     noCommand, run<&Finder::handleSystemCommand>},
    {frame,                                  &Finder::readyId,              noCommand, run<&Finder::startUp>},
    // The close, in this order: profile, abort, quiet stop, fly-over help let go.
    {frame,                                  &IFrameWindow::closeId,        noCommand, run<&Finder::saveIniOnClose>},
    {frame,                                  &IFrameWindow::closeId,        noCommand, run<&Finder::abortWork>},
    {frame,                                  &IFrameWindow::closeId,        noCommand, run<&Finder::stopWorkersOnClose>},
    {frame,                                  &IFrameWindow::closeId,        noCommand, releaseFlyText},
    {part<&Finder::searchDVariable>,         &IFrameWindow::closeId,        noCommand, run<&Finder::searchDialogClosed>,         holdsWindow<&Finder::searchDVariable>},
};
// clang-format on

// The same three rows on each factory's announcement, in this order.
const std::array<Row, 3> newWindowTable[] = {
    newWindowRows<&Finder::searchTagFactory, &Finder::searchDVariable>(),
    newWindowRows<&Finder::aboutDFactory, &Finder::aboutDVariable>(),
    newWindowRows<&Finder::writeCmdFactory, &Finder::writeCmdVariable>(),
    newWindowRows<&Finder::settingsFactory, &Finder::settingsVariable>(),
    newWindowRows<&Finder::infoFactory, &Finder::infoVariable>(),
};

// Attribute copies.
template <auto Variable> void giveOwner(Finder& f) {
    (f.*Variable)->window()->setOwner(&f);
}

// Copy step of one flyHelpRow: it switches the fly-over text on or off to match the frame's flag.
void flyTextFollows(Finder& f) {
    f.flyText->enableFlyOverHelp(f.flyHelpOn());
}

// Copy step of the other flyHelpRow: it keeps the check mark of the Fly-Over Help menu item equal
// to the flag.
void checkMarkFollows(Finder& f) {
    // The item is looked up with the frame's id, the same id that createConnections passes with
    // each event table.
    IMenuItem item = f.menuBar->menuItem(commandIn(f.id(), toggleFlyOverHelp));
    item.setChecked(f.flyHelpOn());
    // menuItem returns the item by value, so the new check mark reaches the menu only when the
    // changed copy is written back here.
    f.menuBar->setItem(item);
}

// Makes the frame the owner of the window that Variable holds; this is the owner the takeWindow
// comment refers to. Guarded by holdsWindow, so nothing runs while the variable is empty.
template <auto Variable>
constexpr AttributeRowF ownerRow{
    {frame, part<Variable>}, holdsWindow<Variable>, {{{nullptr, nullptr, giveOwner<Variable>}}}};

// Two transfers run the same copy step: one with no notification id, which brings the follower
// into step when the connections are made, and one on the frame's flyHelpOnId, which repeats it
// after each change. It has no guard, since the frame and its fly-over text and menu bar are
// needed from the start.
template <CopyOf<Finder> copy> constexpr AttributeRowF flyHelpRow(SourceOf<Finder> follower) {
    return {{frame, follower},
            nullptr,
            {{{nullptr, nullptr, copy}, {&Finder::flyHelpOnId, frame, copy}}}};
}

// The Find/Tag dialog's choice, tied both ways: the dialog's buttonRc into
// searchRC when the variable takes a dialog and at each change of buttonRc,
// and searchRC back into the dialog when searchRC changes.
// The row waits until the variable holds a Find/Tag dialog.
SearchD* searchDialog(Finder& f) {
    // dynamic_cast gives null both when the variable holds no window and when the window is not a
    // SearchD; holdsSearchDialog turns that into the row's guard.
    return dynamic_cast<SearchD*>(f.searchDVariable->window());
}
bool holdsSearchDialog(Finder& f) {
    return searchDialog(f) != nullptr;
}
// Dereferences the dialog without a check; it runs only in searchChoiceRow, after
// holdsSearchDialog has passed.
void dialogChoiceToSearchRC(Finder& f) {
    f.setSearchRC(searchDialog(f)->buttonRc());
}
void searchRCToDialogChoice(Finder& f) {
    // Also relies on the row's guard. The value of searchRC is cast to the int32_t that
    // setButtonRc takes.
    searchDialog(f)->setButtonRc(static_cast<int32_t>(f.searchRC()));
}

// clang-format off
constexpr AttributeRowF searchChoiceRow{
    {frame, part<&Finder::searchDVariable>}, holdsSearchDialog,
    {{{nullptr,              part<&Finder::searchDVariable>, dialogChoiceToSearchRC},
      {&SearchD::buttonRcId, nullptr,                        dialogChoiceToSearchRC},
      {&Finder::searchRCId,  frame,                          searchRCToDialogChoice}}}};
// clang-format on

// In declaration order, which is also the order of the first transfers.
const AttributeRowF attributeRows[] = {
    ownerRow<&Finder::searchDVariable>,
    searchChoiceRow,
    ownerRow<&Finder::aboutDVariable>,
    ownerRow<&Finder::writeCmdVariable>,
    flyHelpRow<flyTextFollows>(part<&Finder::flyText>),
    flyHelpRow<checkMarkFollows>(part<&Finder::menuBar>),
    ownerRow<&Finder::infoVariable>,
    ownerRow<&Finder::settingsVariable>,
};

} // namespace

// Registers every table once, in a fixed order: the command rows, the other events, each factory's
// new-window rows, then the attribute rows. Each event table is added with the frame's id.
void Finder::createConnections() {
    connections.addEvents(commandRows, id());
    connections.addEvents(eventRows, id());
    // Each element is the array of three rows that newWindowRows built for one factory, so
    // registering it whole keeps the order of take, focus and show.
    for (const auto& rows : newWindowTable) {
        connections.addEvents(rows, id());
    }
    // Added last, in the order the array declares them, which is also the order of their first
    // transfers.
    connections.addAttributes(attributeRows);
}

// Read-only view of the same commandRows that createConnections registers. The array has static
// storage, so the span stays valid for the whole run.
std::span<const EventRow<Finder>> Finder::commandTable() {
    return commandRows;
}
