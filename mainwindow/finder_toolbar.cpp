// The main window's tool bar: its nine buttons, their bitmaps, colours and
// pop-up menus, and the tool-bar position command.
#include "engine/profile/settings_holder.h"
#include "mainwindow/finder.h"
#include "mainwindow/finder_menus.h"

#include "resources/images.h"

#include <memory>
#include <optional>

namespace {

using enum CommandId;

// Not an id: the button has no pop-up menu.
constexpr CommandId noPopup{0};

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

// A button of the tool bar: its id, its member, its text and bitmap, its
// colours and font, and its pop-up menu with the menu's handler.
struct Finder::ToolBarButton {
    CommandId id;
    IToolBarButton* Finder::*button;
    const char* text;
    unsigned long bitmap;
    std::optional<IColor> background;
    std::optional<IColor> foreground;
    bool helv8;          // "Helv" 8 point, plain
    CommandId popupMenu; // noPopup: none
    std::unique_ptr<IPopUpMenu> Finder::*popup;
    std::unique_ptr<IVBPopupMenuHandler> Finder::*handler;
};

// A member's table, so that it may name the pop-up handlers; the buttons' ids
// are qualified because the members of the buttons have their names.
std::span<const Finder::ToolBarButton> Finder::toolBarButtons() {
    // clang-format off
    static const ToolBarButton buttons[] = {
        {CommandId::settingsButton, &Finder::settingsButton, "Settings", resid::settingsBitmap, IColor::paleGray,  IColor::black, false, settingsButtonMenu, &Finder::settingsButtonPopup, &Finder::settingsButtonPopupHandler},
        {CommandId::scanButton,     &Finder::scanButton,     "Scan",     resid::scanBitmap,     IColor::darkGreen, IColor::white, false, noPopup,            nullptr,                      nullptr},
        {CommandId::abortButton,    &Finder::abortButton,    "Abort",    resid::abortBitmap,    IColor::red,       IColor::white, true,  noPopup,            nullptr,                      nullptr},
        {CommandId::findButton,     &Finder::findButton,     "Find",     resid::findBitmap,     std::nullopt,      std::nullopt,  false, findButtonMenu,     &Finder::findButtonPopup,     &Finder::findButtonPopupHandler},
        {CommandId::folderButton,   &Finder::folderButton,   "Folder",   resid::folderBitmap,   std::nullopt,      std::nullopt,  false, noPopup,            nullptr,                      nullptr},
        {CommandId::openButton,     &Finder::openButton,     "Open",     resid::openBitmap,     std::nullopt,      std::nullopt,  false, openButtonMenu,     &Finder::openButtonPopup,     &Finder::openButtonPopupHandler},
        {CommandId::infoButton,     &Finder::infoButton,     "Info...",  resid::infoBitmap,     std::nullopt,      std::nullopt,  false, noPopup,            nullptr,                      nullptr},
        {CommandId::rexxButton,     &Finder::rexxButton,     "Rexx...",  resid::rexxBitmap,     std::nullopt,      std::nullopt,  false, noPopup,            nullptr,                      nullptr},
        {CommandId::deleteButton,   &Finder::deleteButton,   "Delete",   resid::deleteBitmap,   std::nullopt,      std::nullopt,  false, deleteButtonMenu,   &Finder::deleteButtonPopup,   &Finder::deleteButtonPopupHandler},
    };
    // clang-format on
    return buttons;
}

// The tool bar on the frame above the client, then the buttons in order,
// each pop-up menu right after its button.
void Finder::buildToolBar() {
    toolBar = new IToolBar(commandIn(id(), CommandId::toolBar), this, IToolBar::aboveClient, false);
    for (const ToolBarButton& row : toolBarButtons()) {
        this->*row.button = new IToolBarButton(commandIn(id(), row.id), toolBar, toolBar);
        if (row.popupMenu != noPopup) {
            this->*row.popup = makeButtonPopup(id(), row.popupMenu, this->*row.button);
        }
    }
}

// Once the client is laid out: the buttons join the tool bar; then, button by
// button, the pop-up handler, the bitmap, the text, the colours and the font.
void Finder::styleToolBar() {
    for (const ToolBarButton& row : toolBarButtons()) {
        toolBar->addAsLast(this->*row.button, row.button == &Finder::settingsButton);
    }
    toolBar->setBackgroundColor(IColor::paleGray);
    for (const ToolBarButton& row : toolBarButtons()) {
        IToolBarButton* button = this->*row.button;
        if (row.popupMenu != noPopup) {
            this->*row.handler = std::make_unique<IVBPopupMenuHandler>((this->*row.popup).get());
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
