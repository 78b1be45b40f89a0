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
// part<M> takes the member M of the Settings object as a row's source, as self takes the part
// itself, and run<M> makes member function M the row's action; both are chosen per row at compile
// time from a member pointer such as &Settings::applyButton.
template <auto Member> constexpr SourceOf<Settings> part = partMember<Settings, Member>;

// Actions.
template <auto Member> constexpr ActionOf<Settings> run = callMember<Settings, Member>;

// The apply and OK/Save rows list their action first and closeNotebook second, and rows on one
// event run in table order, so the settings are applied, or applied and saved, before the window
// closes.
void closeNotebook(Settings& s, const INotificationEvent&) {
    s.close();
}
// The target spin and the value are template arguments, so each row gets its own function with the
// value fixed. For example, allSizesButton has two rows that set maxSizeSpin and then minSizeSpin
// to 0, and groupsDefaultButton sets minDupsSpin to 2 and then maxDupsSpin to 10000.
template <auto Spin, int64_t value> void spinTo(Settings& s, const INotificationEvent&) {
    (s.*Spin)->spinTo(value);
}
// A list page's edit as a source, and a command of the edit.
template <auto List> INotifier* listEdit(Settings& s) {
    // The pop-up commands are caught on the list page's edit rather than on the notebook, so each
    // command row names the edit of one list as its source.
    return (s.*List).edit;
}
// Command points to an IMultiLineEdit member that returns the edit itself, and that result is
// dropped. The table uses 4 lists times 5 commands (cut, copy, paste, selectAll, clear), which
// makes 20 instances. Insert Examples goes to a Settings member instead.
template <auto List, IMultiLineEdit& (IMultiLineEdit::*Command)()>
void editCommand(Settings& s, const INotificationEvent&) {
    ((s.*List).edit->*Command)();
}
// compareDefaultButton has two rows: setCompareDefaults comes first and this one last, so Last
// Written ends up as the selected date radio whatever the defaults left checked.
void selectLastWritten(Settings& s, const INotificationEvent&) {
    s.lastWrittenRadio->select();
}

// These are short names for the ListPage member pointers. They are constexpr, so listEdit and
// editCommand can take them as template arguments.
constexpr auto fileMasks = &Settings::fileMaskList;
constexpr auto exFiles = &Settings::exFileList;
constexpr auto incDirs = &Settings::incDirList;
constexpr auto exDirs = &Settings::exDirList;

// A row holds its event as the address of a NotificationId, as the readyId and closeId rows do
// with &Settings::readyId and &IFrameWindow::closeId.
const NotificationId* const click = &IButton::buttonClickId;
const NotificationId* const command = &IWindow::commandId;

// A list menu's item, by its offset from the notebook's window id.
using enum ListMenuItem;
// Each helper fixes the pop-up id of one list, so a row's offset names an item of that list's menu
// only, together with the edit given as the row's source.
constexpr unsigned long fileMaskItem(ListMenuItem i) {
    return offsetOf(NotebookId::fileMaskPopup, i);
}
constexpr unsigned long exFileItem(ListMenuItem i) {
    return offsetOf(NotebookId::exFilePopup, i);
}
constexpr unsigned long incDirItem(ListMenuItem i) {
    return offsetOf(NotebookId::incDirPopup, i);
}
constexpr unsigned long exDirItem(ListMenuItem i) {
    return offsetOf(NotebookId::exDirPopup, i);
}

// clang-format off
const Row rows[] = {
    // source                               event                   offset                        action
    {part<&Settings::applyButton>,          click,                  noCommand,                    run<&Settings::apply>},
    {part<&Settings::applyButton>,          click,                  noCommand,                    closeNotebook},
    {self,                                  &Settings::readyId,     noCommand,                    run<&Settings::restoreNotebook>},
    {part<&Settings::cancelButton>,         click,                  noCommand,                    closeNotebook},
    {part<&Settings::okSaveButton>,         click,                  noCommand,                    run<&Settings::applyAndSave>},
    {part<&Settings::okSaveButton>,         click,                  noCommand,                    closeNotebook},
    {part<&Settings::helpButton>,           click,                  noCommand,                    run<&Settings::showPageHelp>},
    {part<&Settings::allDatesButton>,       click,                  noCommand,                    run<&Settings::setAllDates>},
    {part<&Settings::allSizesButton>,       click,                  noCommand,                    spinTo<&Settings::maxSizeSpin, 0>},
    {part<&Settings::allSizesButton>,       click,                  noCommand,                    spinTo<&Settings::minSizeSpin, 0>},
    {part<&Settings::allDrivesButton>,      click,                  noCommand,                    run<&Settings::selectExistingDrives>},
    {part<&Settings::clearDrivesButton>,    click,                  noCommand,                    run<&Settings::clearDrives>},
    {self,                                  &IFrameWindow::closeId, noCommand,                    run<&Settings::rememberPosition>},
    {listEdit<fileMasks>,                   command,                fileMaskItem(cut),            editCommand<fileMasks, &IMultiLineEdit::cut>},
    {listEdit<fileMasks>,                   command,                fileMaskItem(copy),           editCommand<fileMasks, &IMultiLineEdit::copy>},
    {listEdit<fileMasks>,                   command,                fileMaskItem(paste),          editCommand<fileMasks, &IMultiLineEdit::paste>},
    {listEdit<fileMasks>,                   command,                fileMaskItem(selectAll),      editCommand<fileMasks, &IMultiLineEdit::selectAll>},
    {listEdit<exFiles>,                     command,                exFileItem(cut),              editCommand<exFiles, &IMultiLineEdit::cut>},
    {listEdit<exFiles>,                     command,                exFileItem(copy),             editCommand<exFiles, &IMultiLineEdit::copy>},
    {listEdit<exFiles>,                     command,                exFileItem(paste),            editCommand<exFiles, &IMultiLineEdit::paste>},
    {listEdit<exFiles>,                     command,                exFileItem(selectAll),        editCommand<exFiles, &IMultiLineEdit::selectAll>},
    {listEdit<incDirs>,                     command,                incDirItem(cut),              editCommand<incDirs, &IMultiLineEdit::cut>},
    {listEdit<incDirs>,                     command,                incDirItem(copy),             editCommand<incDirs, &IMultiLineEdit::copy>},
    {listEdit<incDirs>,                     command,                incDirItem(paste),            editCommand<incDirs, &IMultiLineEdit::paste>},
    {listEdit<incDirs>,                     command,                incDirItem(selectAll),        editCommand<incDirs, &IMultiLineEdit::selectAll>},
    {listEdit<exDirs>,                      command,                exDirItem(cut),               editCommand<exDirs, &IMultiLineEdit::cut>},
    {listEdit<exDirs>,                      command,                exDirItem(copy),              editCommand<exDirs, &IMultiLineEdit::copy>},
    {listEdit<exDirs>,                      command,                exDirItem(paste),             editCommand<exDirs, &IMultiLineEdit::paste>},
    {listEdit<exDirs>,                      command,                exDirItem(selectAll),         editCommand<exDirs, &IMultiLineEdit::selectAll>},
    {listEdit<fileMasks>,                   command,                fileMaskItem(clear),          editCommand<fileMasks, &IMultiLineEdit::clear>},
    {listEdit<exFiles>,                     command,                exFileItem(clear),            editCommand<exFiles, &IMultiLineEdit::clear>},
    {listEdit<incDirs>,                     command,                incDirItem(clear),            editCommand<incDirs, &IMultiLineEdit::clear>},
    {listEdit<exDirs>,                      command,                exDirItem(clear),             editCommand<exDirs, &IMultiLineEdit::clear>},
    {listEdit<fileMasks>,                   command,                fileMaskItem(insertExamples), run<&Settings::insertFileMaskExamples>},
    {listEdit<incDirs>,                     command,                incDirItem(insertExamples),   run<&Settings::insertIncDirExamples>},
    {listEdit<exDirs>,                      command,                exDirItem(insertExamples),    run<&Settings::insertExDirExamples>},
    {listEdit<exFiles>,                     command,                exFileItem(insertExamples),   run<&Settings::insertExFileExamples>},
    {part<&Settings::compareDefaultButton>, click,                  noCommand,                    run<&Settings::setCompareDefaults>},
    {part<&Settings::sameNameBox>,          click,                  noCommand,                    run<&Settings::syncCompareOptions>},
    {part<&Settings::sameCrcBox>,           click,                  noCommand,                    run<&Settings::syncCompareOptions>},
    {part<&Settings::sameDateBox>,          click,                  noCommand,                    run<&Settings::syncCompareOptions>},
    {part<&Settings::sameSizeBox>,          click,                  noCommand,                    run<&Settings::syncCompareOptions>},
    {part<&Settings::groupsDefaultButton>,  click,                  noCommand,                    spinTo<&Settings::minDupsSpin, 2>},
    {part<&Settings::groupsDefaultButton>,  click,                  noCommand,                    spinTo<&Settings::maxDupsSpin, 10000>},
    {part<&Settings::stopMaximumButton>,    click,                  noCommand,                    spinTo<&Settings::stopCountSpin, 10000>},
    {part<&Settings::compareDefaultButton>, click,                  noCommand,                    selectLastWritten},
    {part<&Settings::browseButton>,         click,                  noCommand,                    run<&Settings::browseForUnzip>},
};
// clang-format on

} // namespace

// The rows are added with id(), the notebook's window id, which the menu item offsets are counted
// from. Rows with noCommand are plain events and carry no offset.
void Settings::createConnections() {
    // The tie: OK in the dialog (or the event without an id) fills the field;
    // a change of the field's text becomes the file the dialog opens on. A
    // member's table, so that it may name the notebook's own dialog.
    constexpr CopyOf<Settings> dialogToField = [](Settings& s) {
        // The dialog's chosen file name is copied into the field. Both the OK row and the row with
        // no event run this.
        s.unzipPathField->setText(s.unzipFileDialog->fileName());
    };
    // The field's text is copied back into the dialog, so the dialog next opens on whatever the
    // user typed.
    constexpr CopyOf<Settings> fieldToDialog = [](Settings& s) {
        s.unzipFileDialog->setFileName(s.unzipPathField->text());
    };
    // The same part<> sources as the event table are used here: the tie names the dialog and the
    // field, and each entry names which of the two raises its event.
    constexpr SourceOf<Settings> dialog = part<&Settings::unzipFileDialog>;
    constexpr SourceOf<Settings> field = part<&Settings::unzipPathField>;
    // The lambdas capture nothing, so one table serves every notebook. Because it is static, the
    // table outlives this call. Its one row holds three entries: pressedOkId from the dialog, the
    // entry with no id, and textId from the field.
    static const AttributeRow<Settings> tie[] = {
        {{dialog, field},
         nullptr,
         {{{&IVBFileDialog::pressedOkId, dialog, dialogToField},
           {nullptr, nullptr, dialogToField},
           {&ITextControl::textId, field, fieldToDialog}}}},
    };
    // Each event row becomes one connection, attached in the order of the rows array, which sets
    // the running order of rows that share an event.
    connections.addEvents(rows, id());
    // The tie is attached after all the event rows.
    connections.addAttributes(tie);
}

// The file dialog is not one of the notebook's windows, so its notification is turned on here.
// This lets its pressedOkId take part in the tie.
void Settings::enableOtherNotifiers() {
    // unzipFileDialog is dereferenced without a check, so it must already exist when this runs.
    unzipFileDialog->enableNotification();
}

// The arguments go in this order: the four pop-up handlers, then the four pop-up menus, then the
// pages in notebook order (drives, file masks, attributes, the three other lists, zip, compare,
// ranges, groups, stop, operation), and the file dialog last.
Settings::~Settings() {
    // The pop-up menus and their handlers hang on the list edits, the pages on
    // the notebook: they go before the windows.
    tearDown(fileMaskList.popupHandler, exFileList.popupHandler, incDirList.popupHandler,
             exDirList.popupHandler, fileMaskList.popup, exFileList.popup, incDirList.popup,
             exDirList.popup, drivesPage, fileMaskList.page, attributesPage, exFileList.page,
             incDirList.page, exDirList.page, zipPage, comparePage, rangesPage, groupsPage,
             stopPage, operationPage, unzipFileDialog);
}
