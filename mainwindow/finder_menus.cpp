// The main window's menu bar and pop-up menus. Every id is the window id plus
// the offset its name stands for (resources/command_ids.h); "in" is the
// submenu that holds the row (top: the menu itself). A submenu row may bring
// its own row list, which fills it right after it is added.
#include "mainwindow/finder_menus.h"
#include "mainwindow/finder.h"
#include "resources/command_ids.h"

#include <span>

namespace {

using enum CommandId;

enum class Kind { item, separator, submenu };

// Not an id: the row sits in the menu that the rows are added to.
constexpr CommandId top{0};

struct MenuRow {
    CommandId id;
    CommandId in;
    Kind kind;
    const char* text;
    std::span<const MenuRow> rows = {}; // a submenu's own rows
};

// clang-format off
const MenuRow menuBarRows[] = {
    {fileMenu,                   top,          Kind::submenu,   "~File"},
    {startScanning,              fileMenu,     Kind::item,      "~Start Scanning \tF5"},
    {fileSeparatorAfterScanning, fileMenu,     Kind::separator, nullptr},
    {openFolder,                 fileMenu,     Kind::item,      "~Open Folder \tF7"},
    {showInfo,                   fileMenu,     Kind::item,      "~Info... \tF8"},
    {runUserFunction,            fileMenu,     Kind::item,      "~User Function (User.Cmd) \tF9"},
    {viewFile,                   fileMenu,     Kind::item,      "Open File (~View.Cmd) \tF10"},
    {writeCommandFile,           fileMenu,     Kind::item,      "~Write Rexx File... \tF11"},
    {fileSeparatorBeforeListBox, fileMenu,     Kind::separator, nullptr},
    {listBoxMenu,                fileMenu,     Kind::submenu,   "~ListBox"},
    {saveContents,               listBoxMenu,  Kind::item,      "~Save Contents"},
    {listBoxSeparator,           listBoxMenu,  Kind::separator, nullptr},
    {restoreContents,            listBoxMenu,  Kind::item,      "~Restore Contents"},
    {fileSeparatorBeforeExit,    fileMenu,     Kind::separator, nullptr},
    {exitProgram,                fileMenu,     Kind::item,      "E~xit \tF3"},
    {settingsMenu,               top,          Kind::submenu,   "~Settings"},
    {settingsNotebook,           settingsMenu, Kind::item,      "Settings ~Notebook... \tF2"},
    {settingsDrives,             settingsMenu, Kind::item,      "~Drives \tShift+Ctrl+D"},
    {settingsFileMasks,          settingsMenu, Kind::item,      "File ~Masks \tShift+Ctrl+M"},
    {settingsAttributes,         settingsMenu, Kind::item,      "File ~Attributes \tShift+Ctrl+A"},
    {settingsExcludeFiles,       settingsMenu, Kind::item,      "E~xclude Files \tShift+Ctrl+X"},
    {settingsIncludeDirectories, settingsMenu, Kind::item,      "~Include Directories \tShift+Ctrl+I"},
    {settingsExcludeDirectories, settingsMenu, Kind::item,      "~Exclude Directories \tShift+Ctrl+E"},
    {settingsZip,                settingsMenu, Kind::item,      "~Zip \tShift+Ctrl+Z"},
    {settingsCompare,            settingsMenu, Kind::item,      "~Compare \tShift+Ctrl+C"},
    {settingsRange,              settingsMenu, Kind::item,      "~Range \tShift+Ctrl+R"},
    {settingsGroups,             settingsMenu, Kind::item,      "~Groups \tShift+Ctrl+G"},
    {settingsStop,               settingsMenu, Kind::item,      "~Stop \tShift+Ctrl+S"},
    {settingsOperation,          settingsMenu, Kind::item,      "~Operation \tShift+Ctrl+O"},
    {editMenu,                   top,          Kind::submenu,   "~Edit"},
    {copyLineOrGroup,            editMenu,     Kind::item,      "~Copy Line/Group \tCtrl+Ins"},
    {editSeparator,              editMenu,     Kind::separator, nullptr},
    {removeLineOrGroup,          editMenu,     Kind::item,      "~Remove Line/Group \tCtrl+/"},
    {removeAllTaggedEntries,     editMenu,     Kind::item,      "Remove All ~Tagged Entries... \tCtrl+R"},
    {removeAllNonTaggedEntries,  editMenu,     Kind::item,      "Remove All ~Non-tagged Entries... \tShift+Ctrl+N"},
    {removeAllDeletedEntries,    editMenu,     Kind::item,      "Remove All '~D'eleted Entries..."},
    {deleteMenu,                 top,          Kind::submenu,   "~Delete"},
    {deleteFile,                 deleteMenu,   Kind::item,      "~Delete File \tDel"},
    {deleteAllTaggedFiles,       deleteMenu,   Kind::item,      "Delete All ~Tagged Files... \tCtrl+Del"},
    {deleteAllNonTaggedFiles,    deleteMenu,   Kind::item,      "Delete All ~Non-tagged Files... \tShift+Ctrl+Del"},
    {deleteSeparator,            deleteMenu,   Kind::separator, nullptr},
    {viewDeletedLog,             deleteMenu,   Kind::item,      "~View Deleted Logfile \tShift+Del"},
    {tagMenu,                    top,          Kind::submenu,   "~Tag"},
    {gotoFirstEntry,             tagMenu,      Kind::item,      "Goto Entry #~1"},
    {findTag,                    tagMenu,      Kind::item,      "~Find/Tag... \tCtrl+T"},
    {findNext,                   tagMenu,      Kind::item,      "Find ~Next \tCtrl+L"},
    {tagAllDeletedEntries,       tagMenu,      Kind::item,      "Tag All 'D'eleted ~Entries... \tCtrl+D"},
    {untagAll,                   tagMenu,      Kind::item,      "~Untag All... \tCtrl+U"},
    {tagSeparator,               tagMenu,      Kind::separator, nullptr},
    {toggleEntryTag,             tagMenu,      Kind::item,      "~Toggle Tag On Entry"},
    {toolBarMenu,                top,          Kind::submenu,   "Tool~Bar"},
    {toolBarTop,                 toolBarMenu,  Kind::item,      "~Top"},
    {toolBarBottom,              toolBarMenu,  Kind::item,      "~Bottom"},
    {toolBarLeft,                toolBarMenu,  Kind::item,      "~Left"},
    {toolBarRight,               toolBarMenu,  Kind::item,      "~Right"},
    {toolBarFloat,               toolBarMenu,  Kind::item,      "~Float"},
    {toolBarHide,                toolBarMenu,  Kind::item,      "~Hide"},
    {helpMenu,                   top,          Kind::submenu,   "~Help"},
    {readHelp,                   helpMenu,     Kind::item,      "Read ~Help \tF1"},
    {toggleFlyOverHelp,          helpMenu,     Kind::item,      "Toggle ~Flyover Help On/Off"},
    {helpSeparator,              helpMenu,     Kind::separator, nullptr},
    {aboutProgram,               helpMenu,     Kind::item,      "~About Twinsift..."},
};

// The Delete submenu of the client pop-up menu, and the Delete button's
// pop-up menu: the same ids in both.
const MenuRow deleteRows[] = {
    {popupDeleteFile,              top, Kind::item,      "~Delete File \tDel"},
    {popupDeleteAllTaggedFiles,    top, Kind::item,      "Delete All ~Tagged Files... \tCtrl+Del"},
    {popupDeleteAllNonTaggedFiles, top, Kind::item,      "Delete All ~Non-tagged Files... \tShift+Ctrl+Del"},
    {popupDeleteSeparator,         top, Kind::separator, nullptr},
    {popupViewDeletedLog,          top, Kind::item,      "~View Deleted Logfile \tShift+Del"},
};

// The Tag submenu of the client pop-up menu, and the Find button's pop-up
// menu: the same ids in both.
const MenuRow tagRows[] = {
    {popupGotoFirstEntry,       top, Kind::item,      "Goto Entry #~1"},
    {popupFindTag,              top, Kind::item,      "~Find/Tag... \tCtrl+T"},
    {popupFindNext,             top, Kind::item,      "Find ~Next \tCtrl+L"},
    {popupTagAllDeletedEntries, top, Kind::item,      "Tag All 'D'eleted ~Entries... \tCtrl+D"},
    {popupUntagAll,             top, Kind::item,      "~Untag All... \tCtrl+U"},
    {popupTagSeparator,         top, Kind::separator, nullptr},
    {popupTagToggleEntryTag,    top, Kind::item,      "~Toggle Tag On Entry"},
};

// The client pop-up menu, once for the client area and once for the list box.
const MenuRow clientPopupRows[] = {
    {popupSettingsNotebook,          top,             Kind::item,      "~Settings Notebook..."},
    {popupOpenFolder,                top,             Kind::item,      "~Open Folder"},
    {popupShowInfo,                  top,             Kind::item,      "~Info..."},
    {popupRunUserFunction,           top,             Kind::item,      "~User Function (User.Cmd)"},
    {popupViewFile,                  top,             Kind::item,      "Open File (~View.Cmd)"},
    {popupWriteCommandFile,          top,             Kind::item,      "~Write Rexx File..."},
    {popupSeparatorBeforeEdit,       top,             Kind::separator, nullptr},
    {popupEditMenu,                  top,             Kind::submenu,   "~Edit"},
    {popupCopyLineOrGroup,           popupEditMenu,   Kind::item,      "~Copy Line/Group \tCtrl+Ins"},
    {popupEditSeparator,             popupEditMenu,   Kind::separator, nullptr},
    {popupRemoveLineOrGroup,         popupEditMenu,   Kind::item,      "~Remove Line/Group \tCtrl+/"},
    {popupRemoveAllTaggedEntries,    popupEditMenu,   Kind::item,      "Remove All ~Tagged Entries..."},
    {popupRemoveAllNonTaggedEntries, popupEditMenu,   Kind::item,      "Remove All ~Non-tagged Entries..."},
    {popupRemoveAllDeletedEntries,   popupEditMenu,   Kind::item,      "Remove All '~D'eleted Entries..."},
    {popupSeparatorBeforeDelete,     top,             Kind::separator, nullptr},
    {popupDeleteMenu,                top,             Kind::submenu,   "~Delete",  deleteRows},
    {popupSeparatorBeforeTag,        top,             Kind::separator, nullptr},
    {popupTagMenu,                   top,             Kind::submenu,   "~Tag",     tagRows},
    {popupSeparatorBeforeToggle,     top,             Kind::separator, nullptr},
    {popupToggleEntryTag,            top,             Kind::item,      "~Toggle Tag On Entry"},
};

const MenuRow settingsButtonRows[] = {
    {settingsButtonDrives,             top, Kind::item,      "~Drives \tShift+Ctrl+D"},
    {settingsButtonFileMasks,          top, Kind::item,      "File ~Masks \tShift+Ctrl+M"},
    {settingsButtonAttributes,         top, Kind::item,      "File ~Attributes \tShift+Ctrl+A"},
    {settingsButtonExcludeFiles,       top, Kind::item,      "E~xclude Files \tShift+Ctrl+X"},
    {settingsButtonIncludeDirectories, top, Kind::item,      "~Include Directories \tShift+Ctrl+I"},
    {settingsButtonExcludeDirectories, top, Kind::item,      "~Exclude Directories \tShift+Ctrl+E"},
    {settingsButtonZip,                top, Kind::item,      "~Zip \tShift+Ctrl+Z"},
    {settingsButtonCompare,            top, Kind::item,      "~Compare \tShift+Ctrl+C"},
    {settingsButtonRange,              top, Kind::item,      "~Range \tShift+Ctrl+R"},
    {settingsButtonGroups,             top, Kind::item,      "~Groups \tShift+Ctrl+G"},
    {settingsButtonStop,               top, Kind::item,      "~Stop \tShift+Ctrl+S"},
    {settingsButtonOperation,          top, Kind::item,      "~Operation \tShift+Ctrl+O"},
};

const MenuRow openButtonRows[] = {
    {openButtonOpenFolder,      top, Kind::item,      "~Open Folder \tF7"},
    {openButtonShowInfo,        top, Kind::item,      "~Info... \tF8"},
    {openButtonRunUserFunction, top, Kind::item,      "~User Function (User.Cmd) \tF9"},
    {openButtonViewFile,        top, Kind::item,      "Open File (~View.Cmd) \tF10"},
};
// clang-format on

void addRows(IMenu& menu, std::span<const MenuRow> rows, unsigned long base,
             unsigned long into = 0) {
    for (const MenuRow& row : rows) {
        const unsigned long id = commandIn(base, row.id);
        const unsigned long parent = row.in == top ? into : commandIn(base, row.in);
        switch (row.kind) {
        case Kind::item:
            menu.addText(id, row.text, parent);
            break;
        case Kind::separator:
            menu.addSeparator(id, parent);
            break;
        case Kind::submenu:
            menu.addSubmenu(id, row.text, parent);
            addRows(menu, row.rows, base, id);
            break;
        }
    }
}

} // namespace

void Finder::buildMenuBar() {
    menuBar = std::make_unique<IMenuBar>(this);
    addRows(*menuBar, menuBarRows, id());
}

std::unique_ptr<IPopUpMenu> makeClientPopup(unsigned long base, IWindow* owner) {
    auto menu = std::make_unique<IPopUpMenu>(commandIn(base, popupMenu), owner);
    addRows(*menu, clientPopupRows, base);
    return menu;
}

std::unique_ptr<IPopUpMenu> makeButtonPopup(unsigned long base, CommandId popup, IWindow* owner) {
    auto menu = std::make_unique<IPopUpMenu>(commandIn(base, popup), owner);
    // clang-format off
    struct Menu { CommandId popup; std::span<const MenuRow> rows; };
    const Menu menus[] = {
        {settingsButtonMenu, settingsButtonRows},
        {findButtonMenu,     tagRows},
        {openButtonMenu,     openButtonRows},
        {deleteButtonMenu,   deleteRows},
    };
    // clang-format on
    for (const Menu& m : menus) {
        if (m.popup == popup) {
            addRows(*menu, m.rows, base);
        }
    }
    return menu;
}
