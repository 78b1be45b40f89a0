#pragma once
#include "uicl/frame_window.h"

#include <cstdint>
#include <vector>

// The secondary windows open where the last one of their kind was closed,
// for the rest of the run: a remembered corner is used when both coordinates
// lie above 0 and inside the desktop, otherwise the window opens at (32, 32).
inline constexpr IPoint fallbackPlace{32, 32};

bool isUsablePlace(const IPoint& remembered);
void moveToRememberedPlace(IFrameWindow& frame, const IPoint& remembered);

// A frame's place and size from the profile, such that the user can reach
// it: when the frame's title bar (its top `titleBar` pixels) lies wholly on
// one of the screens, the frame stays as it is; otherwise it takes at most
// the size of the screen nearest to it and moves the least way that puts it
// wholly on that screen.
IRectangle placeWithTitleBarOnScreen(const IRectangle& frame, int32_t titleBar,
                                     const std::vector<IRectangle>& screens);

// The main window as the secondary windows reach it: the owner of their boxes
// and the window their forwarded commands go to (null before it exists).
IWindow* mainWindow();
