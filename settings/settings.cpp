// The notebook's windows: the frame, the twelve pages with their controls,
// texts, ranges, colours and fonts, the list pages' pop-up menus, the four
// buttons and the file dialog. Nothing here reads a setting; the controls get
// the user's values once the part is ready.
//
// Each page is a table of its controls in the order they are made; the
// pages are laid out in grids that keep each page's arrangement and take the
// room their texts need at the desktop's font, so nothing is cut when the
// font is larger than the one the pages were drawn for.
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
#include <type_traits>
#include <vector>

namespace {

using Align = IGridLayout::Align;
using Id = NotebookId;

const IFont monospaced = IFont("System Monospaced", 10).setFixed();
const IFont proportional = IFont("System Proportional", 10);

const std::vector<std::string> monthTexts{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// One of the four list pages: its tab, its windows and its pop-up menu, the
// heading's look and the first item of the menu, which inserts the page's
// examples; and the member that holds its windows.
struct ListPageSpec {
    const char* tab;
    NotebookId canvas;
    NotebookId heading;
    NotebookId edit;
    NotebookId menu;
    const char* headingText;
    IColor::Color headingColour;
    const IFont* headingFont; // nullptr: the default font
    const char* exampleItem;
    ListPage Settings::*windows;
};

namespace {

// In page order.
// clang-format off
const ListPageSpec listPages[] = {
    // tab          canvas               heading               edit               menu                heading text                                             colour             font           first menu item                       windows
    {"Filemasks",  Id::fileMasksCanvas, Id::fileMaskHeading,  Id::fileMaskEdit,  Id::fileMaskPopup,  "File Masks To Include In Scan.  (RightClick=Menu)",    IColor::darkGreen, nullptr,       "Insert Example Masks",               &Settings::fileMaskList},
    {"Ex-Files",   Id::exFilesCanvas,   Id::exFileHeading,    Id::exFileEdit,    Id::exFilePopup,    "File Masks To Exclude.  (RightClick=Menu)",            IColor::red,       &proportional, "Insert Example Exclude List",        &Settings::exFileList},
    {"Inc-Dirs",   Id::incDirsCanvas,   Id::incDirHeading,    Id::incDirEdit,    Id::incDirPopup,    "List Of Directories To Include. (RightClick=Menu)",    IColor::darkGreen, nullptr,       "Insert Example Include Directories", &Settings::incDirList},
    {"Ex-Dirs",    Id::exDirsCanvas,    Id::exDirHeading,     Id::exDirEdit,     Id::exDirPopup,     "List Of Directories To Exclude. (RightClick=Menu)",    IColor::red,       nullptr,       "Insert Example Exclude Directories", &Settings::exDirList},
};
// clang-format on

// The edit commands after each list menu's first item.
// clang-format off
const char* const editItems[] = {"Cu~t", "Cl~ear", "~Copy", "~Paste", "Select ~All"};
// clang-format on

// The line of mapped drives under the drive boxes: which letter is which
// host folder. A drive whose folder cannot be opened now is named apart: a
// scan finds nothing there.
std::string driveMapLine() {
    if (driveMap().mapNotRead()) {
        return "No drives are mapped: Drives.Map could not be read.";
    }
    std::string mapped;
    std::string unopened;
    for (const DriveMapping& m : driveMap().mappings()) {
        if (m.letter < 'C' || m.letter > 'Z') {
            continue;
        }
        std::string& line = driveMap().driveAnswers(m.letter) ? mapped : unopened;
        if (!line.empty()) {
            line += "    ";
        }
        line += std::string(1, m.letter) + ": " + m.hostRoot;
    }
    std::string text = mapped.empty() ? std::string("No drives are mapped.") : "Mapped: " + mapped;
    if (!unopened.empty()) {
        text += "\nFolder cannot be opened: " + unopened;
    }
    return text;
}

// Makes the control that the member holds, of the member's class, on the
// page's canvas, and gives it the row's text.
template <auto Member>
IWindow* made(Settings& s, unsigned long id, ICanvas* canvas, const char* text) {
    using Control = std::remove_pointer_t<std::remove_reference_t<decltype(s.*Member)>>;
    Control* control = nullptr;
    if constexpr (std::is_same_v<Control, ISlider>) {
        control = new ISlider(id, canvas, canvas, 4); // the four priority levels
    } else {
        control = new Control(id, canvas, canvas);
    }
    if constexpr (requires { control->setText(std::string()); }) {
        if (text != nullptr) {
            control->setText(text);
        }
    }
    s.*Member = control;
    return control;
}

// Texts and boxes never take the focus; every other control does.
bool takesTheFocus(IWindow* control) {
    return dynamic_cast<IStaticText*>(control) == nullptr &&
           dynamic_cast<IGroupBox*>(control) == nullptr &&
           dynamic_cast<IOutlineBox*>(control) == nullptr;
}

// The drive boxes "C:" to "Z:", from the row's id on.
IWindow* madeDriveBoxes(Settings& s, unsigned long id, ICanvas* canvas, const char*) {
    for (int n = 0; n < Settings::driveCount; ++n) {
        auto* box = new ICheckBox(id + unsigned(n), canvas, canvas);
        box->setText(std::string(1, char('C' + n)) + ":");
        s.driveBoxes[std::size_t(n)] = box;
    }
    return s.driveBoxes[0];
}

} // namespace

Settings::Settings(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
                   const IFrameWindow::Style& style, const char* title)
    : IPart(id, parent, owner, rect, style, title) {
    clientCanvas = new ICanvas(IWindow::clientId, this, this);
    notebook = new INotebook(sub(Id::notebook), clientCanvas, clientCanvas);

    buildDrivesPage();
    buildListPage(listPages[0]);
    buildAttributesPage();
    buildListPage(listPages[1]);
    buildListPage(listPages[2]);
    buildListPage(listPages[3]);
    buildZipPage();
    buildComparePage();
    buildRangesPage();
    buildGroupsPage();
    buildStopPage();
    buildOperationPage();
    buildButtons();
    unzipFileDialog = std::make_unique<IVBFileDialog>(this);
    createConnections();

    clientCanvas->setBackgroundColor(IColor::paleGray);
    notebook->setMajorTabColors(IColor::blue, IColor::yellow);
    notebook->setMajorTabSize({95, 32});
    notebook->showAllTabs();
    layOutClient();
    setTabOrderOfTheTables();
    setFocus();
    setClient(clientCanvas);
    unzipFileDialog->setOKButtonText("OK");
    unzipFileDialog->setTitle("Browse For UNZIP");
    notebook->turnToPage(1);
    fitToContent(rect);
}

unsigned long Settings::sub(NotebookId control) const {
    return controlIn(id(), control);
}

IWindow* Settings::control(NotebookId which) {
    const unsigned long wanted = sub(which);
    std::vector<IWindow*> left{this};
    while (!left.empty()) {
        IWindow* w = left.back();
        left.pop_back();
        if (w->id() == wanted && w != this) {
            return w;
        }
        left.insert(left.end(), w->children().begin(), w->children().end());
    }
    return nullptr;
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

ICanvas* Settings::makePage(NotebookId canvasId, const char* tab,
                            std::span<const PageControl> controls,
                            std::unique_ptr<IVBNotebookPage>& page) {
    auto* canvas = new ICanvas(sub(canvasId), notebook, notebook);
    makeControls(controls, canvas);
    page = std::make_unique<IVBNotebookPage>(notebook, canvas);
    page->setTabText(tab);
    return canvas;
}

void Settings::makeControls(std::span<const PageControl> controls, ICanvas* canvas) {
    for (const PageControl& c : controls) {
        const std::size_t before = canvas->children().size();
        c.make(*this, sub(c.id), canvas, c.text);
        // A row may make several controls (the drive boxes), each a child of
        // the canvas in the order made.
        const std::vector<IWindow*>& made = canvas->children();
        for (std::size_t n = before; n < made.size(); ++n) {
            if (!takesTheFocus(made[n])) {
                continue;
            }
            if (c.tab == Tab::passesOver) {
                removeFromTabOrder(made[n]);
            } else {
                tabStops.push_back(made[n]);
            }
        }
    }
}

void Settings::buildDrivesPage() {
    // clang-format off
    static const PageControl controls[] = {
        // control                  made as                               text
        {Id::driveBoxC,             madeDriveBoxes,                       nullptr},
        {Id::clearDrivesButton,     made<&Settings::clearDrivesButton>,   "Clear", Tab::passesOver},
        {Id::drivesHeading,         made<&Settings::drivesHeading>,       "Disk Drives To Include In Scan"},
        {Id::allDrivesButton,       made<&Settings::allDrivesButton>,     "All", Tab::passesOver},
        {Id::crossHitsBox,          made<&Settings::crossHitsBox>,        "~Only Show Cross Drive Hits"},
        {Id::driveMapText,          made<&Settings::driveMapText>,        nullptr},
    };
    // clang-format on
    drivesCanvas = makePage(Id::drivesCanvas, "Drives", controls, drivesPage);
    driveBoxes[0]->select();
    drivesHeading->setForegroundColor(IColor::darkGreen);
    drivesHeading->setAlignment(IStaticText::Alignment::centered);
    driveMapText->setText(driveMapLine());
    driveMapText->setWordWrap();
    driveMapText->setAlignment(IStaticText::Alignment::topLeft);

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

void Settings::buildListPage(const ListPageSpec& spec) {
    ListPage& list = this->*spec.windows;
    list.canvas = new ICanvas(sub(spec.canvas), notebook, notebook);
    list.heading = new IStaticText(sub(spec.heading), list.canvas, list.canvas);
    list.edit = new IMultiLineEdit(sub(spec.edit), list.canvas, list.canvas);
    list.popup = std::make_unique<IPopUpMenu>(sub(spec.menu), list.edit);
    list.popup->addText(sub(spec.menu) + offsetOf(ListMenuItem::insertExamples), spec.exampleItem);
    for (unsigned long n = 0; n < std::size(editItems); ++n) {
        list.popup->addText(sub(spec.menu) + offsetOf(ListMenuItem::cut) + n, editItems[n]);
    }
    list.page = std::make_unique<IVBNotebookPage>(notebook, list.canvas);
    list.page->setTabText(spec.tab);
    tabStops.push_back(list.edit); // the page's one control

    list.heading->setText(spec.headingText);
    list.heading->setForegroundColor(spec.headingColour);
    list.heading->setAlignment(IStaticText::Alignment::centered);
    if (spec.headingFont != nullptr) {
        list.heading->setFont(*spec.headingFont);
    }
    list.popupHandler = std::make_unique<IVBPopupMenuHandler>(list.popup.get());
    list.popupHandler->handleEventsFor(list.edit);
    list.edit->setLimit(32768);
    list.edit->setForegroundColor(IColor::darkGreen);

    IGridLayout grid(list.canvas);
    grid.add(list.heading, 0, 0);
    grid.add(list.edit, 1, 0);
    grid.stretchRow(1);
}

void Settings::buildAttributesPage() {
    // clang-format off
    static const PageControl controls[] = {
        // control                      made as                                   text
        {Id::readOnlyGroup,             made<&Settings::readOnlyGroup>,           "Read-Only"},
        {Id::readOnlyDontCareRadio,     made<&Settings::readOnlyDontCareRadio>,   "Don't care"},
        {Id::readOnlySetRadio,          made<&Settings::readOnlySetRadio>,        "Set"},
        {Id::readOnlyClearRadio,        made<&Settings::readOnlyClearRadio>,      "Clear"},
        {Id::archiveGroup,              made<&Settings::archiveGroup>,            "Archive"},
        {Id::archiveDontCareRadio,      made<&Settings::archiveDontCareRadio>,    "Don't care"},
        {Id::archiveSetRadio,           made<&Settings::archiveSetRadio>,         "Set"},
        {Id::archiveClearRadio,         made<&Settings::archiveClearRadio>,       "Clear"},
        {Id::systemGroup,               made<&Settings::systemGroup>,             "System"},
        {Id::systemDontCareRadio,       made<&Settings::systemDontCareRadio>,     "Don't care"},
        {Id::systemSetRadio,            made<&Settings::systemSetRadio>,          "Set"},
        {Id::systemClearRadio,          made<&Settings::systemClearRadio>,        "Clear"},
        {Id::hiddenGroup,               made<&Settings::hiddenGroup>,             "Hidden"},
        {Id::hiddenDontCareRadio,       made<&Settings::hiddenDontCareRadio>,     "Don't care"},
        {Id::hiddenSetRadio,            made<&Settings::hiddenSetRadio>,          "Set"},
        {Id::hiddenClearRadio,          made<&Settings::hiddenClearRadio>,        "Clear"},
    };
    // clang-format on
    attributesCanvas = makePage(Id::attributesCanvas, "Attributes", controls, attributesPage);

    struct Group {
        IGroupBox* box;
        IRadioButton* dontCare;
        IRadioButton* set;
        IRadioButton* clear;
    };
    const Group groups[] = {
        {readOnlyGroup, readOnlyDontCareRadio, readOnlySetRadio, readOnlyClearRadio},
        {archiveGroup, archiveDontCareRadio, archiveSetRadio, archiveClearRadio},
        {systemGroup, systemDontCareRadio, systemSetRadio, systemClearRadio},
        {hiddenGroup, hiddenDontCareRadio, hiddenSetRadio, hiddenClearRadio},
    };
    IGridLayout grid(attributesCanvas);
    int line = 0;
    for (const Group& group : groups) {
        group.dontCare->setGroup();
        IGridLayout box(group.box);
        box.add(group.dontCare, 0, 0);
        box.add(group.set, 0, 1);
        box.add(group.clear, 0, 2);
        for (int column = 0; column < 3; ++column) {
            box.stretchColumn(column);
        }
        grid.add(group.box, line++, 0);
    }
    grid.stretchColumn(1);
    grid.minimumColumnWidth(0, 360);
}

void Settings::buildZipPage() {
    // clang-format off
    static const PageControl controls[] = {
        // control              made as                          text
        {Id::lookInZipBox,      made<&Settings::lookInZipBox>,   "~Look Inside .ZIP Files"},
        {Id::unzipLabel,        made<&Settings::unzipLabel>,     "Full path to UNZIP.EXE (Native OS/2 version)"},
        {Id::unzipPathField,    made<&Settings::unzipPathField>, nullptr},
        {Id::zipLabel,          made<&Settings::zipLabel>,       "Full path to ZIP.EXE (Native OS/2 version) "},
        {Id::zipPathField,      made<&Settings::zipPathField>,   nullptr},
        {Id::zipNote,           made<&Settings::zipNote>,        "See Help For Details On Using ZIP and UNZIP"},
        {Id::browseButton,      made<&Settings::browseButton>,   "Browse", Tab::passesOver},
    };
    // clang-format on
    zipCanvas = makePage(Id::zipCanvas, "Zip", controls, zipPage);
    for (IWindow* w : std::initializer_list<IWindow*>{lookInZipBox, unzipLabel, zipLabel}) {
        w->setFont(monospaced);
    }
    zipNote->setForegroundColor(IColor::red);
    zipNote->setAlignment(IStaticText::Alignment::topLeft);
    zipNote->setWordWrap();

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
    // clang-format off
    static const PageControl controls[] = {
        // control                  made as                                  text
        {Id::compareOutline,        made<&Settings::compareOutline>,         nullptr},
        {Id::compareByGroup,        made<&Settings::compareByGroup>,         "Compare By"},
        {Id::sameDateBox,           made<&Settings::sameDateBox>,            "Same ~Time/Date"},
        {Id::sameSizeBox,           made<&Settings::sameSizeBox>,            "Same ~Size"},
        {Id::showCrcBox,            made<&Settings::showCrcBox>,             "~Display CRC-32 On Final Pass"},
        {Id::sameCrcBox,            made<&Settings::sameCrcBox>,             "Same ~CRC-32"},
        {Id::sameNameBox,           made<&Settings::sameNameBox>,            "Same ~Name"},
        {Id::compareDefaultButton,  made<&Settings::compareDefaultButton>,   "~Default"},
        {Id::fileDateGroup,         made<&Settings::fileDateGroup>,          "HPFS File Time/Date"},
        {Id::creationRadio,         made<&Settings::creationRadio>,          "Cr~eation"},
        {Id::lastWrittenRadio,      made<&Settings::lastWrittenRadio>,       "~Last Written (FAT)"},
        {Id::accessRadio,           made<&Settings::accessRadio>,            "~Access"},
    };
    // clang-format on
    compareCanvas = makePage(Id::compareCanvas, "Compare", controls, comparePage);
    creationRadio->setGroup();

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
    // clang-format off
    static const PageControl controls[] = {
        // control              made as                          text
        {Id::datesGroup,        made<&Settings::datesGroup>,     "Dates"},
        {Id::sizesGroup,        made<&Settings::sizesGroup>,     "File Sizes"},
        {Id::minMonthSpin,      made<&Settings::minMonthSpin>,   nullptr},
        {Id::minDaySpin,        made<&Settings::minDaySpin>,     nullptr},
        {Id::minYearSpin,       made<&Settings::minYearSpin>,    nullptr},
        {Id::maxMonthSpin,      made<&Settings::maxMonthSpin>,   nullptr},
        {Id::maxDaySpin,        made<&Settings::maxDaySpin>,     nullptr},
        {Id::maxYearSpin,       made<&Settings::maxYearSpin>,    nullptr},
        {Id::allDatesButton,    made<&Settings::allDatesButton>, "All ~Dates "},
        {Id::minSizeSpin,       made<&Settings::minSizeSpin>,    nullptr},
        {Id::maxSizeSpin,       made<&Settings::maxSizeSpin>,    nullptr},
        {Id::allSizesButton,    made<&Settings::allSizesButton>, "All ~Sizes "},
        {Id::minSizeLabel,      made<&Settings::minSizeLabel>,   "Minimum Size"},
        {Id::maxSizeLabel,      made<&Settings::maxSizeLabel>,   "Maximum Size"},
        {Id::minDateLabel,      made<&Settings::minDateLabel>,   "Minimum Date"},
        {Id::maxDateLabel,      made<&Settings::maxDateLabel>,   "Maximum Date"},
    };
    // clang-format on
    rangesCanvas = makePage(Id::rangesCanvas, "Ranges", controls, rangesPage);
    setRangesSpins();
    layOutRangesPage();
}

void Settings::setRangesSpins() {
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
    for (INumericSpinButton* size : {minSizeSpin, maxSizeSpin}) {
        size->setLimit(12);
        size->setRange(0, 999999999);
    }
}

void Settings::layOutRangesPage() {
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
    // clang-format off
    static const PageControl controls[] = {
        // control                  made as                                 text
        {Id::groupSizeGroup,        made<&Settings::groupSizeGroup>,        "Group Size To Show"},
        {Id::minDupsLabel,          made<&Settings::minDupsLabel>,          "Minimum"},
        {Id::minDupsSpin,           made<&Settings::minDupsSpin>,           nullptr},
        {Id::maxDupsLabel,          made<&Settings::maxDupsLabel>,          "Maximum"},
        {Id::maxDupsSpin,           made<&Settings::maxDupsSpin>,           nullptr},
        {Id::groupsDefaultButton,   made<&Settings::groupsDefaultButton>,   "~Default"},
    };
    // clang-format on
    groupsCanvas = makePage(Id::groupsCanvas, "Groups", controls, groupsPage);
    for (INumericSpinButton* spin : {minDupsSpin, maxDupsSpin}) {
        spin->setLimit(7);
        spin->setRange(2, 10000);
    }
    minDupsSpin->spinTo(2);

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
    // clang-format off
    static const PageControl controls[] = {
        // control                  made as                                text
        {Id::stopCountGroup,        made<&Settings::stopCountGroup>,       "Stop after 'N' Duplicates found (1-10000)"},
        {Id::stopCountSpin,         made<&Settings::stopCountSpin>,        nullptr},
        {Id::beepOnStopGroup,       made<&Settings::beepOnStopGroup>,      "Beep On Stop"},
        {Id::beepOnStopBox,         made<&Settings::beepOnStopBox>,        "~Beep On Stop"},
        {Id::stopMaximumButton,     made<&Settings::stopMaximumButton>,    "Maximum", Tab::passesOver},
    };
    // clang-format on
    stopCanvas = makePage(Id::stopCanvas, "Stop", controls, stopPage);
    stopCountSpin->setLimit(7);
    stopCountSpin->setRange(1, 10000);
    stopCountSpin->spinTo(1);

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
    // clang-format off
    static const PageControl controls[] = {
        // control                  made as                                 text
        {Id::doubleClickGroup,      made<&Settings::doubleClickGroup>,      "Double Click On Entry"},
        {Id::doubleClickSpin,       made<&Settings::doubleClickSpin>,       nullptr},
        {Id::deleteGroup,           made<&Settings::deleteGroup>,           "Delete File"},
        {Id::entryDeleteSpin,       made<&Settings::entryDeleteSpin>,       nullptr},
        {Id::confirmDeleteBox,      made<&Settings::confirmDeleteBox>,      "~Prompt/Confirm Delete"},
        {Id::errorGroup,            made<&Settings::errorGroup>,            "Error"},
        {Id::errorBeepBox,          made<&Settings::errorBeepBox>,          "~Beep"},
        {Id::windowPriorityGroup,   made<&Settings::windowPriorityGroup>,   "Window Priority"},
        {Id::windowPrioritySlider,  made<&Settings::windowPrioritySlider>,  nullptr},
        {Id::iconPriorityGroup,     made<&Settings::iconPriorityGroup>,     "Icon Priority"},
        {Id::iconPrioritySlider,    made<&Settings::iconPrioritySlider>,    nullptr},
    };
    // clang-format on
    operationCanvas = makePage(Id::operationCanvas, "Operation", controls, operationPage);
    doubleClickSpin->setItems({"Information Dialog", "Toggle Tag", "Delete File", "Open File",
                               "User.Cmd", "Open Folder"});
    doubleClickSpin->setReadOnly();
    doubleClickSpin->spinTo(0);
    entryDeleteSpin->setItems({"Mark Entry With \"D\"", "Remove Deleted Entry"});
    entryDeleteSpin->setReadOnly();
    entryDeleteSpin->spinTo(0);
    for (ISlider* slider : {windowPrioritySlider, iconPrioritySlider}) {
        slider->moveArmToTick(0);
        slider->setForegroundColor(IColor::darkRed);
    }
    layOutOperationPage();
}

void Settings::layOutOperationPage() {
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

void Settings::buildButtons() {
    // clang-format off
    static const PageControl buttons[] = {
        // control          made as                         text
        {Id::okSaveButton,  made<&Settings::okSaveButton>,  " ~OK Save "},
        {Id::applyButton,   made<&Settings::applyButton>,   " ~Apply "},
        {Id::cancelButton,  made<&Settings::cancelButton>,  " ~Cancel "},
        {Id::helpButton,    made<&Settings::helpButton>,    " ~Help "},
    };
    // clang-format on
    makeControls(buttons, clientCanvas);
    okSaveButton->setDefault();
}

void Settings::setTabOrderOfTheTables() {
    // The grids put windows in their boxes in an order of their own; the Tab
    // key follows the tables.
    setTabOrder(tabStops);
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
