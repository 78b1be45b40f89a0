// The numeric and text spin buttons stay in their range and items.
#include "uicl/spin_button.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ControlsTest, SpinButtonsStayInTheirRangeAndItems) {
    INumericSpinButton day(50, page.get(), page.get());
    day.setRange(1, 31).setLimit(2).setReadOnly();
    day.spinTo(1);
    day.spinDown();
    EXPECT_EQ(day.value(), 1);
    day.spinTo(45);
    EXPECT_EQ(day.value(), 31);
    day.spinUp();
    EXPECT_EQ(day.value(), 31);
    INumericSpinButton size(51, page.get(), page.get());
    size.setRange(0, 999999999).setLimit(12);
    size.setText("123456789012");
    EXPECT_EQ(size.value(), 999999999);
    ITextSpinButton month(52, page.get(), page.get());
    month.setItems({"Jan", "Feb", "Mar"});
    EXPECT_EQ(month.text(), "Jan");
    month.spinUp();
    EXPECT_EQ(month.text(), "Feb");
    month.spinUp(5);
    EXPECT_EQ(month.value(), 2);
    month.setText("/* typed */");
    EXPECT_EQ(month.value(), -1);
}

} // namespace
