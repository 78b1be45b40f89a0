#pragma once
#include "settings/settings_page.h"
#include "uicl/part.h"

#include <array>
#include <memory>
#include <string>

class ICanvas;
class ICheckBox;
class IEntryField;
class IGroupBox;
class IMultiLineEdit;
class INotebook;
class INumericSpinButton;
class IOutlineBox;
class IPopUpMenu;
class IPushButton;
class IRadioButton;
class ISlider;
class IStaticText;
class ITextSpinButton;
class IVBFileDialog;
class IVBNotebookPage;
class IVBPopupMenuHandler;

// The settings notebook: twelve pages of controls over the scan and operation
// settings, and the buttons that apply them for this run, save them to the
// profile or leave them. A new part is built for every opening; it receives
// the user's settings only once it has announced readyId.
class Settings : public IPart<Settings> {
public:
    inline static const NotificationId readyId{"Settings::readyId"};
    static constexpr unsigned long windowId = 15132;
    static constexpr int driveCount = 24; // C: to Z:

    Settings(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect,
             const IFrameWindow::Style& style, const char* title);
    ~Settings() override;

    static std::string defaultTitle();
    static IFrameWindow::Style defaultStyle();
    static IRectangle defaultFramingSpec();

    // Settings record to controls and back, the buttons' actions.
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

    IMultiLineEdit*                      fileMaskEdit;
    std::unique_ptr<IPopUpMenu>          fileMaskPopup;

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

    IMultiLineEdit*                      exFileEdit;
    std::unique_ptr<IPopUpMenu>          exFilePopup;

    IMultiLineEdit*                      incDirEdit;
    std::unique_ptr<IPopUpMenu>          incDirPopup;

    IMultiLineEdit*                      exDirEdit;
    std::unique_ptr<IPopUpMenu>          exDirPopup;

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
    std::unique_ptr<IVBNotebookPage>     fileMasksPage;
    ICanvas*                             fileMasksCanvas;
    IStaticText*                         fileMaskHeading;
    std::unique_ptr<IVBPopupMenuHandler> fileMaskPopupHandler;
    std::unique_ptr<IVBNotebookPage>     attributesPage;
    ICanvas*                             attributesCanvas;
    IGroupBox*                           readOnlyGroup;
    IGroupBox*                           archiveGroup;
    IGroupBox*                           systemGroup;
    IGroupBox*                           hiddenGroup;
    std::unique_ptr<IVBNotebookPage>     exFilesPage;
    ICanvas*                             exFilesCanvas;
    IStaticText*                         exFileHeading;
    std::unique_ptr<IVBPopupMenuHandler> exFilePopupHandler;
    std::unique_ptr<IVBNotebookPage>     incDirsPage;
    ICanvas*                             incDirsCanvas;
    IStaticText*                         incDirHeading;
    std::unique_ptr<IVBPopupMenuHandler> incDirPopupHandler;
    std::unique_ptr<IVBNotebookPage>     exDirsPage;
    ICanvas*                             exDirsCanvas;
    IStaticText*                         exDirHeading;
    std::unique_ptr<IVBPopupMenuHandler> exDirPopupHandler;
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

    // The window id of a control by its place in the table of ids.
    unsigned long sub(unsigned long tableId) const;
    void buildDrivesPage();
    void buildListPage(int page);
    void buildAttributesPage();
    void buildZipPage();
    void buildComparePage();
    void buildRangesPage();
    void buildGroupsPage();
    void buildStopPage();
    void buildOperationPage();
    void layOutClient();
    void setTabOrderOfTheTables();
    void fitToContent(const IRectangle& wanted);
    void createConnections();
    void enableOtherNotifiers() override;
};
