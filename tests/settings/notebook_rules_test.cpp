// The rules the notebook applies to what the user typed: the list rule's
// trimming, the stop count's range and the group rule.
#include "settings/notebook_rules.h"

#include "engine/profile/settings_holder.h"

#include <gtest/gtest.h>

namespace {

TEST(ListRules, TrailingBlanksGoBeforeTrailingCarriageReturns) {
    // "A \r": the blank is not trailing until the return is gone, so it stays.
    EXPECT_EQ(listFromText("A \r\nB\r \n", ListRule::excludeFiles)[0], "A ");
    EXPECT_EQ(listFromText("A \r\nB\r \n", ListRule::excludeFiles)[1], "B");
}

TEST(NotebookRules, StopCountAndGroupRuleAtTheirEdges) {
    EXPECT_EQ(clampStopCount(0), 1);
    EXPECT_EQ(clampStopCount(32000), 32000);
    EXPECT_EQ(clampStopCount(32001), 32000);
    SettingsHolder h;
    h.minDupsInGroup = 10000;
    h.maxDupsInGroup = 2;
    applyGroupRule(h);
    EXPECT_EQ(h.minDupsInGroup, 10000);
    EXPECT_EQ(h.maxDupsInGroup, 10000);
}

} // namespace
