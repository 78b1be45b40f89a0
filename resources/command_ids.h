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
