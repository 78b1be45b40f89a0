#pragma once
#include "resources/command_ids.h"
#include "settings/list_page.h"
#include "settings/settings_page.h"
#include "uicl/part.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ICanvas;
class ICheckBox;
class IEntryField;
class IGroupBox;
class IMultiLineEdit;
class INotebook;
class INumericSpinButton;
class IOutlineBox;
class IPushButton;
class IRadioButton;
class ISlider;
class IStaticText;
class ITextSpinButton;
class IVBFileDialog;
struct ListPageSpec;

// The settings notebook: twelve pages of controls over the scan and operation
// settings, and the buttons that apply them for this run, save them to the
// profile or leave them. A new part is built for every opening; it receives
// the user's settings only once it has announced readyId.
class Settings : public IPart<Settings> {
public:
    inline static const NotificationId readyId{"Settings::readyId"};
    static constexpr unsigned long windowId = notebookWindowId;
    static constexpr int driveCount = 24; // C: to Z:

    Settings(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
             const IFrameWindow::Style& style, const char* title);
    ~Settings() override;

    static std::string defaultTitle();
    static IFrameWindow::Style defaultStyle();
    static IRectangle defaultFramingSpec();

    // The control with that id, or null.
    IWindow* control(NotebookId id);

    // Settings record to controls and back (control_bindings.h), the
    // buttons' actions.
    void loadControls();
    void storeControls();
    void apply();
    void applyAndSave();
    void writeIni();
    uint32_t showDrives();

    // The pages' own buttons and the comparison interlock.
    void syncCompareOptions();
    void setCompareDefaults();
    void clearDrives();
    void selectExistingDrives();
    void setAllDates();
    void insertFileMaskExamples();
    void insertExFileExamples();
    void insertIncDirExamples();
    void insertExDirExamples();
    void showPageHelp();
    void restoreNotebook();
    void rememberPosition();

    // The file dialog's start: the host file or folder for the unzip path.
    void browseForUnzip();

    // The controls that other parts reach by name (the window tests press
    // and read them).
    // clang-format off
    INotebook*                           notebook;

    ICanvas*                             drivesCanvas;
    std::array<ICheckBox*, driveCount>   driveBoxes;
    IPushButton*                         clearDrivesButton;
    IPushButton*                         allDrivesButton;
    ICheckBox*                           crossHitsBox;
    IStaticText*                         driveMapText;

    ListPage                             fileMaskList;

    IRadioButton*                        readOnlyDontCareRadio;
    IRadioButton*                        readOnlySetRadio;
    IRadioButton*                        readOnlyClearRadio;
    IRadioButton*                        archiveDontCareRadio;
    IRadioButton*                        archiveSetRadio;
    IRadioButton*                        archiveClearRadio;
    IRadioButton*                        systemDontCareRadio;
    IRadioButton*                        systemSetRadio;
    IRadioButton*                        systemClearRadio;
    IRadioButton*                        hiddenDontCareRadio;
    IRadioButton*                        hiddenSetRadio;
    IRadioButton*                        hiddenClearRadio;

    ListPage                             exFileList;
    ListPage                             incDirList;
    ListPage                             exDirList;

    ICheckBox*                           lookInZipBox;
    IEntryField*                         unzipPathField;
    IEntryField*                         zipPathField;
    IPushButton*                         browseButton;

    ICheckBox*                           sameDateBox;
    ICheckBox*                           sameSizeBox;
    ICheckBox*                           showCrcBox;
    ICheckBox*                           sameCrcBox;
    ICheckBox*                           sameNameBox;
    IPushButton*                         compareDefaultButton;
    IRadioButton*                        creationRadio;
    IRadioButton*                        lastWrittenRadio;
    IRadioButton*                        accessRadio;

    ITextSpinButton*                     minMonthSpin;
    INumericSpinButton*                  minDaySpin;
    INumericSpinButton*                  minYearSpin;
    ITextSpinButton*                     maxMonthSpin;
    INumericSpinButton*                  maxDaySpin;
    INumericSpinButton*                  maxYearSpin;
    IPushButton*                         allDatesButton;
    INumericSpinButton*                  minSizeSpin;
    INumericSpinButton*                  maxSizeSpin;
    IPushButton*                         allSizesButton;

    INumericSpinButton*                  minDupsSpin;
    INumericSpinButton*                  maxDupsSpin;
    IPushButton*                         groupsDefaultButton;

    INumericSpinButton*                  stopCountSpin;
    IPushButton*                         stopMaximumButton;

    ICanvas*                             operationCanvas;
    ITextSpinButton*                     doubleClickSpin;
    ITextSpinButton*                     entryDeleteSpin;
    ISlider*                             windowPrioritySlider;
    ISlider*                             iconPrioritySlider;

    IPushButton*                         okSaveButton;
    IPushButton*                         applyButton;
    IPushButton*                         cancelButton;
    IPushButton*                         helpButton;
    // clang-format on

private:
    // The notebook's own controls and objects, which no other part reaches.
    // clang-format off
    ICanvas*                             clientCanvas;
    std::unique_ptr<IVBFileDialog>       unzipFileDialog;
    std::unique_ptr<IVBNotebookPage>     drivesPage;
    IStaticText*                         drivesHeading;
    std::unique_ptr<IVBNotebookPage>     attributesPage;
    ICanvas*                             attributesCanvas;
    IGroupBox*                           readOnlyGroup;
    IGroupBox*                           archiveGroup;
    IGroupBox*                           systemGroup;
    IGroupBox*                           hiddenGroup;
    std::unique_ptr<IVBNotebookPage>     zipPage;
    ICanvas*                             zipCanvas;
    IStaticText*                         unzipLabel;
    IStaticText*                         zipLabel;
    IStaticText*                         zipNote;
    std::unique_ptr<IVBNotebookPage>     comparePage;
    ICanvas*                             compareCanvas;
    IOutlineBox*                         compareOutline;
    IGroupBox*                           compareByGroup;
    IGroupBox*                           fileDateGroup;
    std::unique_ptr<IVBNotebookPage>     rangesPage;
    ICanvas*                             rangesCanvas;
    IGroupBox*                           datesGroup;
    IGroupBox*                           sizesGroup;
    IStaticText*                         minSizeLabel;
    IStaticText*                         maxSizeLabel;
    IStaticText*                         minDateLabel;
    IStaticText*                         maxDateLabel;
    std::unique_ptr<IVBNotebookPage>     groupsPage;
    ICanvas*                             groupsCanvas;
    IGroupBox*                           groupSizeGroup;
    IStaticText*                         minDupsLabel;
    IStaticText*                         maxDupsLabel;
    std::unique_ptr<IVBNotebookPage>     stopPage;
    ICanvas*                             stopCanvas;
    IGroupBox*                           stopCountGroup;
    IGroupBox*                           beepOnStopGroup;
    ICheckBox*                           beepOnStopBox;
    std::unique_ptr<IVBNotebookPage>     operationPage;
    IGroupBox*                           doubleClickGroup;
    IGroupBox*                           deleteGroup;
    ICheckBox*                           confirmDeleteBox;
    IGroupBox*                           errorGroup;
    ICheckBox*                           errorBeepBox;
    IGroupBox*                           windowPriorityGroup;
    IGroupBox*                           iconPriorityGroup;
    // clang-format on

    // Whether the Tab key stops at a row's control; the pages' own small
    // buttons take the focus only when clicked.
    enum class Tab { stops, passesOver };

    // One control of a page's table: made as the class of the member that
    // holds it, with its text. Texts and boxes are never Tab stops.
    struct PageControl {
        NotebookId id;
        IWindow* (*make)(Settings&, unsigned long id, ICanvas* canvas, const char* text);
        const char* text; // nullptr: none
        Tab tab = Tab::stops;
    };

    // The Tab stops in the order the tables made them: page by page, then the
    // four buttons.
    std::vector<IWindow*> tabStops;

    // The window id of a control.
    unsigned long sub(NotebookId control) const;
    // The page's canvas with the controls of the table on it, and the page.
    ICanvas* makePage(NotebookId canvas, const char* tab, std::span<const PageControl> controls,
                      std::unique_ptr<IVBNotebookPage>& page);
    // The table's controls on the canvas, each row's Tab stops noted.
    void makeControls(std::span<const PageControl> controls, ICanvas* canvas);
    void buildDrivesPage();
    void buildListPage(const ListPageSpec& spec);
    void buildAttributesPage();
    void buildZipPage();
    void buildComparePage();
    void buildRangesPage();
    void setRangesSpins();
    void layOutRangesPage();
    void buildGroupsPage();
    void buildStopPage();
    void buildOperationPage();
    void layOutOperationPage();
    void buildButtons();
    void layOutClient();
    void setTabOrderOfTheTables();
    void fitToContent(const IRectangle& wanted);
    void createConnections();
    void enableOtherNotifiers() override;
};
