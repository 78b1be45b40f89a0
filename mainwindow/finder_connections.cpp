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

#include "uicl/button.h"
#include "uicl/menu.h"

namespace {

using Row = EventRow<Finder>;
using AttributeRowF = AttributeRow<Finder>;

// Sources.
constexpr SourceOf<Finder> frame = partItself<Finder>;
template <auto Member> constexpr SourceOf<Finder> part = partMember<Finder, Member>;
constexpr SourceOf<Finder> list = part<&Finder::listBox>;
constexpr SourceOf<Finder> canvas = part<&Finder::canvas>;

// Actions.
template <auto Member, auto... Args>
constexpr ActionOf<Finder> run = callMember<Finder, Member, Args...>;

template <auto Factory> void createWindow(Finder& f, const INotificationEvent&) {
    (f.*Factory)->create();
}

template <IToolBar::Location where> void placeToolBar(Finder& f, const INotificationEvent&) {
    f.toolBar->setLocation(where);
}

void toggleFlyHelp(Finder& f, const INotificationEvent&) {
    f.setFlyHelpOn(!f.flyHelpOn());
}

void releaseFlyText(Finder& f, const INotificationEvent&) {
    f.flyText->setOwner(nullptr);
}

// The three steps on a new secondary window: its variable takes it (which
// gives it its owner), it gets the focus, it is shown modally.
template <auto Variable> void takeWindow(Finder& f, const INotificationEvent& event) {
    (f.*Variable)->setTarget(static_cast<IFrameWindow*>(event.eventData().asObject()));
}
template <auto Variable> void focusWindow(Finder& f, const INotificationEvent&) {
    (f.*Variable)->window()->setFocus();
}
template <auto Variable> void showWindowModally(Finder& f, const INotificationEvent&) {
    (f.*Variable)->window()->showModally();
}

// Guards.
template <class Factory> bool partBuilt(Finder&) {
    return Factory::isBound();
}
template <auto Variable> bool holdsWindow(Finder& f) {
    return (f.*Variable)->window() != nullptr;
}

constexpr GuardOf<Finder> searchTagBuilt = partBuilt<FinderSearchTagFacFactory>;
constexpr GuardOf<Finder> aboutDBuilt = partBuilt<FinderAboutDFacFactory>;
constexpr GuardOf<Finder> writeCmdBuilt = partBuilt<FinderWriteCmdFacFactory>;
constexpr GuardOf<Finder> settingsBuilt = partBuilt<FinderSettingsFacFactory>;

constexpr ActionOf<Finder> createSearchTag = createWindow<&Finder::searchTagFactory>;
constexpr ActionOf<Finder> createAboutD = createWindow<&Finder::aboutDFactory>;
constexpr ActionOf<Finder> createWriteCmd = createWindow<&Finder::writeCmdFactory>;
constexpr ActionOf<Finder> createSettings = createWindow<&Finder::settingsFactory>;

const NotificationId* const command = &IWindow::commandId;
const NotificationId* const click = &IButton::buttonClickId;

// clang-format off
const Row commandRows[] = {
    // source                        id       offset  action                                                 guard
    {frame,                          command,  40, run<&Finder::startScan>},
    {frame,                          command,  46, createWriteCmd,                                        writeCmdBuilt},
    {list,                           command, 117, createWriteCmd,                                        writeCmdBuilt},
    {canvas,                         command, 117, createWriteCmd,                                        writeCmdBuilt},
    {frame,                          command,  50, run<&Finder::close>},
    {frame,                          command,  53, createSearchTag,                                       searchTagBuilt},
    {list,                           command, 360, createSearchTag,                                       searchTagBuilt},
    {canvas,                         command, 360, createSearchTag,                                       searchTagBuilt},
    {part<&Finder::findButton>,      command, 360, createSearchTag,                                       searchTagBuilt},
    {frame,                          command,  61, toggleFlyHelp},
    {frame,                          command,  63, createAboutD,                                          aboutDBuilt},
    {frame,                          command, 332, createSettings,                                        settingsBuilt},
    {list,                           command, 112, createSettings,                                        settingsBuilt},
    {canvas,                         command, 112, createSettings,                                        settingsBuilt},
    {frame,                          command, 333, run<&Finder::openSettingsPage, SettingsPage::drives>,     settingsBuilt},
    {frame,                          command, 334, run<&Finder::openSettingsPage, SettingsPage::filemasks>,  settingsBuilt},
    {frame,                          command, 335, run<&Finder::openSettingsPage, SettingsPage::attributes>, settingsBuilt},
    {frame,                          command, 336, run<&Finder::openSettingsPage, SettingsPage::exFiles>,    settingsBuilt},
    {frame,                          command, 337, run<&Finder::openSettingsPage, SettingsPage::incDirs>,    settingsBuilt},
    {frame,                          command, 338, run<&Finder::openSettingsPage, SettingsPage::exDirs>,     settingsBuilt},
    {frame,                          command, 339, run<&Finder::openSettingsPage, SettingsPage::zip>,        settingsBuilt},
    {frame,                          command, 340, run<&Finder::openSettingsPage, SettingsPage::compare>,    settingsBuilt},
    {frame,                          command, 341, run<&Finder::openSettingsPage, SettingsPage::ranges>,     settingsBuilt},
    {frame,                          command, 342, run<&Finder::openSettingsPage, SettingsPage::groups>,     settingsBuilt},
    {frame,                          command, 343, run<&Finder::openSettingsPage, SettingsPage::stop>,       settingsBuilt},
    {frame,                          command, 344, run<&Finder::openSettingsPage, SettingsPage::operation>,  settingsBuilt},
    {part<&Finder::settingsButton>,  command, 367, run<&Finder::openSettingsPage, SettingsPage::drives>,     settingsBuilt},
    {part<&Finder::settingsButton>,  command, 368, run<&Finder::openSettingsPage, SettingsPage::filemasks>,  settingsBuilt},
    {part<&Finder::settingsButton>,  command, 369, run<&Finder::openSettingsPage, SettingsPage::attributes>, settingsBuilt},
    {part<&Finder::settingsButton>,  command, 370, run<&Finder::openSettingsPage, SettingsPage::exFiles>,    settingsBuilt},
    {part<&Finder::settingsButton>,  command, 371, run<&Finder::openSettingsPage, SettingsPage::incDirs>,    settingsBuilt},
    {part<&Finder::settingsButton>,  command, 372, run<&Finder::openSettingsPage, SettingsPage::exDirs>,     settingsBuilt},
    {part<&Finder::settingsButton>,  command, 373, run<&Finder::openSettingsPage, SettingsPage::zip>,        settingsBuilt},
    {part<&Finder::settingsButton>,  command, 374, run<&Finder::openSettingsPage, SettingsPage::compare>,    settingsBuilt},
    {part<&Finder::settingsButton>,  command, 375, run<&Finder::openSettingsPage, SettingsPage::ranges>,     settingsBuilt},
    {part<&Finder::settingsButton>,  command, 376, run<&Finder::openSettingsPage, SettingsPage::groups>,     settingsBuilt},
    {part<&Finder::settingsButton>,  command, 377, run<&Finder::openSettingsPage, SettingsPage::stop>,       settingsBuilt},
    {part<&Finder::settingsButton>,  command, 378, run<&Finder::openSettingsPage, SettingsPage::operation>,  settingsBuilt},
    // Two connections per position but Float, which floats the tool bar itself.
    {frame,                          command, 315, placeToolBar<IToolBar::aboveClient>},
    {frame,                          command, 315, run<&Finder::setToolBarPosition, 'T'>},
    {frame,                          command, 316, placeToolBar<IToolBar::belowClient>},
    {frame,                          command, 316, run<&Finder::setToolBarPosition, 'B'>},
    {frame,                          command, 317, placeToolBar<IToolBar::leftOfClient>},
    {frame,                          command, 317, run<&Finder::setToolBarPosition, 'L'>},
    {frame,                          command, 318, placeToolBar<IToolBar::rightOfClient>},
    {frame,                          command, 318, run<&Finder::setToolBarPosition, 'R'>},
    {frame,                          command, 319, run<&Finder::setToolBarPosition, 'F'>},
    {frame,                          command, 320, run<&Finder::setToolBarPosition, 'H'>},
    {frame,                          command, 320, placeToolBar<IToolBar::hidden>},
};

const Row eventRows[] = {
    // source                                id                             offset     action                                       guard
    {part<&Finder::scanButton>,              click,                         noCommand, run<&Finder::startScan>},
    {part<&Finder::abortButton>,             click,                         noCommand, run<&Finder::abortWork>},
    {part<&Finder::rexxButton>,              click,                         noCommand, createWriteCmd,                              writeCmdBuilt},
    {part<&Finder::settingsButton>,          click,                         noCommand, createSettings,                              settingsBuilt},
    // Every system command, none filtered out.
    {frame,                                  &IWindow::systemCommandId,     noCommand, run<&Finder::handleSystemCommand>},
    {frame,                                  &Finder::readyId,              noCommand, run<&Finder::startUp>},
    // The close, in this order: profile, abort, quiet stop, fly-over help let go.
    {frame,                                  &IFrameWindow::closeId,        noCommand, run<&Finder::saveIniOnClose>},
    {frame,                                  &IFrameWindow::closeId,        noCommand, run<&Finder::abortWork>},
    {frame,                                  &IFrameWindow::closeId,        noCommand, run<&Finder::stopWorkersOnClose>},
    {frame,                                  &IFrameWindow::closeId,        noCommand, releaseFlyText},
    {part<&Finder::searchDVariable>,         &IFrameWindow::closeId,        noCommand, run<&Finder::searchDialogClosed>,         holdsWindow<&Finder::searchDVariable>},
    {part<&Finder::searchTagFactory>,        &FinderSearchTagFacFactory::newObjectCreatedId, noCommand, takeWindow<&Finder::searchDVariable>},
    {part<&Finder::searchTagFactory>,        &FinderSearchTagFacFactory::newObjectCreatedId, noCommand, focusWindow<&Finder::searchDVariable>,       holdsWindow<&Finder::searchDVariable>},
    {part<&Finder::searchTagFactory>,        &FinderSearchTagFacFactory::newObjectCreatedId, noCommand, showWindowModally<&Finder::searchDVariable>, holdsWindow<&Finder::searchDVariable>},
    {part<&Finder::aboutDFactory>,           &FinderAboutDFacFactory::newObjectCreatedId,    noCommand, takeWindow<&Finder::aboutDVariable>},
    {part<&Finder::aboutDFactory>,           &FinderAboutDFacFactory::newObjectCreatedId,    noCommand, focusWindow<&Finder::aboutDVariable>,        holdsWindow<&Finder::aboutDVariable>},
    {part<&Finder::aboutDFactory>,           &FinderAboutDFacFactory::newObjectCreatedId,    noCommand, showWindowModally<&Finder::aboutDVariable>,  holdsWindow<&Finder::aboutDVariable>},
    {part<&Finder::writeCmdFactory>,         &FinderWriteCmdFacFactory::newObjectCreatedId,  noCommand, takeWindow<&Finder::writeCmdVariable>},
    {part<&Finder::writeCmdFactory>,         &FinderWriteCmdFacFactory::newObjectCreatedId,  noCommand, focusWindow<&Finder::writeCmdVariable>,      holdsWindow<&Finder::writeCmdVariable>},
    {part<&Finder::writeCmdFactory>,         &FinderWriteCmdFacFactory::newObjectCreatedId,  noCommand, showWindowModally<&Finder::writeCmdVariable>, holdsWindow<&Finder::writeCmdVariable>},
    {part<&Finder::settingsFactory>,         &FinderSettingsFacFactory::newObjectCreatedId,  noCommand, takeWindow<&Finder::settingsVariable>},
    {part<&Finder::settingsFactory>,         &FinderSettingsFacFactory::newObjectCreatedId,  noCommand, focusWindow<&Finder::settingsVariable>,      holdsWindow<&Finder::settingsVariable>},
    {part<&Finder::settingsFactory>,         &FinderSettingsFacFactory::newObjectCreatedId,  noCommand, showWindowModally<&Finder::settingsVariable>, holdsWindow<&Finder::settingsVariable>},
    {part<&Finder::infoFactory>,             &FinderInfoFacFactory::newObjectCreatedId,      noCommand, takeWindow<&Finder::infoVariable>},
    {part<&Finder::infoFactory>,             &FinderInfoFacFactory::newObjectCreatedId,      noCommand, focusWindow<&Finder::infoVariable>,          holdsWindow<&Finder::infoVariable>},
    {part<&Finder::infoFactory>,             &FinderInfoFacFactory::newObjectCreatedId,      noCommand, showWindowModally<&Finder::infoVariable>,    holdsWindow<&Finder::infoVariable>},
};
// clang-format on

// Attribute copies.
template <auto Variable> void giveOwner(Finder& f) {
    (f.*Variable)->window()->setOwner(&f);
}

void flyTextFollows(Finder& f) {
    f.flyText->enableFlyOverHelp(f.flyHelpOn());
}

constexpr unsigned long flyHelpItemOffset = 61;

void checkMarkFollows(Finder& f) {
    IMenuItem item = f.menuBar->menuItem(f.id() + flyHelpItemOffset);
    item.setChecked(f.flyHelpOn());
    f.menuBar->setItem(item);
}

template <auto Variable>
constexpr AttributeRowF ownerRow{
    {frame, part<Variable>}, holdsWindow<Variable>, {{{nullptr, nullptr, giveOwner<Variable>}}}};

template <CopyOf<Finder> copy> constexpr AttributeRowF flyHelpRow(SourceOf<Finder> follower) {
    return {{frame, follower},
            nullptr,
            {{{nullptr, nullptr, copy}, {&Finder::flyHelpOnId, frame, copy}}}};
}

// In declaration order, which is also the order of the first transfers. The
// Find/Tag dialog's choice (its buttonRc tied both ways to searchRC) joins
// as the second row, after the dialog's owner, when the dialog is built.
const AttributeRowF attributeRows[] = {
    ownerRow<&Finder::searchDVariable>,
    ownerRow<&Finder::aboutDVariable>,
    ownerRow<&Finder::writeCmdVariable>,
    flyHelpRow<flyTextFollows>(part<&Finder::flyText>),
    flyHelpRow<checkMarkFollows>(part<&Finder::menuBar>),
    ownerRow<&Finder::infoVariable>,
    ownerRow<&Finder::settingsVariable>,
};

} // namespace

void Finder::createConnections() {
    connections.addEvents(commandRows, id());
    connections.addEvents(eventRows, id());
    connections.addAttributes(attributeRows);
}

bool Finder::makeConnections() {
    enableNotifications();
    connections.attachAll(*this);
    return true;
}
