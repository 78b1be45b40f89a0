// The clipboard holds text.
#include "uicl/clipboard.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ControlsTest, ClipboardHoldsText) {
    IClipboard clipboard(page.get());
    clipboard.open().setText("line 1\nline 2").close();
    EXPECT_EQ(IClipboard().text(), "line 1\nline 2");
}

} // namespace
