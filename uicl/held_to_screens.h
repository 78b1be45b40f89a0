#pragma once
#include "uicl/geometry.h"

#include <cstdint>
#include <vector>

// A frame's place and size as the screens can show it, for a place that comes
// from outside the run (the profile, an earlier window of the kind): the
// frame takes at least `minimum` (what the window takes anyway). It stays
// exactly as it is when its title bar (its top `titleBar` pixels) lies wholly
// on one of the screens and it is no larger than that screen. Otherwise it
// takes at most the size of that screen, or of the screen nearest to it when
// no screen shows its title bar, but never less than `minimum`, and moves the
// least way that puts it wholly on that screen; a minimum larger than the
// screen puts the frame in the screen's upper-left corner, the title bar on
// the screen. `screens` are the areas windows may take, the primary first;
// of screens as near, the first wins.
IRectangle heldToScreens(const IRectangle& frame, ISize minimum, int32_t titleBar,
                         const std::vector<IRectangle>& screens);
