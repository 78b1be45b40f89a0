#pragma once
#include <memory>
#include <vector>

class IPopUpMenu;
class IWindow;
class PopUpRequests;

// Opens its pop-up menu when the user asks for the context menu (right click,
// the menu key) over a window it handles.
class IVBPopupMenuHandler {
public:
    explicit IVBPopupMenuHandler(IPopUpMenu* menu);
    // Stops handling every window first.
    ~IVBPopupMenuHandler();
    IVBPopupMenuHandler(const IVBPopupMenuHandler&) = delete;
    IVBPopupMenuHandler& operator=(const IVBPopupMenuHandler&) = delete;

    IVBPopupMenuHandler& handleEventsFor(IWindow* window);
    IVBPopupMenuHandler& stopHandlingEventsFor(IWindow* window);
    bool isHandling(const IWindow* window) const;
    IPopUpMenu* menu() const { return menu_; }

private:
    IPopUpMenu* menu_;
    std::vector<IWindow*> windows_;
    std::unique_ptr<PopUpRequests> requests_;
};
