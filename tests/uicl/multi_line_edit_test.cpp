// The multi-line edit holds no more than its limit.
#include "uicl/multi_line_edit.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ControlsTest, MultiLineEditHoldsNoMoreThanItsLimit) {
    IMultiLineEdit edit(40, page.get(), page.get(), IRectangle(10, 9, 410, 190));
    edit.setLimit(10);
    edit.setText("*.ZIP\n*.EXE\n*.TXT");
    EXPECT_EQ(edit.text(), "*.ZIP\n*.EX");
    edit.setLimit(32768);
    edit.setText("a\nb");
    edit.selectAll();
    EXPECT_EQ(edit.selectedText(), "a\nb");
}

} // namespace
