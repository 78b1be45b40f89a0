#pragma once
// The main window's menu tables (finder_menus.cpp).
#include "resources/command_ids.h"

class IPopUpMenu;
class IWindow;

// The client pop-up menu (CommandId::popupMenu) with its items, owned by owner.
IPopUpMenu* makeClientPopup(unsigned long base, IWindow* owner);
// The pop-up menu of a tool-bar button: settingsButtonMenu, findButtonMenu,
// openButtonMenu or deleteButtonMenu.
IPopUpMenu* makeButtonPopup(unsigned long base, CommandId popup, IWindow* owner);
