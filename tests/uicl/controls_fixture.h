#pragma once
#include "uicl/canvas.h"

#include <gtest/gtest.h>

#include <memory>

// A page to put the controls of a test on, as the notebook's pages and the
// secondary windows hold theirs.
struct ControlsTest : ::testing::Test {
    std::unique_ptr<ICanvas> page =
        std::make_unique<ICanvas>(1, nullptr, nullptr, IRectangle(0, 0, 430, 240));
};
