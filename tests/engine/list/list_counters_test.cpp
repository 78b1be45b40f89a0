/*
 * Checks the global listCounters. tag and untag move the tagged count and bytes, countDeletion
 * adds to the deleted ones, and clearTags zeroes only the tags. Sizes of 3,000,000,000 push the
 * sums past 32 bits. Calling clear at both ends leaves the global empty for other tests.
 */
#include "engine/list/list_counters.h"

#include <gtest/gtest.h>

namespace {

// The sizes add up past 32 bits; clearing the tags, as a scan begins, keeps
// the deletions.
TEST(ListCounters, ATagAndADeletionCountTheEntryAndItsSize) {
    listCounters.clear();
    listCounters.tag(3'000'000'000);
    listCounters.tag(5);
    listCounters.untag(5);
    EXPECT_EQ(listCounters.taggedCount(), 1);
    EXPECT_EQ(listCounters.taggedBytes(), 3'000'000'000);
    listCounters.countDeletion(3'000'000'000);
    listCounters.countDeletion(3'000'000'000);
    listCounters.untag(3'000'000'000);
    EXPECT_EQ(listCounters.taggedCount(), 0);
    EXPECT_EQ(listCounters.taggedBytes(), 0);
    listCounters.tag(7);
    listCounters.clearTags();
    const ListTotals totals = listCounters.totals();
    EXPECT_EQ(totals.taggedCount, 0);
    EXPECT_EQ(totals.taggedBytes, 0);
    EXPECT_EQ(totals.deletedCount, 2);
    EXPECT_EQ(totals.deletedBytes, 6'000'000'000);
    listCounters.clear();
}

} // namespace
