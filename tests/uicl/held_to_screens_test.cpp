// Where a frame whose place comes from outside the run is put: where the
// screens show its title bar, no larger than its screen, no smaller than
// its minimum.
#include "uicl/held_to_screens.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Two screens side by side, the primary 800 by 600 at the origin and a
// second 1024 by 768 to its right, the desktop's panel taking 40 at its foot.
const std::vector<IRectangle> screens{IRectangle(0, 0, 800, 600), IRectangle(800, 40, 1024, 728)};
constexpr int32_t titleBar = 24;

struct Case {
    const char* what;
    IRectangle stored;
    IRectangle placed;
};

TEST(HeldToScreens, AFrameNoScreenShowsTheTitleBarOfIsBroughtBack) {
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
        EXPECT_EQ(heldToScreens(c.stored, {}, titleBar, screens), c.placed) << c.what;
}

// The window's own minimum, 300 by 200 with its borders: a frame below it
// grows from its lower-left corner, and the grown frame is what must show
// its title bar.
TEST(HeldToScreens, TheFrameCountsWithTheSizeItTakesAtLeast) {
    const ISize minimum{300, 200};
    // clang-format off
    const Case cases[] = {
        {"no smaller than the minimum",       {6, 6, 640, 390},             {6, 6, 640, 390}},
        {"grown in place on the screen",      {6, 6, 1, 1},                 {6, 6, 300, 200}},
        {"grown, then its bar above the top", {100, 500, 1, 1},             {100, 400, 300, 200}},
        {"a corner past both screens",        {1590, 990, 1, 1},            {1524, 568, 300, 200}},
        {"sizes of the most negative int",    {INT_MAX, 6, INT_MIN, INT_MIN}, {1524, 40, 300, 200}},
        {"nothing but zeros",                 {0, 0, 0, 0},                 {0, 0, 300, 200}},
        {"negative sizes at the origin",      {0, 0, -640, -390},           {0, 0, 300, 200}},
        {"huge sizes at a good place",        {6, 6, INT_MAX, INT_MAX},     {0, 0, 800, 600}},
        {"taller than its screen, bar on it", {6, -5000, 640, 5500},        {6, 0, 640, 600}},
        {"wider than the screen it is on",    {-100, 6, 1000, 390},         {0, 6, 800, 390}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(heldToScreens(c.stored, minimum, titleBar, screens), c.placed) << c.what;
}

// A window that needs more than a screen has keeps its minimum, with its
// title bar on the screen at the screen's upper-left corner.
TEST(HeldToScreens, AMinimumLargerThanTheScreenKeepsTheTitleBarOnIt) {
    const std::vector<IRectangle> small{IRectangle(0, 0, 640, 480)};
    const IRectangle placed = heldToScreens({300, 300, 640, 390}, {900, 700}, titleBar, small);
    EXPECT_EQ(placed, IRectangle(0, -220, 900, 700));
    EXPECT_EQ(placed.top(), small.front().top());
}

} // namespace
