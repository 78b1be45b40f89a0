#include "dialogs/remembered_place.h"

#include "engine/state/window_refs.h"

bool isUsablePlace(const IPoint& remembered) {
    const ISize desktop = IWindow::desktopWindow()->size();
    return remembered.x > 0 && remembered.y > 0 && remembered.x < desktop.width &&
           remembered.y < desktop.height;
}

void moveToRememberedPlace(IFrameWindow& frame, const IPoint& remembered) {
    frame.holdStartPlaceToScreens();
    frame.moveTo(isUsablePlace(remembered) ? remembered : fallbackPlace);
}

IWindow* mainWindow() {
    return finder != nullptr ? IWindow::fromHandle(finder->windowHandle()) : nullptr;
}
