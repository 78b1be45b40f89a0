#include "dialogs/info.h"

#include "dialogs/file_information.h"
#include "dialogs/remembered_place.h"
#include "resources/images.h"
#include "uicl/clipboard.h"

#include <initializer_list>

namespace {

// The remembered size is used when both sides are above this.
constexpr int smallestRememberedSide = 32;

using Row = EventRow<Info>;
template <auto Member> constexpr SourceOf<Info> part = partMember<Info, Member>;
constexpr SourceOf<Info> frame = partItself<Info>;
template <auto Member> constexpr ActionOf<Info> run = callMember<Info, Member>;
const NotificationId* const click = &IButton::buttonClickId;
const NotificationId* const command = &IWindow::commandId;

void closeFrame(Info& i, const INotificationEvent&) {
    i.close();
}

// clang-format off
const Row eventRows[] = {
    // source                     id                       offset     action
    {frame,                       &Info::readyId,          noCommand, run<&Info::showFileInformation>},
    {frame,                       &IFrameWindow::closeId,  noCommand, run<&Info::rememberFrame>},
    {part<&Info::openButton>,     click,                   noCommand, run<&Info::viewFile>},
    {part<&Info::folderButton>,   click,                   noCommand, run<&Info::openFolder>},
    {part<&Info::deleteButton>,   click,                   noCommand, run<&Info::deleteFile>},
    {part<&Info::exitButton>,     click,                   noCommand, closeFrame},
    {part<&Info::copyButton>,     click,                   noCommand, run<&Info::copyText>},
    {frame,                       command,                 21,        run<&Info::openFolder>},
    {frame,                       command,                 22,        run<&Info::viewFile>},
    {frame,                       command,                 24,        run<&Info::copyText>},
    {frame,                       command,                 25,        run<&Info::deleteFile>},
    {frame,                       command,                 27,        closeFrame},
};

enum class Kind { item, separator };
struct MenuRow {
    unsigned long offset;
    Kind kind;
    const char* text;
};
const MenuRow menuRows[] = {
    {21, Kind::item,      "~Open Folder \tF7"},
    {22, Kind::item,      "Open File (~View.cmd) \tF10"},
    {23, Kind::separator, nullptr},
    {24, Kind::item,      "~Copy Text \tCtrl+Ins"},
    {25, Kind::item,      "~Delete File \tDel"},
    {26, Kind::separator, nullptr},
    {27, Kind::item,      "E~xit \tEsc"},
};
// clang-format on

constexpr unsigned long submenuOffset = 19;

IToolBarButton* toolButton(unsigned long id, IToolBar* bar, const char* text,
                           unsigned long bitmap) {
    auto* button = new IToolBarButton(id, bar, bar);
    button->setBitmap(bitmap);
    button->setText(text);
    return button;
}

IStaticText* spacer(unsigned long id, IToolBar* bar) {
    auto* gap = new IStaticText(id, bar, bar);
    gap->setText("   ");
    return gap;
}

} // namespace

Info::Info(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
           const IFrameWindow::Style& style, const char* title, const InfoRequest& request)
    : IPart(id, parent, owner, rect, style, title), fileName_(request.fileName),
      place_(request.place) {
    menuBar = std::make_unique<IMenuBar>(this);
    menuBar->addSubmenu(id + submenuOffset, "~File Information");
    for (const MenuRow& row : menuRows) {
        if (row.kind == Kind::item) {
            menuBar->addText(id + row.offset, row.text, id + submenuOffset);
        } else {
            menuBar->addSeparator(id + row.offset, id + submenuOffset);
        }
    }
    accelerator = std::make_unique<IAccelerator>(id, this);
    canvas = new IMultiCellCanvas(IWindow::clientId, this, this);
    fileNameText = new IStaticText(id + 1, canvas, canvas);
    typeText = new IStaticText(id + 2, canvas, canvas);
    accessedText = new IStaticText(id + 3, canvas, canvas);
    writtenText = new IStaticText(id + 4, canvas, canvas);
    usedByText = new IStaticText(id + 5, canvas, canvas);
    reference1Text = new IStaticText(id + 6, canvas, canvas);
    reference2Text = new IStaticText(id + 7, canvas, canvas);
    createdText = new IStaticText(id + 8, canvas, canvas);
    fileNameText->setForegroundColor(IColor::black);

    toolBar = new IToolBar(id + 9, this, IToolBar::belowClient, false);
    folderButton = toolButton(id + 10, toolBar, "Folder", resid::folderBitmap);
    openButton = toolButton(id + 11, toolBar, "Open", resid::openBitmap);
    openButton->setMinimumSize({63, 37});
    toolBarSpacer1 = spacer(id + 12, toolBar);
    exitButton = toolButton(id + 13, toolBar, "Exit", resid::abortBitmap);
    toolBarSpacer2 = spacer(id + 14, toolBar);
    copyButton = toolButton(id + 15, toolBar, "Copy", resid::copyBitmap);
    toolBarSpacer3 = spacer(id + 16, toolBar);
    toolBarSpacer3->setMinimumSize({23, 21});
    deleteButton = toolButton(id + 17, toolBar, "Delete", resid::deleteBitmap);
    deleteButton->setMinimumSize({63, 37});
    for (IWindow* control : std::initializer_list<IWindow*>{
             folderButton, openButton, toolBarSpacer1, exitButton, toolBarSpacer2, copyButton,
             toolBarSpacer3, deleteButton}) {
        toolBar->addAsLast(control, control == folderButton);
    }

    // Rows 2 to 9 hold the lines, columns 2 to 9 their width; row 1 and
    // column 1 are the margin.
    const std::array<IStaticText*, 8> shown = lines();
    for (unsigned long row = 0; row < shown.size(); ++row) {
        canvas->addToCell(shown[row], 2, row + 2, 8, 1);
    }
    for (unsigned long column = 2; column <= 9; ++column) {
        canvas->setColumnWidth(column, IMultiCellCanvas::defaultCellWidth, column <= 8);
    }
    for (unsigned long row = 2; row <= 11; ++row) {
        canvas->setRowHeight(row, IMultiCellCanvas::defaultCellHeight, row <= 9);
    }

    connections.addEvents(eventRows, id);
    setFocus();
    setClient(canvas);
}

Info::~Info() {
    // The menu bar and the accelerator keys serve the windows: they go first.
    tearDown(menuBar, accelerator);
}

std::string Info::defaultTitle() {
    return "Information";
}

IFrameWindow::Style Info::defaultStyle() {
    return IFrameWindow::defaultStyle() & ~(hideButton | minimizeButton);
}

IRectangle Info::defaultFramingSpec() {
    return IRectangle(14, IWindow::desktopWindow()->size().height - 377, 552, 301);
}

void Info::showFileInformation() {
    moveToRememberedPlace(*this, place_.position);
    if (place_.size.width > smallestRememberedSide && place_.size.height > smallestRememberedSide) {
        sizeTo(place_.size);
    }
    const FileInformation info = describeFile(fileName_);
    const std::array<IStaticText*, 8> shown = lines();
    for (size_t i = 0; i < shown.size(); ++i) {
        // The colour goes first, as the text appears in it.
        if (info.lines[i].foreground) {
            shown[i]->setForegroundColor(*info.lines[i].foreground);
        }
        shown[i]->setText(info.lines[i].text);
    }
}

void Info::rememberFrame() {
    place_.position = position();
    place_.size = size();
}

void Info::copyText() {
    std::string text;
    for (IStaticText* line : lines()) {
        if (line != fileNameText) {
            text += '\n';
        }
        text += line->text();
    }
    IClipboard clipboard(this);
    clipboard.open();
    clipboard.setText(text);
    clipboard.close();
}

void Info::forward(unsigned long command) {
    // The main window's own command, as its menu would raise it: it acts on
    // its selected entry, which is the one described here (this window is
    // modal, so the selection has not changed).
    if (IWindow* main = mainWindow()) {
        main->raiseCommand(command, CommandSource::menu);
    }
}

void Info::openFolder() {
    forward(mainOpenFolderCommand);
}

void Info::viewFile() {
    forward(mainViewFileCommand);
}

void Info::deleteFile() {
    forward(mainDeleteFileCommand);
}
