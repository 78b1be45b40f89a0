// The combination box: its list changes apart from its field.
#include "uicl/combo_box.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST_F(ControlsTest, ComboListChangesLeaveTheFieldAlone) {
    IComboBox combo(30, page.get(), page.get(), IRectangle(10, 10, 200, 120));
    combo.setLimit(32);
    combo.setText("phrase");
    combo.addAsLast("older");
    combo.insertAt(0, "newest");
    combo.remove(1);
    EXPECT_EQ(combo.items(), (std::vector<std::string>{"newest"}));
    EXPECT_EQ(combo.text(), "phrase");
    combo.removeAll();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.text(), "phrase");
    combo.setText(std::string(40, 'x'));
    EXPECT_EQ(combo.text().size(), 32u);
    // The rectangle holds the dropped list: the field stands at its top.
    EXPECT_EQ(combo.rect().top(), 130);
}

} // namespace
