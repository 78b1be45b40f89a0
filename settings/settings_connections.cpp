// The notebook's wiring: which click, pop-up command and window event runs
// which action, and the tie between the "Browse For UNZIP" dialog and the
// unzip path field. Each row is one connection, attached in table order, so
// several rows on one event run top to bottom.
#include "settings/settings.h"

#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/entry_field.h"
#include "uicl/file_dialog.h"
#include "uicl/menu.h"
#include "uicl/multi_line_edit.h"
#include "uicl/notebook.h"
#include "uicl/popup_menu_handler.h"
#include "uicl/spin_button.h"

#include <functional>
#include <vector>

namespace {

using Row = EventRow<Settings>;

// Sources.
constexpr SourceOf<Settings> self = partItself<Settings>;
template <auto Member> constexpr SourceOf<Settings> part = partMember<Settings, Member>;

// Actions.
template <auto Member> constexpr ActionOf<Settings> run = callMember<Settings, Member>;

void closeNotebook(Settings& s, const INotificationEvent&) {
    s.close();
}
template <auto Spin, int64_t value> void spinTo(Settings& s, const INotificationEvent&) {
    (s.*Spin)->spinTo(value);
}
template <auto Edit, IMultiLineEdit& (IMultiLineEdit::*Command)()>
void editCommand(Settings& s, const INotificationEvent&) {
    ((s.*Edit)->*Command)();
}
void selectLastWritten(Settings& s, const INotificationEvent&) {
    s.lastWrittenRadio->select();
}

constexpr auto fileMasks = &Settings::fileMaskEdit;
constexpr auto exFiles = &Settings::exFileEdit;
constexpr auto incDirs = &Settings::incDirEdit;
constexpr auto exDirs = &Settings::exDirEdit;

const NotificationId* const click = &IButton::buttonClickId;
const NotificationId* const command = &IWindow::commandId;

// A pop-up item's offset from the notebook's window id.
constexpr unsigned long item(unsigned long id) {
    return id - Settings::windowId;
}

// clang-format off
const Row rows[] = {
    // source                                   event                   offset        action
    {part<&Settings::applyButton>,              click,                  noCommand,    run<&Settings::apply>},
    {part<&Settings::applyButton>,              click,                  noCommand,    closeNotebook},
    {self,                                      &Settings::readyId,     noCommand,    run<&Settings::restoreNotebook>},
    {part<&Settings::cancelButton>,             click,                  noCommand,    closeNotebook},
    {part<&Settings::okSaveButton>,             click,                  noCommand,    run<&Settings::applyAndSave>},
    {part<&Settings::okSaveButton>,             click,                  noCommand,    closeNotebook},
    {part<&Settings::helpButton>,               click,                  noCommand,    run<&Settings::showPageHelp>},
    {part<&Settings::allDatesButton>,           click,                  noCommand,    run<&Settings::setAllDates>},
    {part<&Settings::allSizesButton>,           click,                  noCommand,    spinTo<&Settings::maxSizeSpin, 0>},
    {part<&Settings::allSizesButton>,           click,                  noCommand,    spinTo<&Settings::minSizeSpin, 0>},
    {part<&Settings::allDrivesButton>,          click,                  noCommand,    run<&Settings::selectExistingDrives>},
    {part<&Settings::clearDrivesButton>,        click,                  noCommand,    run<&Settings::clearDrives>},
    {self,                                      &IFrameWindow::closeId, noCommand,    run<&Settings::rememberPosition>},
    {part<fileMasks>,                           command,                item(15261),  editCommand<fileMasks, &IMultiLineEdit::cut>},
    {part<fileMasks>,                           command,                item(15263),  editCommand<fileMasks, &IMultiLineEdit::copy>},
    {part<fileMasks>,                           command,                item(15264),  editCommand<fileMasks, &IMultiLineEdit::paste>},
    {part<fileMasks>,                           command,                item(15265),  editCommand<fileMasks, &IMultiLineEdit::selectAll>},
    {part<exFiles>,                             command,                item(15268),  editCommand<exFiles, &IMultiLineEdit::cut>},
    {part<exFiles>,                             command,                item(15270),  editCommand<exFiles, &IMultiLineEdit::copy>},
    {part<exFiles>,                             command,                item(15271),  editCommand<exFiles, &IMultiLineEdit::paste>},
    {part<exFiles>,                             command,                item(15272),  editCommand<exFiles, &IMultiLineEdit::selectAll>},
    {part<incDirs>,                             command,                item(15275),  editCommand<incDirs, &IMultiLineEdit::cut>},
    {part<incDirs>,                             command,                item(15277),  editCommand<incDirs, &IMultiLineEdit::copy>},
    {part<incDirs>,                             command,                item(15278),  editCommand<incDirs, &IMultiLineEdit::paste>},
    {part<incDirs>,                             command,                item(15279),  editCommand<incDirs, &IMultiLineEdit::selectAll>},
    {part<exDirs>,                              command,                item(15282),  editCommand<exDirs, &IMultiLineEdit::cut>},
    {part<exDirs>,                              command,                item(15284),  editCommand<exDirs, &IMultiLineEdit::copy>},
    {part<exDirs>,                              command,                item(15285),  editCommand<exDirs, &IMultiLineEdit::paste>},
    {part<exDirs>,                              command,                item(15286),  editCommand<exDirs, &IMultiLineEdit::selectAll>},
    {part<fileMasks>,                           command,                item(15262),  editCommand<fileMasks, &IMultiLineEdit::clear>},
    {part<exFiles>,                             command,                item(15269),  editCommand<exFiles, &IMultiLineEdit::clear>},
    {part<incDirs>,                             command,                item(15276),  editCommand<incDirs, &IMultiLineEdit::clear>},
    {part<exDirs>,                              command,                item(15283),  editCommand<exDirs, &IMultiLineEdit::clear>},
    {part<fileMasks>,                           command,                item(15260),  run<&Settings::insertFileMaskExamples>},
    {part<incDirs>,                             command,                item(15274),  run<&Settings::insertIncDirExamples>},
    {part<exDirs>,                              command,                item(15281),  run<&Settings::insertExDirExamples>},
    {part<exFiles>,                             command,                item(15267),  run<&Settings::insertExFileExamples>},
    {part<&Settings::compareDefaultButton>,     click,                  noCommand,    run<&Settings::setCompareDefaults>},
    {part<&Settings::sameNameBox>,              click,                  noCommand,    run<&Settings::syncCompareOptions>},
    {part<&Settings::sameCrcBox>,               click,                  noCommand,    run<&Settings::syncCompareOptions>},
    {part<&Settings::sameDateBox>,              click,                  noCommand,    run<&Settings::syncCompareOptions>},
    {part<&Settings::sameSizeBox>,              click,                  noCommand,    run<&Settings::syncCompareOptions>},
    {part<&Settings::groupsDefaultButton>,      click,                  noCommand,    spinTo<&Settings::minDupsSpin, 2>},
    {part<&Settings::groupsDefaultButton>,      click,                  noCommand,    spinTo<&Settings::maxDupsSpin, 10000>},
    {part<&Settings::stopMaximumButton>,        click,                  noCommand,    spinTo<&Settings::stopCountSpin, 10000>},
    {part<&Settings::compareDefaultButton>,     click,                  noCommand,    selectLastWritten},
    {part<&Settings::browseButton>,             click,                  noCommand,    run<&Settings::browseForUnzip>},
};
// clang-format on

} // namespace

void Settings::createConnections() {
    // The tie: OK in the dialog (or the event without an id) fills the field;
    // a change of the field's text becomes the file the dialog opens on. A
    // member's table, so that it may name the notebook's own dialog.
    constexpr CopyOf<Settings> dialogToField = [](Settings& s) {
        s.unzipPathField->setText(s.unzipFileDialog->fileName());
    };
    constexpr CopyOf<Settings> fieldToDialog = [](Settings& s) {
        s.unzipFileDialog->setFileName(s.unzipPathField->text());
    };
    constexpr SourceOf<Settings> dialog = part<&Settings::unzipFileDialog>;
    constexpr SourceOf<Settings> field = part<&Settings::unzipPathField>;
    static const AttributeRow<Settings> tie[] = {
        {{dialog, field},
         nullptr,
         {{{&IVBFileDialog::pressedOkId, dialog, dialogToField},
           {nullptr, nullptr, dialogToField},
           {&ITextControl::textId, field, fieldToDialog}}}},
    };
    connections.addEvents(rows, id());
    connections.addAttributes(tie);
}

void Settings::enableOtherNotifiers() {
    unzipFileDialog->enableNotification();
}

Settings::~Settings() {
    // The pop-up menus and their handlers hang on the list edits, the pages on
    // the notebook: they go before the windows.
    tearDown(fileMaskPopupHandler, exFilePopupHandler, incDirPopupHandler, exDirPopupHandler,
             fileMaskPopup, exFilePopup, incDirPopup, exDirPopup, drivesPage, fileMasksPage,
             attributesPage, exFilesPage, incDirsPage, exDirsPage, zipPage, comparePage, rangesPage,
             groupsPage, stopPage, operationPage, unzipFileDialog);
}
