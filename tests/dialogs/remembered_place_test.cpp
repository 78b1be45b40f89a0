// Where a frame from the profile is put when no screen shows its title bar.
#include "dialogs/remembered_place.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Two screens side by side, the primary 800 by 600 at the origin and a
// second 1024 by 768 to its right, the desktop's panel taking 40 at its foot.
const std::vector<IRectangle> screens{IRectangle(0, 0, 800, 600), IRectangle(800, 40, 1024, 728)};
constexpr int32_t titleBar = 24;

TEST(PlaceWithTitleBarOnScreen, AFrameNoScreenShowsTheTitleBarOfIsBroughtBack) {
    struct Case {
        const char* what;
        IRectangle stored;
        IRectangle placed;
    };
    // clang-format off
    const Case cases[] = {
        {"on the primary",             {6, 6, 640, 390},                {6, 6, 640, 390}},
        {"on the second",              {1000, 300, 640, 390},           {1000, 300, 640, 390}},
        {"body below, bar on screen",  {100, -300, 640, 390},           {100, -300, 640, 390}},
        {"far to the left",            {-99999999, 6, 640, 390},        {0, 6, 640, 390}},
        {"far to the right",           {99999999, 300, 640, 390},       {1184, 300, 640, 390}},
        {"title bar above the top",    {100, 590, 640, 390},            {100, 210, 640, 390}},
        {"title bar under the panel",  {1000, 0, 640, 30},              {1000, 40, 640, 30}},
        {"across both screens",        {500, 100, 640, 390},            {160, 100, 640, 390}},
        {"wider and taller than any",  {-5000, -5000, 99999, 99999},    {0, 0, 800, 600}},
        {"at the edges of 32 bits",    {INT_MAX, INT_MAX, INT_MAX, 390}, {800, 378, 1024, 390}},
        {"below everything",           {INT_MIN, INT_MIN, 640, 390},    {0, 0, 640, 390}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(placeWithTitleBarOnScreen(c.stored, titleBar, screens), c.placed) << c.what;
}

} // namespace
