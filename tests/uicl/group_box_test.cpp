// The bitmap control shows a bitmap of the resources.
#include "uicl/group_box.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ControlsTest, BitmapControlShowsABitmapOfTheResources) {
    IBitmapControl banner(80, page.get(), page.get(), 7777, IRectangle(86, 4, 311, 46));
    EXPECT_TRUE(banner.hasBitmap());
    banner.setBitmap(4242);
    EXPECT_FALSE(banner.hasBitmap());
}

} // namespace
