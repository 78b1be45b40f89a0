// Radio buttons and check boxes: one radio selected per group, and a check
// box's state, like a field's text, read from a worker.
#include "tests/real_input.h"
#include "uicl/button.h"
#include "uicl/combo_box.h"
#include "uicl/entry_field.h"

#include "tests/uicl/controls_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(ControlsTest, RadioButtonsSelectOnePerGroupBetweenGroupStarts) {
    // Two groups of three on one canvas, as on the Attributes page.
    std::vector<std::unique_ptr<IRadioButton>> radios;
    for (int i = 0; i < 6; ++i) {
        radios.push_back(std::make_unique<IRadioButton>(10 + i, page.get(), page.get()));
        radios.back()->setGroup(i % 3 == 0);
    }
    realinput::click(*radios[1]);
    realinput::click(*radios[4]);
    realinput::click(*radios[2]);
    EXPECT_FALSE(radios[1]->isSelected());
    EXPECT_TRUE(radios[2]->isSelected());
    EXPECT_TRUE(radios[4]->isSelected());
    radios[3]->select();
    EXPECT_FALSE(radios[4]->isSelected());
    EXPECT_TRUE(radios[2]->isSelected());
}

TEST_F(ControlsTest, CheckBoxStateAndFieldTextsCanBeReadFromAWorker) {
    ICheckBox box(20, page.get(), page.get());
    IEntryField field(21, page.get(), page.get());
    IComboBox combo(22, page.get(), page.get(), IRectangle(10, 10, 200, 120));
    realinput::click(box);
    field.setText("C:\\TWINSOUT.CMD");
    combo.setText("DEL \"%L%P%F%E\"");
    bool selected = false;
    std::string fieldText, comboText;
    std::thread([&] {
        selected = box.isSelected();
        fieldText = field.text();
        comboText = combo.text();
    }).join();
    EXPECT_TRUE(selected);
    EXPECT_EQ(fieldText, "C:\\TWINSOUT.CMD");
    EXPECT_EQ(comboText, "DEL \"%L%P%F%E\"");
}

} // namespace
