// A static text set from a worker shows the latest text.
#include "uicl/static_text.h"

#include "tests/uicl/controls_fixture.h"

#include "uicl/application.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <string>
#include <thread>

namespace {

TEST_F(ControlsTest, StaticTextFromAWorkerShowsTheLatestText) {
    IStaticText line(90, page.get(), page.get());
    std::thread([&] {
        for (int i = 0; i < 500; ++i) {
            line.setText("status " + std::to_string(i));
        }
    }).join();
    EXPECT_EQ(line.text(), "status 499");
    // The screen takes the newest text.
    auto* label = static_cast<QLabel*>(line.widget());
    EXPECT_TRUE(
        IApplication::current().waitFor([&] { return label->text() == "status 499"; }, 5000));
}

} // namespace
