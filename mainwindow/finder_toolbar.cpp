// The main window's tool bar: its nine buttons, their bitmaps, colours and
// pop-up menus, and the tool-bar position command.
#include "engine/settings_holder.h"
#include "mainwindow/finder.h"
#include "mainwindow/finder_menus.h"

#include "resources/images.h"

#include <optional>

namespace {

struct ButtonRow {
    unsigned long offset;
    IToolBarButton* Finder::*button;
    const char* text;
    unsigned long bitmap;
    std::optional<IColor> background;
    std::optional<IColor> foreground;
    bool helv8;                // "Helv" 8 point, plain
    unsigned long popupOffset; // 0: no pop-up menu
    IPopUpMenu* Finder::*popup;
    IVBPopupMenuHandler* Finder::*handler;
};

// clang-format off
const ButtonRow buttons[] = {
    { 6, &Finder::settingsButton, "Settings", resid::settingsBitmap, IColor::paleGray,  IColor::black,        false, 366, &Finder::settingsButtonPopup, &Finder::settingsButtonPopupHandler},
    { 7, &Finder::scanButton,     "Scan",     resid::scanBitmap,     IColor::darkGreen, IColor::white,        false,   0, nullptr,                      nullptr},
    { 8, &Finder::abortButton,    "Abort",    resid::abortBitmap,    IColor::red,       IColor::white,        true,    0, nullptr,                      nullptr},
    { 9, &Finder::findButton,     "Find",     resid::findBitmap,     std::nullopt,      std::nullopt,         false, 358, &Finder::findButtonPopup,     &Finder::findButtonPopupHandler},
    {10, &Finder::folderButton,   "Folder",   resid::folderBitmap,   std::nullopt,      std::nullopt,         false,   0, nullptr,                      nullptr},
    {11, &Finder::openButton,     "Open",     resid::openBitmap,     std::nullopt,      std::nullopt,         false, 127, &Finder::openButtonPopup,     &Finder::openButtonPopupHandler},
    {12, &Finder::infoButton,     "Info...",  resid::infoBitmap,     std::nullopt,      std::nullopt,         false,   0, nullptr,                      nullptr},
    {13, &Finder::rexxButton,     "Rexx...",  resid::rexxBitmap,     std::nullopt,      std::nullopt,         false,   0, nullptr,                      nullptr},
    {14, &Finder::deleteButton,   "Delete",   resid::deleteBitmap,   std::nullopt,      std::nullopt,         false, 325, &Finder::deleteButtonPopup,   &Finder::deleteButtonPopupHandler},
};
// clang-format on

// The letters of the tool-bar positions and where each puts the tool bar.
// clang-format off
struct Position { char letter; IToolBar::Location location; };
const Position positions[] = {
    {'T', IToolBar::aboveClient},
    {'B', IToolBar::belowClient},
    {'L', IToolBar::leftOfClient},
    {'R', IToolBar::rightOfClient},
    {'F', IToolBar::floating},
    {'H', IToolBar::hidden},
};
// clang-format on

} // namespace

// The tool bar on the frame above the client, then the buttons in order,
// each pop-up menu right after its button.
void Finder::buildToolBar() {
    toolBar = new IToolBar(id() + 5, this, IToolBar::aboveClient, false);
    for (const ButtonRow& row : buttons) {
        this->*row.button = new IToolBarButton(id() + row.offset, toolBar, toolBar);
        if (row.popupOffset != 0) {
            this->*row.popup = makeButtonPopup(id(), row.popupOffset, this->*row.button);
        }
    }
}

// Once the client is laid out: the buttons join the tool bar; then, button by
// button, the pop-up handler, the bitmap, the text, the colours and the font.
void Finder::styleToolBar() {
    for (const ButtonRow& row : buttons) {
        toolBar->addAsLast(this->*row.button, row.button == &Finder::settingsButton);
    }
    toolBar->setBackgroundColor(IColor::paleGray);
    for (const ButtonRow& row : buttons) {
        IToolBarButton* button = this->*row.button;
        if (row.popupOffset != 0) {
            this->*row.handler = new IVBPopupMenuHandler(this->*row.popup);
            (this->*row.handler)->handleEventsFor(button);
        }
        button->setBitmap(row.bitmap);
        button->setText(row.text);
        if (row.background) {
            button->setBackgroundColor(*row.background);
        }
        if (row.foreground) {
            button->setForegroundColor(*row.foreground);
        }
        if (row.helv8) {
            button->setFont(IFont("Helv", 8));
        }
    }
    settingsButton->setGroup(true);
}

void Finder::setToolBarPosition(char letter) {
    if (settingsHolder != nullptr) {
        settingsHolder->toolBarPosition = letter;
    }
    // The other locations are set by a connection of their own; floating is
    // this command's.
    if (letter == 'F') {
        toolBar->setLocation(IToolBar::floating);
    }
}

IToolBar::Location toolBarLocationOf(char letter) {
    for (const Position& p : positions) {
        if (p.letter == letter) {
            return p.location;
        }
    }
    return IToolBar::aboveClient;
}

char toolBarLetterOf(IToolBar::Location location) {
    for (const Position& p : positions) {
        if (p.location == location) {
            return p.letter;
        }
    }
    return 'T';
}
