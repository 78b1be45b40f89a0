// The notebook's windows: the frame, the twelve pages with their controls,
// texts, ranges, colours and fonts, the list pages' pop-up menus, the four
// buttons and the file dialog. Nothing here reads a setting; the controls get
// the user's values once the part is ready.
//
// The pages are laid out in grids that keep each page's arrangement and take
// the room their texts need at the desktop's font, so nothing is cut when
// the font is larger than the one the pages were drawn for.
#include "settings/settings.h"

#include "platform/drive_map.h"
#include "uicl/button.h"
#include "uicl/canvas.h"
#include "uicl/entry_field.h"
#include "uicl/file_dialog.h"
#include "uicl/grid_layout.h"
#include "uicl/group_box.h"
#include "uicl/menu.h"
#include "uicl/multi_line_edit.h"
#include "uicl/notebook.h"
#include "uicl/popup_menu_handler.h"
#include "uicl/slider.h"
#include "uicl/spin_button.h"
#include "uicl/static_text.h"

#include <algorithm>
#include <vector>

namespace {

using Align = IGridLayout::Align;

const IFont monospaced = IFont("System Monospaced", 10).setFixed();
const IFont proportional = IFont("System Proportional", 10);

const std::vector<std::string> monthTexts{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The list pages: page number, heading text, heading colour, pop-up items.
struct ListPageSpec {
    unsigned long headingId;
    const char* heading;
    IColor::Color colour;
    unsigned long menuId;
    const char* exampleItem;
};

// clang-format off
const ListPageSpec listPages[] = {
    // heading id  heading text                                              colour            menu id  first item
    {15164, "File Masks To Include In Scan.  (RightClick=Menu)",           IColor::darkGreen, 15259, "Insert Example Masks"},
    {15184, "File Masks To Exclude.  (RightClick=Menu)",                   IColor::red,       15266, "Insert Example Exclude List"},
    {15187, "List Of Directories To Include. (RightClick=Menu)",           IColor::darkGreen, 15273, "Insert Example Include Directories"},
    {15190, "List Of Directories To Exclude. (RightClick=Menu)",           IColor::red,       15280, "Insert Example Exclude Directories"},
};

// The edit commands after each menu's first item, at menu id + 2 to + 6.
const char* const editItems[] = {"Cu~t", "Cl~ear", "~Copy", "~Paste", "Select ~All"};
// clang-format on

// The line of mapped drives under the drive boxes: which letter is which
// host folder.
std::string driveMapLine() {
    std::string line;
    for (const DriveMapping& m : driveMap().mappings()) {
        if (m.letter < 'C' || m.letter > 'Z') {
            continue;
        }
        if (!line.empty()) {
            line += "    ";
        }
        line += std::string(1, m.letter) + ": " + m.hostRoot;
    }
    return line.empty() ? std::string("No drives are mapped.") : "Mapped: " + line;
}

} // namespace

Settings::Settings(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                   const IFrameWindow::Style& style, const char* title)
    : IPart(id, parent, owner, rect, style, title) {
    clientCanvas = new ICanvas(IWindow::clientId, this, this);
    notebook = new INotebook(sub(15133), clientCanvas, clientCanvas);

    buildDrivesPage();
    buildListPage(0);
    buildAttributesPage();
    buildListPage(1);
    buildListPage(2);
    buildListPage(3);
    buildZipPage();
    buildComparePage();
    buildRangesPage();
    buildGroupsPage();
    buildStopPage();
    buildOperationPage();

    okSaveButton = new IPushButton(sub(15255), clientCanvas, clientCanvas);
    applyButton = new IPushButton(sub(15256), clientCanvas, clientCanvas);
    cancelButton = new IPushButton(sub(15257), clientCanvas, clientCanvas);
    helpButton = new IPushButton(sub(15258), clientCanvas, clientCanvas);
    unzipFileDialog = std::make_unique<IVBFileDialog>(this);
    createConnections();

    clientCanvas->setBackgroundColor(IColor::paleGray);
    notebook->setMajorTabColors(IColor::blue, IColor::yellow);
    notebook->setMajorTabSize({95, 32});
    notebook->showAllTabs();

    okSaveButton->setText(" ~OK Save ");
    okSaveButton->setDefault();
    applyButton->setText(" ~Apply ");
    cancelButton->setText(" ~Cancel ");
    helpButton->setText(" ~Help ");
    layOutClient();
    setTabOrderOfTheTables();
    setFocus();
    setClient(clientCanvas);
    unzipFileDialog->setOKButtonText("OK");
    unzipFileDialog->setTitle("Browse For UNZIP");
    notebook->turnToPage(1);
    fitToContent(rect);
}

unsigned long Settings::sub(unsigned long tableId) const {
    return id() - windowId + tableId;
}

std::string Settings::defaultTitle() {
    return "Twinsift Settings";
}

IFrameWindow::Style Settings::defaultStyle() {
    return (IFrameWindow::defaultStyle() & ~(minimizeButton | maximizeButton | sizingBorder)) |
           dialogBorder | autoIcon | systemMenu;
}

IRectangle Settings::defaultFramingSpec() {
    const int height = IWindow::desktopWindow()->size().height;
    return IRectangle::fromCorners({70, height - 440}, {70 + 525, height - 440 + 415});
}

void Settings::buildDrivesPage() {
    drivesCanvas = new ICanvas(sub(15134), notebook, notebook);
    for (int n = 0; n < driveCount; ++n) {
        driveBoxes[std::size_t(n)] = new ICheckBox(sub(15135 + n), drivesCanvas, drivesCanvas);
    }
    clearDrivesButton = new IPushButton(sub(15159), drivesCanvas, drivesCanvas);
    drivesHeading = new IStaticText(sub(15160), drivesCanvas, drivesCanvas);
    allDrivesButton = new IPushButton(sub(15161), drivesCanvas, drivesCanvas);
    crossHitsBox = new ICheckBox(sub(15162), drivesCanvas, drivesCanvas);
    driveMapText = new IStaticText(sub(15287), drivesCanvas, drivesCanvas);
    drivesPage = std::make_unique<IVBNotebookPage>(notebook, drivesCanvas);
    drivesPage->setTabText("Drives");

    for (int n = 0; n < driveCount; ++n) {
        driveBoxes[std::size_t(n)]->setText(std::string(1, char('C' + n)) + ":");
    }
    driveBoxes[0]->select();
    clearDrivesButton->setText("Clear");
    drivesHeading->setText("Disk Drives To Include In Scan");
    drivesHeading->setForegroundColor(IColor::darkGreen);
    drivesHeading->setAlignment(IStaticText::Alignment::centered);
    allDrivesButton->setText("All");
    crossHitsBox->setText("~Only Show Cross Drive Hits");
    driveMapText->setText(driveMapLine());
    driveMapText->setWordWrap();
    driveMapText->setAlignment(IStaticText::Alignment::topLeft);
    removeFromTabOrder(clearDrivesButton);
    removeFromTabOrder(allDrivesButton);

    IGridLayout grid(drivesCanvas);
    grid.add(drivesHeading, 0, 0, 1, 5);
    for (int n = 0; n < driveCount; ++n) {
        grid.add(driveBoxes[std::size_t(n)], 1 + n / 5, n % 5);
    }
    grid.add(driveMapText, 6, 0, 1, 5);
    grid.stretchRow(7);
    grid.add(allDrivesButton, 8, 0, 1, 1, Align::left);
    grid.add(crossHitsBox, 8, 1, 1, 3);
    grid.add(clearDrivesButton, 8, 4, 1, 1, Align::right);
    for (int column = 0; column < 5; ++column) {
        grid.stretchColumn(column);
    }
}

void Settings::buildListPage(int which) {
    const ListPageSpec& spec = listPages[which];
    ICanvas* canvas = new ICanvas(sub(spec.headingId - 1), notebook, notebook);
    auto* heading = new IStaticText(sub(spec.headingId), canvas, canvas);
    auto* edit = new IMultiLineEdit(sub(spec.headingId + 1), canvas, canvas);
    auto menu = std::make_unique<IPopUpMenu>(sub(spec.menuId), edit);
    menu->addText(sub(spec.menuId + 1), spec.exampleItem);
    for (unsigned long n = 0; n < std::size(editItems); ++n) {
        menu->addText(sub(spec.menuId + 2 + n), editItems[n]);
    }
    auto page = std::make_unique<IVBNotebookPage>(notebook, canvas);
    static const char* const tabs[] = {"Filemasks", "Ex-Files", "Inc-Dirs", "Ex-Dirs"};
    page->setTabText(tabs[which]);

    heading->setText(spec.heading);
    heading->setForegroundColor(spec.colour);
    heading->setAlignment(IStaticText::Alignment::centered);
    if (which == 1) {
        heading->setFont(proportional);
    }
    auto handler = std::make_unique<IVBPopupMenuHandler>(menu.get());
    handler->handleEventsFor(edit);
    edit->setLimit(32768);
    edit->setForegroundColor(IColor::darkGreen);

    IGridLayout grid(canvas);
    grid.add(heading, 0, 0);
    grid.add(edit, 1, 0);
    grid.stretchRow(1);

    switch (which) {
    case 0:
        fileMasksCanvas = canvas, fileMaskHeading = heading, fileMaskEdit = edit;
        fileMaskPopup = std::move(menu), fileMaskPopupHandler = std::move(handler);
        fileMasksPage = std::move(page);
        break;
    case 1:
        exFilesCanvas = canvas, exFileHeading = heading, exFileEdit = edit;
        exFilePopup = std::move(menu), exFilePopupHandler = std::move(handler);
        exFilesPage = std::move(page);
        break;
    case 2:
        incDirsCanvas = canvas, incDirHeading = heading, incDirEdit = edit;
        incDirPopup = std::move(menu), incDirPopupHandler = std::move(handler);
        incDirsPage = std::move(page);
        break;
    default:
        exDirsCanvas = canvas, exDirHeading = heading, exDirEdit = edit;
        exDirPopup = std::move(menu), exDirPopupHandler = std::move(handler);
        exDirsPage = std::move(page);
        break;
    }
}

void Settings::buildAttributesPage() {
    attributesCanvas = new ICanvas(sub(15166), notebook, notebook);
    struct Row {
        IGroupBox*& group;
        IRadioButton*& dontCare;
        IRadioButton*& set;
        IRadioButton*& clear;
        const char* text;
    };
    // clang-format off
    Row rows[] = {
        {readOnlyGroup, readOnlyDontCareRadio, readOnlySetRadio, readOnlyClearRadio, "Read-Only"},
        {archiveGroup,  archiveDontCareRadio,  archiveSetRadio,  archiveClearRadio,  "Archive"},
        {systemGroup,   systemDontCareRadio,   systemSetRadio,   systemClearRadio,   "System"},
        {hiddenGroup,   hiddenDontCareRadio,   hiddenSetRadio,   hiddenClearRadio,   "Hidden"},
    };
    // clang-format on
    unsigned long next = 15167;
    for (Row& row : rows) {
        row.group = new IGroupBox(sub(next++), attributesCanvas, attributesCanvas);
        row.dontCare = new IRadioButton(sub(next++), attributesCanvas, attributesCanvas);
        row.set = new IRadioButton(sub(next++), attributesCanvas, attributesCanvas);
        row.clear = new IRadioButton(sub(next++), attributesCanvas, attributesCanvas);
    }
    attributesPage = std::make_unique<IVBNotebookPage>(notebook, attributesCanvas);
    attributesPage->setTabText("Attributes");

    IGridLayout grid(attributesCanvas);
    int line = 0;
    for (Row& row : rows) {
        row.group->setText(row.text);
        row.dontCare->setText("Don't care");
        row.dontCare->setGroup();
        row.set->setText("Set");
        row.clear->setText("Clear");
        IGridLayout box(row.group);
        box.add(row.dontCare, 0, 0);
        box.add(row.set, 0, 1);
        box.add(row.clear, 0, 2);
        for (int column = 0; column < 3; ++column) {
            box.stretchColumn(column);
        }
        grid.add(row.group, line++, 0);
    }
    grid.stretchColumn(1);
    grid.minimumColumnWidth(0, 360);
}

void Settings::buildZipPage() {
    zipCanvas = new ICanvas(sub(15192), notebook, notebook);
    lookInZipBox = new ICheckBox(sub(15193), zipCanvas, zipCanvas);
    unzipLabel = new IStaticText(sub(15194), zipCanvas, zipCanvas);
    unzipPathField = new IEntryField(sub(15195), zipCanvas, zipCanvas);
    zipLabel = new IStaticText(sub(15196), zipCanvas, zipCanvas);
    zipPathField = new IEntryField(sub(15197), zipCanvas, zipCanvas);
    zipNote = new IStaticText(sub(15198), zipCanvas, zipCanvas);
    browseButton = new IPushButton(sub(15199), zipCanvas, zipCanvas);
    zipPage = std::make_unique<IVBNotebookPage>(notebook, zipCanvas);
    zipPage->setTabText("Zip");

    lookInZipBox->setText("~Look Inside .ZIP Files");
    lookInZipBox->setFont(monospaced);
    unzipLabel->setText("Full path to UNZIP.EXE (Native OS/2 version)");
    unzipLabel->setFont(monospaced);
    zipLabel->setText("Full path to ZIP.EXE (Native OS/2 version) ");
    zipLabel->setFont(monospaced);
    zipNote->setText("See Help For Details On Using ZIP and UNZIP");
    zipNote->setForegroundColor(IColor::red);
    zipNote->setAlignment(IStaticText::Alignment::topLeft);
    zipNote->setWordWrap();
    browseButton->setText("Browse");
    removeFromTabOrder(browseButton);

    IGridLayout grid(zipCanvas);
    grid.add(lookInZipBox, 0, 0, 1, 3);
    grid.add(unzipLabel, 1, 0, 1, 3);
    grid.add(unzipPathField, 2, 0, 1, 3);
    grid.add(zipLabel, 3, 0, 1, 3);
    grid.add(zipPathField, 4, 0, 1, 3);
    grid.stretchRow(5);
    grid.add(browseButton, 6, 0, 1, 1, Align::left);
    grid.add(zipNote, 6, 2);
    grid.stretchColumn(1);
    grid.stretchColumn(2, 2);
}

void Settings::buildComparePage() {
    compareCanvas = new ICanvas(sub(15200), notebook, notebook);
    compareOutline = new IOutlineBox(sub(15201), compareCanvas, compareCanvas);
    compareByGroup = new IGroupBox(sub(15202), compareCanvas, compareCanvas);
    sameDateBox = new ICheckBox(sub(15203), compareCanvas, compareCanvas);
    sameSizeBox = new ICheckBox(sub(15204), compareCanvas, compareCanvas);
    showCrcBox = new ICheckBox(sub(15205), compareCanvas, compareCanvas);
    sameCrcBox = new ICheckBox(sub(15206), compareCanvas, compareCanvas);
    sameNameBox = new ICheckBox(sub(15207), compareCanvas, compareCanvas);
    compareDefaultButton = new IPushButton(sub(15208), compareCanvas, compareCanvas);
    fileDateGroup = new IGroupBox(sub(15209), compareCanvas, compareCanvas);
    creationRadio = new IRadioButton(sub(15210), compareCanvas, compareCanvas);
    lastWrittenRadio = new IRadioButton(sub(15211), compareCanvas, compareCanvas);
    accessRadio = new IRadioButton(sub(15212), compareCanvas, compareCanvas);
    comparePage = std::make_unique<IVBNotebookPage>(notebook, compareCanvas);
    comparePage->setTabText("Compare");

    compareByGroup->setText("Compare By");
    sameDateBox->setText("Same ~Time/Date");
    sameSizeBox->setText("Same ~Size");
    showCrcBox->setText("~Display CRC-32 On Final Pass");
    sameCrcBox->setText("Same ~CRC-32");
    sameNameBox->setText("Same ~Name");
    compareDefaultButton->setText("~Default");
    fileDateGroup->setText("HPFS File Time/Date");
    creationRadio->setText("Cr~eation");
    creationRadio->setGroup();
    lastWrittenRadio->setText("~Last Written (FAT)");
    accessRadio->setText("~Access");

    IGridLayout by(compareByGroup);
    by.add(sameNameBox, 0, 0);
    by.add(sameCrcBox, 0, 1);
    by.add(sameDateBox, 1, 0);
    by.add(sameSizeBox, 1, 1);
    IGridLayout outline(compareOutline);
    outline.add(compareByGroup, 0, 0);
    outline.add(showCrcBox, 1, 0);
    IGridLayout dates(fileDateGroup);
    dates.add(lastWrittenRadio, 0, 0);
    dates.add(accessRadio, 0, 1);
    dates.add(creationRadio, 1, 0);
    IGridLayout grid(compareCanvas);
    grid.add(compareOutline, 0, 0, 1, 2);
    grid.stretchRow(1);
    grid.add(fileDateGroup, 2, 0);
    grid.add(compareDefaultButton, 2, 1, 1, 1, Align::centre);
    grid.stretchColumn(0, 3);
    grid.stretchColumn(1, 1);
}

void Settings::buildRangesPage() {
    rangesCanvas = new ICanvas(sub(15213), notebook, notebook);
    datesGroup = new IGroupBox(sub(15214), rangesCanvas, rangesCanvas);
    sizesGroup = new IGroupBox(sub(15215), rangesCanvas, rangesCanvas);
    minMonthSpin = new ITextSpinButton(sub(15216), rangesCanvas, rangesCanvas);
    minDaySpin = new INumericSpinButton(sub(15217), rangesCanvas, rangesCanvas);
    minYearSpin = new INumericSpinButton(sub(15218), rangesCanvas, rangesCanvas);
    maxMonthSpin = new ITextSpinButton(sub(15219), rangesCanvas, rangesCanvas);
    maxDaySpin = new INumericSpinButton(sub(15220), rangesCanvas, rangesCanvas);
    maxYearSpin = new INumericSpinButton(sub(15221), rangesCanvas, rangesCanvas);
    allDatesButton = new IPushButton(sub(15222), rangesCanvas, rangesCanvas);
    minSizeSpin = new INumericSpinButton(sub(15223), rangesCanvas, rangesCanvas);
    maxSizeSpin = new INumericSpinButton(sub(15224), rangesCanvas, rangesCanvas);
    allSizesButton = new IPushButton(sub(15225), rangesCanvas, rangesCanvas);
    minSizeLabel = new IStaticText(sub(15226), rangesCanvas, rangesCanvas);
    maxSizeLabel = new IStaticText(sub(15227), rangesCanvas, rangesCanvas);
    minDateLabel = new IStaticText(sub(15228), rangesCanvas, rangesCanvas);
    maxDateLabel = new IStaticText(sub(15229), rangesCanvas, rangesCanvas);
    rangesPage = std::make_unique<IVBNotebookPage>(notebook, rangesCanvas);
    rangesPage->setTabText("Ranges");

    datesGroup->setText("Dates");
    sizesGroup->setText("File Sizes");
    for (ITextSpinButton* month : {minMonthSpin, maxMonthSpin}) {
        month->setItems(monthTexts);
        month->setReadOnly();
        month->setLimit(3);
        month->spinTo(0);
    }
    for (INumericSpinButton* day : {minDaySpin, maxDaySpin}) {
        day->setReadOnly();
        day->setFastSpin();
        day->setLimit(2);
        day->setRange(1, 31);
        day->spinTo(1);
    }
    for (INumericSpinButton* year : {minYearSpin, maxYearSpin}) {
        year->setReadOnly();
        year->setFastSpin();
        year->setLimit(4);
        year->setRange(1970, 2999);
    }
    minYearSpin->spinTo(1970);
    maxYearSpin->spinTo(2999);
    allDatesButton->setText("All ~Dates ");
    for (INumericSpinButton* size : {minSizeSpin, maxSizeSpin}) {
        size->setLimit(12);
        size->setRange(0, 999999999);
    }
    allSizesButton->setText("All ~Sizes ");
    minSizeLabel->setText("Minimum Size");
    maxSizeLabel->setText("Maximum Size");
    minDateLabel->setText("Minimum Date");
    maxDateLabel->setText("Maximum Date");

    IGridLayout dates(datesGroup);
    dates.add(minDateLabel, 0, 0, 1, 3);
    dates.add(minMonthSpin, 1, 0);
    dates.add(minDaySpin, 1, 1);
    dates.add(minYearSpin, 1, 2);
    dates.add(maxDateLabel, 2, 0, 1, 3);
    dates.add(maxMonthSpin, 3, 0);
    dates.add(maxDaySpin, 3, 1);
    dates.add(maxYearSpin, 3, 2);
    dates.stretchRow(4);
    dates.add(allDatesButton, 5, 0, 1, 2, Align::left);
    dates.minimumColumnWidth(0, 65);
    dates.minimumColumnWidth(1, 55);
    dates.minimumColumnWidth(2, 80);
    IGridLayout sizes(sizesGroup);
    sizes.add(minSizeLabel, 0, 0);
    sizes.add(minSizeSpin, 1, 0);
    sizes.add(maxSizeLabel, 2, 0);
    sizes.add(maxSizeSpin, 3, 0);
    sizes.stretchRow(4);
    sizes.add(allSizesButton, 5, 0, 1, 1, Align::left);
    IGridLayout grid(rangesCanvas);
    grid.add(datesGroup, 0, 0);
    grid.add(sizesGroup, 0, 1);
    grid.stretchRow(1);
    grid.stretchColumn(0, 3);
    grid.stretchColumn(1, 2);
}

void Settings::buildGroupsPage() {
    groupsCanvas = new ICanvas(sub(15230), notebook, notebook);
    groupSizeGroup = new IGroupBox(sub(15231), groupsCanvas, groupsCanvas);
    minDupsLabel = new IStaticText(sub(15232), groupsCanvas, groupsCanvas);
    minDupsSpin = new INumericSpinButton(sub(15233), groupsCanvas, groupsCanvas);
    maxDupsLabel = new IStaticText(sub(15234), groupsCanvas, groupsCanvas);
    maxDupsSpin = new INumericSpinButton(sub(15235), groupsCanvas, groupsCanvas);
    groupsDefaultButton = new IPushButton(sub(15236), groupsCanvas, groupsCanvas);
    groupsPage = std::make_unique<IVBNotebookPage>(notebook, groupsCanvas);
    groupsPage->setTabText("Groups");

    groupSizeGroup->setText("Group Size To Show");
    minDupsLabel->setText("Minimum");
    maxDupsLabel->setText("Maximum");
    for (INumericSpinButton* spin : {minDupsSpin, maxDupsSpin}) {
        spin->setLimit(7);
        spin->setRange(2, 10000);
    }
    minDupsSpin->spinTo(2);
    groupsDefaultButton->setText("~Default");

    IGridLayout box(groupSizeGroup);
    box.add(minDupsLabel, 0, 0);
    box.add(minDupsSpin, 1, 0);
    box.add(maxDupsLabel, 2, 0);
    box.add(maxDupsSpin, 3, 0);
    box.minimumColumnWidth(0, 130);
    IGridLayout grid(groupsCanvas);
    grid.stretchColumn(0);
    grid.add(groupSizeGroup, 0, 1);
    grid.stretchColumn(2);
    grid.stretchRow(1);
    grid.add(groupsDefaultButton, 2, 1, 1, 1, Align::centre);
}

void Settings::buildStopPage() {
    stopCanvas = new ICanvas(sub(15237), notebook, notebook);
    stopCountGroup = new IGroupBox(sub(15238), stopCanvas, stopCanvas);
    stopCountSpin = new INumericSpinButton(sub(15239), stopCanvas, stopCanvas);
    beepOnStopGroup = new IGroupBox(sub(15240), stopCanvas, stopCanvas);
    beepOnStopBox = new ICheckBox(sub(15241), stopCanvas, stopCanvas);
    stopMaximumButton = new IPushButton(sub(15242), stopCanvas, stopCanvas);
    stopPage = std::make_unique<IVBNotebookPage>(notebook, stopCanvas);
    stopPage->setTabText("Stop");

    stopCountGroup->setText("Stop after 'N' Duplicates found (1-10000)");
    stopCountSpin->setLimit(7);
    stopCountSpin->setRange(1, 10000);
    stopCountSpin->spinTo(1);
    beepOnStopGroup->setText("Beep On Stop");
    beepOnStopBox->setText("~Beep On Stop");
    stopMaximumButton->setText("Maximum");
    removeFromTabOrder(stopMaximumButton);

    IGridLayout count(stopCountGroup);
    count.add(stopCountSpin, 0, 0);
    count.add(stopMaximumButton, 0, 1);
    count.minimumColumnWidth(0, 109);
    count.stretchColumn(2);
    IGridLayout beep(beepOnStopGroup);
    beep.add(beepOnStopBox, 0, 0);
    IGridLayout grid(stopCanvas);
    grid.add(stopCountGroup, 0, 0);
    grid.add(beepOnStopGroup, 1, 0);
    grid.stretchRow(2);
    grid.stretchColumn(1);
    grid.minimumColumnWidth(0, 380);
}

void Settings::buildOperationPage() {
    operationCanvas = new ICanvas(sub(15243), notebook, notebook);
    doubleClickGroup = new IGroupBox(sub(15244), operationCanvas, operationCanvas);
    doubleClickSpin = new ITextSpinButton(sub(15245), operationCanvas, operationCanvas);
    deleteGroup = new IGroupBox(sub(15246), operationCanvas, operationCanvas);
    entryDeleteSpin = new ITextSpinButton(sub(15247), operationCanvas, operationCanvas);
    confirmDeleteBox = new ICheckBox(sub(15248), operationCanvas, operationCanvas);
    errorGroup = new IGroupBox(sub(15249), operationCanvas, operationCanvas);
    errorBeepBox = new ICheckBox(sub(15250), operationCanvas, operationCanvas);
    windowPriorityGroup = new IGroupBox(sub(15251), operationCanvas, operationCanvas);
    windowPrioritySlider = new ISlider(sub(15252), operationCanvas, operationCanvas, 4);
    iconPriorityGroup = new IGroupBox(sub(15253), operationCanvas, operationCanvas);
    iconPrioritySlider = new ISlider(sub(15254), operationCanvas, operationCanvas, 4);
    operationPage = std::make_unique<IVBNotebookPage>(notebook, operationCanvas);
    operationPage->setTabText("Operation");

    doubleClickGroup->setText("Double Click On Entry");
    doubleClickSpin->setItems({"Information Dialog", "Toggle Tag", "Delete File", "Open File",
                               "User.Cmd", "Open Folder"});
    doubleClickSpin->setReadOnly();
    doubleClickSpin->spinTo(0);
    deleteGroup->setText("Delete File");
    entryDeleteSpin->setItems({"Mark Entry With \"D\"", "Remove Deleted Entry"});
    entryDeleteSpin->setReadOnly();
    entryDeleteSpin->spinTo(0);
    confirmDeleteBox->setText("~Prompt/Confirm Delete");
    errorGroup->setText("Error");
    errorBeepBox->setText("~Beep");
    windowPriorityGroup->setText("Window Priority");
    iconPriorityGroup->setText("Icon Priority");
    for (ISlider* slider : {windowPrioritySlider, iconPrioritySlider}) {
        slider->moveArmToTick(0);
        slider->setForegroundColor(IColor::darkRed);
    }

    IGridLayout doubleClick(doubleClickGroup);
    doubleClick.add(doubleClickSpin, 0, 0);
    doubleClick.minimumColumnWidth(0, 225);
    IGridLayout remove(deleteGroup);
    remove.add(entryDeleteSpin, 0, 0);
    remove.add(confirmDeleteBox, 1, 0);
    remove.stretchRow(2);
    IGridLayout error(errorGroup);
    error.add(errorBeepBox, 0, 0);
    IGridLayout window(windowPriorityGroup);
    window.add(windowPrioritySlider, 0, 0);
    window.minimumColumnWidth(0, 130);
    IGridLayout icon(iconPriorityGroup);
    icon.add(iconPrioritySlider, 0, 0);
    icon.minimumColumnWidth(0, 130);
    IGridLayout grid(operationCanvas);
    grid.add(doubleClickGroup, 0, 0);
    grid.add(errorGroup, 0, 1);
    grid.add(deleteGroup, 1, 0, 2, 1);
    grid.add(windowPriorityGroup, 1, 1);
    grid.add(iconPriorityGroup, 2, 1);
    grid.stretchRow(3);
    grid.stretchColumn(0, 3);
    grid.stretchColumn(1, 2);
}

void Settings::setTabOrderOfTheTables() {
    // The grids put windows in their boxes in an order of their own; the Tab
    // key follows the tables: page by page, then the four buttons.
    std::vector<IWindow*> order(driveBoxes.begin(), driveBoxes.end());
    const std::vector<IWindow*> rest{
        crossHitsBox,
        fileMaskEdit,
        readOnlyDontCareRadio,
        readOnlySetRadio,
        readOnlyClearRadio,
        archiveDontCareRadio,
        archiveSetRadio,
        archiveClearRadio,
        systemDontCareRadio,
        systemSetRadio,
        systemClearRadio,
        hiddenDontCareRadio,
        hiddenSetRadio,
        hiddenClearRadio,
        exFileEdit,
        incDirEdit,
        exDirEdit,
        lookInZipBox,
        unzipPathField,
        zipPathField,
        sameDateBox,
        sameSizeBox,
        showCrcBox,
        sameCrcBox,
        sameNameBox,
        compareDefaultButton,
        creationRadio,
        lastWrittenRadio,
        accessRadio,
        minMonthSpin,
        minDaySpin,
        minYearSpin,
        maxMonthSpin,
        maxDaySpin,
        maxYearSpin,
        allDatesButton,
        minSizeSpin,
        maxSizeSpin,
        allSizesButton,
        minDupsSpin,
        maxDupsSpin,
        groupsDefaultButton,
        stopCountSpin,
        beepOnStopBox,
        doubleClickSpin,
        entryDeleteSpin,
        confirmDeleteBox,
        errorBeepBox,
        windowPrioritySlider,
        iconPrioritySlider,
        okSaveButton,
        applyButton,
        cancelButton,
        helpButton,
    };
    order.insert(order.end(), rest.begin(), rest.end());
    setTabOrder(order);
}

void Settings::layOutClient() {
    IGridLayout grid(clientCanvas);
    grid.add(notebook, 0, 0, 1, 9);
    grid.stretchRow(0);
    // The buttons spread along the lower edge as on the drawn window.
    grid.stretchColumn(0);
    grid.add(okSaveButton, 1, 1);
    grid.stretchColumn(2);
    grid.add(applyButton, 1, 3);
    grid.stretchColumn(4);
    grid.add(cancelButton, 1, 5);
    grid.stretchColumn(6);
    grid.add(helpButton, 1, 7);
    grid.stretchColumn(8);
}

void Settings::fitToContent(const IRectangle& wanted) {
    // The frame has no sizing border: when the pages need more room than the
    // drawn size at this font, the frame takes it, growing downward from the
    // top edge it was asked for (and never above the desktop's top).
    moveSizeTo(wanted);
    const ISize got = size();
    if (got.height <= wanted.height()) {
        return;
    }
    const int desktopHeight = IWindow::desktopWindow()->size().height;
    const int top = std::min(wanted.top(), desktopHeight);
    moveTo({wanted.left(), std::max(0, top - got.height)});
}
