#pragma once
// The main window's menu tables (finder_menus.cpp).
class IPopUpMenu;
class IWindow;

// Pop-up menu 111 (base + 111) with its items, owned by owner.
IPopUpMenu* makeClientPopup(unsigned long base, IWindow* owner);
// The pop-up menu of a tool-bar button: offset 366, 358, 127 or 325.
IPopUpMenu* makeButtonPopup(unsigned long base, unsigned long offset, IWindow* owner);
