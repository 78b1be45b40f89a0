// The main window's menu bar and pop-up menus. Every id is the window id plus
// the offset in the first column; "in" is the offset of the submenu that
// holds the row (0: the top level).
#include "mainwindow/finder_menus.h"
#include "mainwindow/finder.h"

#include <span>

namespace {

enum class Kind { item, separator, submenu };

struct MenuRow {
    unsigned long offset;
    unsigned long in;
    Kind kind;
    const char* text;
};

// clang-format off
const MenuRow menuBarRows[] = {
    { 32,  0, Kind::submenu,   "~File"},
    { 40, 32, Kind::item,      "~Start Scanning \tF5"},
    { 41, 32, Kind::separator, nullptr},
    { 42, 32, Kind::item,      "~Open Folder \tF7"},
    { 43, 32, Kind::item,      "~Info... \tF8"},
    { 44, 32, Kind::item,      "~User Function (User.Cmd) \tF9"},
    { 45, 32, Kind::item,      "Open File (~View.Cmd) \tF10"},
    { 46, 32, Kind::item,      "~Write Rexx File... \tF11"},
    { 47, 32, Kind::separator, nullptr},
    { 48, 32, Kind::submenu,   "~ListBox"},
    {322, 48, Kind::item,      "~Save Contents"},
    {323, 48, Kind::separator, nullptr},
    {324, 48, Kind::item,      "~Restore Contents"},
    { 49, 32, Kind::separator, nullptr},
    { 50, 32, Kind::item,      "E~xit \tF3"},
    { 33,  0, Kind::submenu,   "~Settings"},
    {332, 33, Kind::item,      "Settings ~Notebook... \tF2"},
    {333, 33, Kind::item,      "~Drives \tShift+Ctrl+D"},
    {334, 33, Kind::item,      "File ~Masks \tShift+Ctrl+M"},
    {335, 33, Kind::item,      "File ~Attributes \tShift+Ctrl+A"},
    {336, 33, Kind::item,      "E~xclude Files \tShift+Ctrl+X"},
    {337, 33, Kind::item,      "~Include Directories \tShift+Ctrl+I"},
    {338, 33, Kind::item,      "~Exclude Directories \tShift+Ctrl+E"},
    {339, 33, Kind::item,      "~Zip \tShift+Ctrl+Z"},
    {340, 33, Kind::item,      "~Compare \tShift+Ctrl+C"},
    {341, 33, Kind::item,      "~Range \tShift+Ctrl+R"},
    {342, 33, Kind::item,      "~Groups \tShift+Ctrl+G"},
    {343, 33, Kind::item,      "~Stop \tShift+Ctrl+S"},
    {344, 33, Kind::item,      "~Operation \tShift+Ctrl+O"},
    { 34,  0, Kind::submenu,   "~Edit"},
    {346, 34, Kind::item,      "~Copy Line/Group \tCtrl+Ins"},
    {347, 34, Kind::separator, nullptr},
    {348, 34, Kind::item,      "~Remove Line/Group \tCtrl+/"},
    {349, 34, Kind::item,      "Remove All ~Tagged Entries... \tCtrl+R"},
    {350, 34, Kind::item,      "Remove All ~Non-tagged Entries... \tShift+Ctrl+N"},
    {351, 34, Kind::item,      "Remove All '~D'eleted Entries..."},
    { 35,  0, Kind::submenu,   "~Delete"},
    {353, 35, Kind::item,      "~Delete File \tDel"},
    {354, 35, Kind::item,      "Delete All ~Tagged Files... \tCtrl+Del"},
    {355, 35, Kind::item,      "Delete All ~Non-tagged Files... \tShift+Ctrl+Del"},
    {356, 35, Kind::separator, nullptr},
    {357, 35, Kind::item,      "~View Deleted Logfile \tShift+Del"},
    { 36,  0, Kind::submenu,   "~Tag"},
    { 52, 36, Kind::item,      "Goto Entry #~1"},
    { 53, 36, Kind::item,      "~Find/Tag... \tCtrl+T"},
    { 54, 36, Kind::item,      "Find ~Next \tCtrl+L"},
    { 55, 36, Kind::item,      "Tag All 'D'eleted ~Entries... \tCtrl+D"},
    { 56, 36, Kind::item,      "~Untag All... \tCtrl+U"},
    { 57, 36, Kind::separator, nullptr},
    { 58, 36, Kind::item,      "~Toggle Tag On Entry"},
    { 37,  0, Kind::submenu,   "Tool~Bar"},
    {315, 37, Kind::item,      "~Top"},
    {316, 37, Kind::item,      "~Bottom"},
    {317, 37, Kind::item,      "~Left"},
    {318, 37, Kind::item,      "~Right"},
    {319, 37, Kind::item,      "~Float"},
    {320, 37, Kind::item,      "~Hide"},
    { 38,  0, Kind::submenu,   "~Help"},
    { 60, 38, Kind::item,      "Read ~Help \tF1"},
    { 61, 38, Kind::item,      "Toggle ~Flyover Help On/Off"},
    { 62, 38, Kind::separator, nullptr},
    { 63, 38, Kind::item,      "~About Twinsift..."},
};

// Pop-up menu 111, once for the client area and once for the list box.
const MenuRow clientPopupRows[] = {
    {112,   0, Kind::item,      "~Settings Notebook..."},
    {113,   0, Kind::item,      "~Open Folder"},
    {114,   0, Kind::item,      "~Info..."},
    {115,   0, Kind::item,      "~User Function (User.Cmd)"},
    {116,   0, Kind::item,      "Open File (~View.Cmd)"},
    {117,   0, Kind::item,      "~Write Rexx File..."},
    {118,   0, Kind::separator, nullptr},
    {119,   0, Kind::submenu,   "~Edit"},
    {105, 119, Kind::item,      "~Copy Line/Group \tCtrl+Ins"},
    {106, 119, Kind::separator, nullptr},
    {107, 119, Kind::item,      "~Remove Line/Group \tCtrl+/"},
    {108, 119, Kind::item,      "Remove All ~Tagged Entries..."},
    {109, 119, Kind::item,      "Remove All ~Non-tagged Entries..."},
    {110, 119, Kind::item,      "Remove All '~D'eleted Entries..."},
    {120,   0, Kind::separator, nullptr},
    {121,   0, Kind::submenu,   "~Delete"},
    {326, 121, Kind::item,      "~Delete File \tDel"},
    {327, 121, Kind::item,      "Delete All ~Tagged Files... \tCtrl+Del"},
    {328, 121, Kind::item,      "Delete All ~Non-tagged Files... \tShift+Ctrl+Del"},
    {329, 121, Kind::separator, nullptr},
    {330, 121, Kind::item,      "~View Deleted Logfile \tShift+Del"},
    {122,   0, Kind::separator, nullptr},
    {123,   0, Kind::submenu,   "~Tag"},
    {359, 123, Kind::item,      "Goto Entry #~1"},
    {360, 123, Kind::item,      "~Find/Tag... \tCtrl+T"},
    {361, 123, Kind::item,      "Find ~Next \tCtrl+L"},
    {362, 123, Kind::item,      "Tag All 'D'eleted ~Entries... \tCtrl+D"},
    {363, 123, Kind::item,      "~Untag All... \tCtrl+U"},
    {364, 123, Kind::separator, nullptr},
    {365, 123, Kind::item,      "~Toggle Tag On Entry"},
    {124,   0, Kind::separator, nullptr},
    {125,   0, Kind::item,      "~Toggle Tag On Entry"},
};

// Pop-up menu 366 of the Settings button.
const MenuRow settingsButtonRows[] = {
    {367, 0, Kind::item, "~Drives \tShift+Ctrl+D"},
    {368, 0, Kind::item, "File ~Masks \tShift+Ctrl+M"},
    {369, 0, Kind::item, "File ~Attributes \tShift+Ctrl+A"},
    {370, 0, Kind::item, "E~xclude Files \tShift+Ctrl+X"},
    {371, 0, Kind::item, "~Include Directories \tShift+Ctrl+I"},
    {372, 0, Kind::item, "~Exclude Directories \tShift+Ctrl+E"},
    {373, 0, Kind::item, "~Zip \tShift+Ctrl+Z"},
    {374, 0, Kind::item, "~Compare \tShift+Ctrl+C"},
    {375, 0, Kind::item, "~Range \tShift+Ctrl+R"},
    {376, 0, Kind::item, "~Groups \tShift+Ctrl+G"},
    {377, 0, Kind::item, "~Stop \tShift+Ctrl+S"},
    {378, 0, Kind::item, "~Operation \tShift+Ctrl+O"},
};

// Pop-up menu 358 of the Find button: the ids of the Tag submenu of menu 111.
const MenuRow findButtonRows[] = {
    {359, 0, Kind::item,      "Goto Entry #~1"},
    {360, 0, Kind::item,      "~Find/Tag... \tCtrl+T"},
    {361, 0, Kind::item,      "Find ~Next \tCtrl+L"},
    {362, 0, Kind::item,      "Tag All 'D'eleted ~Entries... \tCtrl+D"},
    {363, 0, Kind::item,      "~Untag All... \tCtrl+U"},
    {364, 0, Kind::separator, nullptr},
    {365, 0, Kind::item,      "~Toggle Tag On Entry"},
};

// Pop-up menu 127 of the Open button.
const MenuRow openButtonRows[] = {
    {128, 0, Kind::item, "~Open Folder \tF7"},
    {129, 0, Kind::item, "~Info... \tF8"},
    {130, 0, Kind::item, "~User Function (User.Cmd) \tF9"},
    {131, 0, Kind::item, "Open File (~View.Cmd) \tF10"},
};

// Pop-up menu 325 of the Delete button: the ids of the Delete submenu of menu 111.
const MenuRow deleteButtonRows[] = {
    {326, 0, Kind::item,      "~Delete File \tDel"},
    {327, 0, Kind::item,      "Delete All ~Tagged Files... \tCtrl+Del"},
    {328, 0, Kind::item,      "Delete All ~Non-tagged Files... \tShift+Ctrl+Del"},
    {329, 0, Kind::separator, nullptr},
    {330, 0, Kind::item,      "~View Deleted Logfile \tShift+Del"},
};
// clang-format on

void addRows(IMenu& menu, std::span<const MenuRow> rows, unsigned long base) {
    for (const MenuRow& row : rows) {
        const unsigned long id = base + row.offset;
        const unsigned long into = row.in == 0 ? 0 : base + row.in;
        switch (row.kind) {
        case Kind::item:
            menu.addText(id, row.text, into);
            break;
        case Kind::separator:
            menu.addSeparator(id, into);
            break;
        case Kind::submenu:
            menu.addSubmenu(id, row.text, into);
            break;
        }
    }
}

} // namespace

void Finder::buildMenuBar() {
    menuBar = new IMenuBar(this);
    addRows(*menuBar, menuBarRows, id());
}

IPopUpMenu* makeClientPopup(unsigned long base, IWindow* owner) {
    auto* menu = new IPopUpMenu(base + 111, owner);
    addRows(*menu, clientPopupRows, base);
    return menu;
}

IPopUpMenu* makeButtonPopup(unsigned long base, unsigned long offset, IWindow* owner) {
    auto* menu = new IPopUpMenu(base + offset, owner);
    // clang-format off
    struct Menu { unsigned long offset; std::span<const MenuRow> rows; };
    const Menu menus[] = {
        {366, settingsButtonRows},
        {358, findButtonRows},
        {127, openButtonRows},
        {325, deleteButtonRows},
    };
    // clang-format on
    for (const Menu& m : menus) {
        if (m.offset == offset) {
            addRows(*menu, m.rows, base);
        }
    }
    return menu;
}
