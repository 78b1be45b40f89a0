#pragma once
#include <cstdint>

// The command ids of the main window, by name. A menu item's id is the main
// window's id plus the item's offset below; the menu, pop-up, accelerator and
// connection tables all take their numbers from here. Submenus, separators and
// pop-up menus are windows of their own and carry ids too, and so do the tool
// bar and its buttons.
inline constexpr unsigned long mainWindowId = 15000;

enum class CommandId : uint16_t {
    // The tool bar and its buttons.
    toolBar = 5,
    settingsButton = 6,
    scanButton = 7,
    abortButton = 8,
    findButton = 9,
    folderButton = 10,
    openButton = 11,
    infoButton = 12,
    rexxButton = 13,
    deleteButton = 14,

    // The seven menus of the menu bar.
    fileMenu = 32,
    settingsMenu = 33,
    editMenu = 34,
    deleteMenu = 35,
    tagMenu = 36,
    toolBarMenu = 37,
    helpMenu = 38,

    // File.
    startScanning = 40,
    fileSeparatorAfterScanning = 41,
    openFolder = 42,
    showInfo = 43,
    runUserFunction = 44,
    viewFile = 45,
    writeCommandFile = 46,
    fileSeparatorBeforeListBox = 47,
    listBoxMenu = 48,
    fileSeparatorBeforeExit = 49,
    exitProgram = 50,
    // File, ListBox.
    saveContents = 322,
    listBoxSeparator = 323,
    restoreContents = 324,

    // Tag.
    gotoFirstEntry = 52,
    findTag = 53,
    findNext = 54,
    tagAllDeletedEntries = 55,
    untagAll = 56,
    tagSeparator = 57,
    toggleEntryTag = 58,

    // Help.
    readHelp = 60,
    toggleFlyOverHelp = 61,
    helpSeparator = 62,
    aboutProgram = 63,

    // Settings: the notebook, then its twelve pages in page order.
    settingsNotebook = 332,
    settingsDrives = 333,
    settingsFileMasks = 334,
    settingsAttributes = 335,
    settingsExcludeFiles = 336,
    settingsIncludeDirectories = 337,
    settingsExcludeDirectories = 338,
    settingsZip = 339,
    settingsCompare = 340,
    settingsRange = 341,
    settingsGroups = 342,
    settingsStop = 343,
    settingsOperation = 344,

    // Edit.
    copyLineOrGroup = 346,
    editSeparator = 347,
    removeLineOrGroup = 348,
    removeAllTaggedEntries = 349,
    removeAllNonTaggedEntries = 350,
    removeAllDeletedEntries = 351,

    // Delete.
    deleteFile = 353,
    deleteAllTaggedFiles = 354,
    deleteAllNonTaggedFiles = 355,
    deleteSeparator = 356,
    viewDeletedLog = 357,

    // ToolBar: where the tool bar goes.
    toolBarTop = 315,
    toolBarBottom = 316,
    toolBarLeft = 317,
    toolBarRight = 318,
    toolBarFloat = 319,
    toolBarHide = 320,

    // The pop-up menu of the client area and of the list box.
    popupMenu = 111,
    popupSettingsNotebook = 112,
    popupOpenFolder = 113,
    popupShowInfo = 114,
    popupRunUserFunction = 115,
    popupViewFile = 116,
    popupWriteCommandFile = 117,
    popupSeparatorBeforeEdit = 118,
    popupEditMenu = 119,
    popupSeparatorBeforeDelete = 120,
    popupDeleteMenu = 121,
    popupSeparatorBeforeTag = 122,
    popupTagMenu = 123,
    popupSeparatorBeforeToggle = 124,
    popupToggleEntryTag = 125,
    // Its Edit submenu.
    popupCopyLineOrGroup = 105,
    popupEditSeparator = 106,
    popupRemoveLineOrGroup = 107,
    popupRemoveAllTaggedEntries = 108,
    popupRemoveAllNonTaggedEntries = 109,
    popupRemoveAllDeletedEntries = 110,
    // Its Delete submenu, which the Delete button's pop-up menu shows too.
    popupDeleteFile = 326,
    popupDeleteAllTaggedFiles = 327,
    popupDeleteAllNonTaggedFiles = 328,
    popupDeleteSeparator = 329,
    popupViewDeletedLog = 330,
    // Its Tag submenu, which the Find button's pop-up menu shows too.
    popupGotoFirstEntry = 359,
    popupFindTag = 360,
    popupFindNext = 361,
    popupTagAllDeletedEntries = 362,
    popupUntagAll = 363,
    popupTagSeparator = 364,
    popupTagToggleEntryTag = 365,

    // The pop-up menus of the tool-bar buttons.
    deleteButtonMenu = 325,
    findButtonMenu = 358,
    openButtonMenu = 127,
    openButtonOpenFolder = 128,
    openButtonShowInfo = 129,
    openButtonRunUserFunction = 130,
    openButtonViewFile = 131,
    settingsButtonMenu = 366,
    settingsButtonDrives = 367,
    settingsButtonFileMasks = 368,
    settingsButtonAttributes = 369,
    settingsButtonExcludeFiles = 370,
    settingsButtonIncludeDirectories = 371,
    settingsButtonExcludeDirectories = 372,
    settingsButtonZip = 373,
    settingsButtonCompare = 374,
    settingsButtonRange = 375,
    settingsButtonGroups = 376,
    settingsButtonStop = 377,
    settingsButtonOperation = 378,
};

// The offset of a command from its window's id.
constexpr unsigned long offsetOf(CommandId command) {
    return static_cast<unsigned long>(command);
}

// The id a window with id windowId gives the command.
constexpr unsigned long commandIn(unsigned long windowId, CommandId command) {
    return windowId + offsetOf(command);
}

// The id the main window gives the command, as the accelerator table raises it.
constexpr unsigned long mainCommand(CommandId command) {
    return commandIn(mainWindowId, command);
}

// The settings notebook's windows and pop-up items, by name. Each id is the
// notebook's window id plus the offset below; the pages' controls are in
// their order on the page, which is the order they are made in.
inline constexpr unsigned long notebookWindowId = mainWindowId + 132;

enum class NotebookId : uint16_t {
    notebook = 1,

    // Drives: the boxes "C:" to "Z:" run from driveBoxC on.
    drivesCanvas = 2,
    driveBoxC = 3,
    clearDrivesButton = 27,
    drivesHeading = 28,
    allDrivesButton = 29,
    crossHitsBox = 30,
    driveMapText = 155,

    // The four list pages: canvas, heading, edit.
    fileMasksCanvas = 31,
    fileMaskHeading = 32,
    fileMaskEdit = 33,
    exFilesCanvas = 51,
    exFileHeading = 52,
    exFileEdit = 53,
    incDirsCanvas = 54,
    incDirHeading = 55,
    incDirEdit = 56,
    exDirsCanvas = 57,
    exDirHeading = 58,
    exDirEdit = 59,
    // Their pop-up menus; the six items follow each at offsets 1 to 6
    // (ListMenuItem).
    fileMaskPopup = 127,
    exFilePopup = 134,
    incDirPopup = 141,
    exDirPopup = 148,

    // Attributes: each group box is followed by its "Don't care", "Set" and
    // "Clear" buttons.
    attributesCanvas = 34,
    readOnlyGroup = 35,
    readOnlyDontCareRadio = 36,
    readOnlySetRadio = 37,
    readOnlyClearRadio = 38,
    archiveGroup = 39,
    archiveDontCareRadio = 40,
    archiveSetRadio = 41,
    archiveClearRadio = 42,
    systemGroup = 43,
    systemDontCareRadio = 44,
    systemSetRadio = 45,
    systemClearRadio = 46,
    hiddenGroup = 47,
    hiddenDontCareRadio = 48,
    hiddenSetRadio = 49,
    hiddenClearRadio = 50,

    // Zip.
    zipCanvas = 60,
    lookInZipBox = 61,
    unzipLabel = 62,
    unzipPathField = 63,
    zipLabel = 64,
    zipPathField = 65,
    zipNote = 66,
    browseButton = 67,

    // Compare.
    compareCanvas = 68,
    compareOutline = 69,
    compareByGroup = 70,
    sameDateBox = 71,
    sameSizeBox = 72,
    showCrcBox = 73,
    sameCrcBox = 74,
    sameNameBox = 75,
    compareDefaultButton = 76,
    fileDateGroup = 77,
    creationRadio = 78,
    lastWrittenRadio = 79,
    accessRadio = 80,

    // Ranges.
    rangesCanvas = 81,
    datesGroup = 82,
    sizesGroup = 83,
    minMonthSpin = 84,
    minDaySpin = 85,
    minYearSpin = 86,
    maxMonthSpin = 87,
    maxDaySpin = 88,
    maxYearSpin = 89,
    allDatesButton = 90,
    minSizeSpin = 91,
    maxSizeSpin = 92,
    allSizesButton = 93,
    minSizeLabel = 94,
    maxSizeLabel = 95,
    minDateLabel = 96,
    maxDateLabel = 97,

    // Groups.
    groupsCanvas = 98,
    groupSizeGroup = 99,
    minDupsLabel = 100,
    minDupsSpin = 101,
    maxDupsLabel = 102,
    maxDupsSpin = 103,
    groupsDefaultButton = 104,

    // Stop.
    stopCanvas = 105,
    stopCountGroup = 106,
    stopCountSpin = 107,
    beepOnStopGroup = 108,
    beepOnStopBox = 109,
    stopMaximumButton = 110,

    // Operation.
    operationCanvas = 111,
    doubleClickGroup = 112,
    doubleClickSpin = 113,
    deleteGroup = 114,
    entryDeleteSpin = 115,
    confirmDeleteBox = 116,
    errorGroup = 117,
    errorBeepBox = 118,
    windowPriorityGroup = 119,
    windowPrioritySlider = 120,
    iconPriorityGroup = 121,
    iconPrioritySlider = 122,

    // The buttons under the notebook.
    okSaveButton = 123,
    applyButton = 124,
    cancelButton = 125,
    helpButton = 126,
};

// The items of a list page's pop-up menu, by their offset from the menu's id.
enum class ListMenuItem : uint16_t {
    insertExamples = 1,
    cut = 2,
    clear = 3,
    copy = 4,
    paste = 5,
    selectAll = 6,
};

constexpr unsigned long offsetOf(NotebookId control) {
    return static_cast<unsigned long>(control);
}

// The id a notebook with id windowId gives the control.
constexpr unsigned long controlIn(unsigned long windowId, NotebookId control) {
    return windowId + offsetOf(control);
}

constexpr unsigned long offsetOf(ListMenuItem item) {
    return static_cast<unsigned long>(item);
}

// The offset of a list menu's item from the notebook's id.
constexpr unsigned long offsetOf(NotebookId menu, ListMenuItem item) {
    return offsetOf(menu) + offsetOf(item);
}
