#pragma once
// The main window's menu tables (finder_menus.cpp).
#include "resources/command_ids.h"

#include <memory>

class IPopUpMenu;
class IWindow;

// The client pop-up menu (CommandId::popupMenu) with its items, owned by owner.
std::unique_ptr<IPopUpMenu> makeClientPopup(unsigned long base, IWindow* owner);
// The pop-up menu of a tool-bar button: settingsButtonMenu, findButtonMenu,
// openButtonMenu or deleteButtonMenu.
std::unique_ptr<IPopUpMenu> makeButtonPopup(unsigned long base, CommandId popup, IWindow* owner);
