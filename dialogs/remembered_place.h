#pragma once
#include "uicl/frame_window.h"

// The secondary windows open where the last one of their kind was closed,
// for the rest of the run: a remembered corner is used when both coordinates
// lie above 0 and inside the desktop, otherwise the window opens at (32, 32).
// Either place is held to the screens as they are now (heldToScreens): a
// screen may have gone, or the window be larger than the one it was on.
inline constexpr IPoint fallbackPlace{32, 32};

bool isUsablePlace(const IPoint& remembered);
void moveToRememberedPlace(IFrameWindow& frame, const IPoint& remembered);

// The main window as the secondary windows reach it: the owner of their boxes
// and the window their forwarded commands go to (null before it exists).
IWindow* mainWindow();
