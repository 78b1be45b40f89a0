// The slider's arm snaps to its ticks.
#include "uicl/slider.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ControlsTest, SliderArmSnapsToItsTicks) {
    ISlider slider(70, page.get(), page.get(), 4, IRectangle(280, 94, 130, 20));
    slider.moveArmToTick(2);
    EXPECT_EQ(slider.armTickOffset(), 2);
    slider.moveArmToTick(9);
    EXPECT_EQ(slider.armTickOffset(), 3);
}

} // namespace
