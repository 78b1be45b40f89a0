#include "dialogs/write_cmd.h"

#include "dialogs/history.h"
#include "dialogs/remembered_place.h"
#include "engine/command_file/command_file.h"
#include "engine/list/list_counters.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/programs/start_program.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "platform/threads.h"
#include "uicl/font.h"
#include "uicl/ui_thread.h"

#include <climits>
#include <optional>

IPoint writeCmdPosition;

namespace {

constexpr const char* defaultGroupStyle = "/* Group */";

constexpr unsigned long fileNameLimit = PATH_MAX - 1;

// clang-format off
const char* const groupStyles[] = {"/* Group */", "REM /* Group */", "<No Comments>", "<Blank Line>"};
// clang-format on

// Connections.
using Row = EventRow<WriteCmd>;
using AttrRow = AttributeRow<WriteCmd>;
template <auto Member> constexpr SourceOf<WriteCmd> part = partMember<WriteCmd, Member>;
constexpr SourceOf<WriteCmd> frame = partItself<WriteCmd>;
template <auto Member> constexpr ActionOf<WriteCmd> run = callMember<WriteCmd, Member>;
const NotificationId* const click = &IButton::buttonClickId;

void fileDialogSaveAs(WriteCmd& w, const INotificationEvent&) {
    w.fileDialog->setSaveAsDialog(true);
}
void showFileDialog(WriteCmd& w, const INotificationEvent&) {
    w.fileDialog->showModally();
}
void closeWindow(WriteCmd& w, const INotificationEvent&) {
    w.close();
}
template <const char* const* Text> void setTemplate(WriteCmd& w, const INotificationEvent&) {
    w.templateBox->setText(*Text);
}
constexpr const char* listTemplateText = WriteCmd::listTemplate;
constexpr const char* deleteTemplateText = WriteCmd::deleteTemplate;

void fieldToDialog(WriteCmd& w) {
    w.fileDialog->setFileName(w.fileNameField->text());
}
void dialogToField(WriteCmd& w) {
    w.fileNameField->setText(w.fileDialog->fileName());
}

// clang-format off
const AttrRow attributeRows[] = {
    {{part<&WriteCmd::fileNameField>, part<&WriteCmd::fileDialog>}, nullptr,
     {{{&ITextControl::textId,        part<&WriteCmd::fileNameField>, fieldToDialog},
       {&IVBFileDialog::pressedOkId,  part<&WriteCmd::fileDialog>,    dialogToField}}}},
};

const Row eventRows[] = {
    // source                          id                       offset     action
    {part<&WriteCmd::okWriteButton>,   click,                   noCommand, run<&WriteCmd::writeFile>},
    {part<&WriteCmd::filesButton>,     click,                   noCommand, fileDialogSaveAs},
    {part<&WriteCmd::filesButton>,     click,                   noCommand, showFileDialog},
    {part<&WriteCmd::cancelButton>,    click,                   noCommand, closeWindow},
    {part<&WriteCmd::helpButton>,      click,                   noCommand, run<&WriteCmd::showHelp>},
    {frame,                            &WriteCmd::readyId,      noCommand, run<&WriteCmd::restoreDialog>},
    {frame,                            &IFrameWindow::closeId,  noCommand, run<&WriteCmd::rememberPosition>},
    {part<&WriteCmd::canvas>,          &IWindow::commandId,     24,        setTemplate<&listTemplateText>},
    {part<&WriteCmd::canvas>,          &IWindow::commandId,     25,        setTemplate<&deleteTemplateText>},
};
// clang-format on

WindowHandle ownerHandleOf(const WriteCmd& w) {
    if (w.owner() != nullptr) {
        return w.owner()->handle();
    }
    return finder != nullptr ? finder->windowHandle() : nullptr;
}

} // namespace

// A static text of the window: its member, its id's offset, its text, where
// it goes, its colours and whether it is set in a fixed-pitch font.
struct WriteCmd::TextRow {
    IStaticText* WriteCmd::*member;
    unsigned long offset;
    const char* text;
    IRectangle rect;
    std::optional<IColor> foreground = std::nullopt;
    std::optional<IColor> background = std::nullopt;
    bool fixedPitch = false;
};

// A member's table, so that it may name the window's own texts. The legend
// explains the codes on one list entry, an archive member, and gives what
// each writes for it when Drives.Map has "D: /home/ann/Pictures", the map of
// the help's examples: the file names host paths, not the list's letters.
// The code line stands under the entry, in the same fixed-pitch font, each
// code below the part of the line that it takes.
std::span<const WriteCmd::TextRow> WriteCmd::textRows() {
    // clang-format off
    static const TextRow rows[] = {
        {&WriteCmd::fileNameLabel,     4, "Rexx/Batch File Name ",                                       {9, 353, 315, 20}},
        {&WriteCmd::exampleText,       5, " 25-Dec-1998 12:34 312 - D:\\Sub\\Gift.Zip->Docs/Inside.Txt", {5, 256, 497, 23}, IColor::black, IColor::yellow, true},
        {&WriteCmd::dateHelpText,      7, "%D Date \"25-Dec-1998\"",                                     {10, 216, 236, 17}},
        {&WriteCmd::timeHelpText,      8, "%T Time \"12:34\"",                                           {253, 216, 236, 17}},
        {&WriteCmd::sizeHelpText,      9, "%S Size \"312\"   %C CRC-32 \"-\"",                           {10, 200, 236, 17}},
        {&WriteCmd::nameHelpText,     12, "%F File Name \"Gift\"",                                       {253, 200, 236, 17}},
        {&WriteCmd::driveHelpText,    10, "%L Folder of D: in Drives.Map \"/home/ann/Pictures\"",        {10, 184, 479, 17}},
        {&WriteCmd::pathHelpText,     11, "%P Path \"/Sub/\"",                                           {10, 168, 236, 17}},
        {&WriteCmd::extensionHelpText,13, "%E Extension \".Zip\"",                                       {253, 168, 236, 17}},
        {&WriteCmd::wholePathText,    22, "%L%P%F%E \"/home/ann/Pictures/Sub/Gift.Zip\"",                {10, 152, 479, 17}},
        {&WriteCmd::codeLineText,     14, "     %D       %T   %S  %C%L %P   %F  %E -> %X    %Y   %Z",   {5, 235, 497, 21}, IColor::white, IColor::blue, true},
        {&WriteCmd::memberHelpText,   15, "Inside .ZIP: %X=path, %Y=filename, %Z=ext.",                   {10, 136, 479, 17}, IColor::darkGray},
        {&WriteCmd::memberExampleText,21, "%X=\"Docs/\" (none: \"./\")  %Y=\"Inside\"  %Z=\".Txt\"",      {10, 120, 479, 17}},
        {&WriteCmd::templatesHintText,26, "Ready-made templates: right mouse button over this window",   {10, 102, 479, 17}, IColor::darkGray},
    };
    // clang-format on
    return rows;
}

WriteCmd::WriteCmd(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                   const IFrameWindow::Style& style, const char* title)
    : IPart(id, parent, owner, rect, style, title) {
    canvas = new ICanvas(IWindow::clientId, this, this);
    popupMenu = std::make_unique<IPopUpMenu>(id + 23, canvas);
    popupMenu->addText(id + 24, "All As-Is            (%D%T%S%C%L%P%F%E)");
    popupMenu->addText(id + 25, "DEL Path\\File.Ext   (DEL \"%L%P%F%E\")");
    popupHandler = std::make_unique<IVBPopupMenuHandler>(popupMenu.get());
    popupHandler->handleEventsFor(canvas);

    taggedOnlyBox = new ICheckBox(id + 1, canvas, canvas, {13, 293, 252, 20});
    taggedOnlyBox->setText("Write Only ~Tagged Files");
    fileNameField = new IEntryField(id + 2, canvas, canvas, {9, 324, 490, 24});
    // Any path the host takes (PATH_MAX bytes with its end, and no more
    // characters than bytes), so that no name is cut without a word.
    fileNameField->setLimit(fileNameLimit);
    codeHelpFrame = new IOutlineBox(id + 3, canvas, canvas, {5, 98, 497, 183});
    for (const TextRow& row : textRows()) {
        if (row.offset == 7) {
            // The Files button comes between the example entry and the help.
            filesButton = new IPushButton(id + 6, canvas, canvas, {382, 352, 97, 28});
            filesButton->setText(" ~Files... ");
        }
        if (row.offset == 21) {
            templateBox = new IComboBox(id + 16, canvas, canvas, {9, 5, 490, 77});
            okWriteButton = new IPushButton(id + 17, canvas, canvas, {57, 21, 92, 30});
            okWriteButton->setText(" ~OK Write ");
            cancelButton = new IPushButton(id + 18, canvas, canvas, {206, 21, 92, 30});
            cancelButton->setText(" ~Cancel ");
            groupStyleBox = new ITextSpinButton(id + 19, canvas, canvas, {279, 290, 220, 20});
            groupStyleBox->setLimit(40);
            for (const char* item : groupStyles) {
                groupStyleBox->addAsLast(item);
            }
            groupStyleBox->setText(defaultGroupStyle);
            helpButton = new IPushButton(id + 20, canvas, canvas, {355, 21, 92, 30});
            helpButton->setText(" ~Help ");
        }
        IStaticText* text = new IStaticText(id + row.offset, canvas, canvas, row.rect);
        text->setText(row.text);
        if (row.foreground) {
            text->setForegroundColor(*row.foreground);
        }
        if (row.background) {
            text->setBackgroundColor(*row.background);
        }
        if (row.fixedPitch) {
            text->setFont(IFont("System Monospaced", 9).setFixed(true));
        }
        this->*row.member = text;
    }
    fileDialog = std::make_unique<IVBFileDialog>(this);
    fileDialog->setTitle("Select File To Write To");
    fileDialog->setOKButtonText("OK Select");

    connections.addAttributes(attributeRows);
    connections.addEvents(eventRows, id);
    setFocus();
    setClient(canvas);
}

WriteCmd::~WriteCmd() {
    // The pop-up menu and its handler hang on the canvas: they go before it.
    tearDown(fileDialog, popupHandler, popupMenu);
}

std::string WriteCmd::defaultTitle() {
    return "Twinsift -- Write Rexx File";
}

IFrameWindow::Style WriteCmd::defaultStyle() {
    const Style without = hideButton | minimizeButton | maximizeButton | sizingBorder | menuBar |
                          horizontalScroll | verticalScroll | windowList;
    return (IFrameWindow::defaultStyle() & ~without) | dialogBorder | systemMenu | autoIcon;
}

IRectangle WriteCmd::defaultFramingSpec() {
    return IRectangle(27, IWindow::desktopWindow()->size().height - 440, 512, 411);
}

void WriteCmd::enableOtherNotifiers() {
    // The first transfer copies the field's text into the file dialog once.
    fileDialog->enableNotification();
}

void WriteCmd::restoreDialog() {
    moveToRememberedPlace(*this, writeCmdPosition);
    const bool anyTagged = listCounters.taggedCount() != 0;
    taggedOnlyBox->enable(anyTagged);
    taggedOnlyBox->select(anyTagged);
    fileNameField->setText(programDirectory() + "TwinsOut.Cmd");
    if (settingsHolder->comments.size() < 2) {
        settingsHolder->comments = defaultGroupStyle;
    }
    groupStyleBox->setText(settingsHolder->comments);
    templateBox->setText(settingsHolder->scripts[0]);
    showHistory(*templateBox, settingsHolder->scripts);
}

void WriteCmd::writeFile() {
    if (workerTable.writerThread.load() != 0) {
        showOkBox(handle(), "Writing .CMD File In Progress", "List Box Is Busy", boxicon::error);
        return;
    }
    if (workerTable.isBusy()) {
        showOkBox(handle(), "Can Not Write While List Box Is Being Modified", "List Box Is Busy",
                  boxicon::error);
        return;
    }
    settingsHolder->comments = groupStyleBox->text();

    // The writer gets the window's texts as they stand now; the window may
    // be gone by the time it gets to close it.
    CommandFileJob job;
    job.fileName = fileNameField->text();
    job.lineTemplate = templateBox->text();
    job.taggedOnly = taggedOnlyBox->isSelected();
    job.groupLineStyle = settingsHolder->comments;
    job.window = handle();
    job.mainWindow = ownerHandleOf(*this);
    job.closeWindow = [window = handle()] {
        uithread::call([window] {
            if (IWindow* w = IWindow::fromHandle(window); w != nullptr && w->isFrameWindow()) {
                if (auto* frameWindow = static_cast<IFrameWindow*>(w); !frameWindow->isClosed()) {
                    frameWindow->close();
                }
            }
        });
    };
    // The writer writes the list's lines as they are now, though the list may
    // change while it writes. A copy without the memory for it, or a writer
    // that cannot be started, has beeped; the window stays for another try.
    if (copyListLines(listBox, job.lines)) {
        (void)startCommandFileWriter(std::move(job));
    }

    rememberInHistory(*templateBox, templateBox->text(), settingsHolder->scripts);
}

void WriteCmd::rememberPosition() {
    writeCmdPosition = position();
}

void WriteCmd::showHelp() {
    if (finder != nullptr) {
        finder->showHelp("Write Rexx File");
    }
}
