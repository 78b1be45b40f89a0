#pragma once
#include "uicl/menu.h"
#include "uicl/notebook.h"
#include "uicl/popup_menu_handler.h"

#include <memory>

class ICanvas;
class IMultiLineEdit;
class IStaticText;

// The windows of one of the notebook's four list pages: a heading over a
// multi-line edit whose right click shows the page's pop-up menu.
struct ListPage {
    ICanvas* canvas = nullptr;
    IStaticText* heading = nullptr;
    IMultiLineEdit* edit = nullptr;
    std::unique_ptr<IPopUpMenu> popup;
    std::unique_ptr<IVBPopupMenuHandler> popupHandler;
    std::unique_ptr<IVBNotebookPage> page;
};
