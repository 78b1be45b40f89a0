/*
 * Checks that FileEntry::append links each new entry after the last one in the chain from `first`,
 * keeping its texts in `texts`, and that clear unlinks the chain.
 */
#include "engine/scan/tree/file_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileEntry, AppendWalksToTheEndAndCutsTheDateText) {
    MemberTexts texts;
    FileEntry first;
    FileEntry* second = FileEntry::append(texts, first, "C:\\B", 2, std::string(40, 'd'), 0);
    // A 40-character date text reads back as its first 31.
    EXPECT_EQ(second->dateText(texts), std::string(31, 'd'));
    FileEntry* third = FileEntry::append(texts, first, "C:\\C", 3, "y", 7);
    ASSERT_EQ(first.next, second);
    // The third entry follows the second, not `first`.
    EXPECT_EQ(second->next, third);
    EXPECT_EQ(third->path(texts), "C:\\C");
    EXPECT_EQ(third->dateText(texts), "y");
    FileEntry::clear(first);
    EXPECT_EQ(first.next, nullptr);
}

} // namespace
