#include "listops/list_rules.h"

#include "engine/scan/scan_statistics.h"
#include "platform/memory_ports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines linesOf(MemoryListBox& list) {
    Lines lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.itemText(i));
    return lines;
}

TEST(ListRules, AGroupHeaderGoesWithItsLastMemberOnly) {
    const std::string entry = "  4-Mar-2021 05:06:08         1 - C:\\A";
    struct Case {
        const char* name;
        Lines before; // the list with the line at `removed` already taken out
        int removed;
        bool goes;
        Lines after;
    };
    const Case cases[] = {
        {"last member, next group follows",
         {"/****** Sorted List ******/", "/* Group 1 (1 - 2) */", "/* Group 2 (3 - 4) */", entry},
         2,
         true,
         {"/****** Sorted List ******/", "/* Group 2 (3 - 4) */", entry}},
        {"last member, a drive total follows",
         {"/* Group 1 (1 - 2) */", "/* Group 1 (1 - 2) */", "/* Drive C:  2 Files,  2 Bytes */"},
         2,
         true,
         {"/* Group 1 (1 - 2) */", "/* Drive C:  2 Files,  2 Bytes */"}},
        // The end line begins "/*****", not "/* ": the rule does not see it.
        {"last member, the end line follows",
         {"/****** Sorted List ******/", "/* Group 1 (1 - 2) */",
          "/****** End Of Sorted List ******/"},
         2,
         false,
         {"/****** Sorted List ******/", "/* Group 1 (1 - 2) */",
          "/****** End Of Sorted List ******/"}},
        {"a member is left",
         {"/****** Sorted List ******/", "/* Group 1 (1 - 2) */", entry},
         2,
         false,
         {"/****** Sorted List ******/", "/* Group 1 (1 - 2) */", entry}},
        {"the removed line was the list's last",
         {"/****** Sorted List ******/", "/* Group 1 (1 - 2) */"},
         2,
         false,
         {"/****** Sorted List ******/", "/* Group 1 (1 - 2) */"}},
        {"the line before is no group header",
         {"/****** Sorted List ******/", "/* 3 Possible Duplicates */", "/* Group 1 (1 - 2) */"},
         2,
         false,
         {"/****** Sorted List ******/", "/* 3 Possible Duplicates */", "/* Group 1 (1 - 2) */"}},
        {"the first line is never a group's header",
         {"/* Group 1 (1 - 2) */", "/* Group 2 (3 - 4) */"},
         1,
         false,
         {"/* Group 1 (1 - 2) */", "/* Group 2 (3 - 4) */"}},
    };
    for (const Case& c : cases) {
        MemoryListBox list;
        for (const std::string& line : c.before)
            list.addAsLast(line);
        EXPECT_EQ(removeHeaderOfEmptiedGroup(list, c.removed), c.goes) << c.name;
        EXPECT_EQ(linesOf(list), c.after) << c.name;
    }
}

TEST(ListRules, HasNotIsFoundWithoutRegardToAsciiCaseAndAnEmptyPhraseNowhere) {
    const HasNotPhrase backup("BaCkUp");
    EXPECT_TRUE(backup.isIn(" 4-Mar-2021 05:06:08 1 - D:\\backup\\A.TXT"));
    EXPECT_TRUE(backup.isIn("D:\\BACKUP"));
    EXPECT_FALSE(backup.isIn("D:\\BACK UP"));
    // Bytes outside ASCII are compared as they are.
    const HasNotPhrase accented("\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(accented.isIn("C:\\\xC3\xA9T\xC3\xA9"));
    EXPECT_FALSE(accented.isIn("C:\\\xC3\x89T\xC3\x89"));
    const HasNotPhrase none("");
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.isIn(""));
    EXPECT_FALSE(none.isIn("anything"));
}

TEST(ListRules, ATagCountsItsEntryAndItsSize) {
    scanStats.taggedCount = 0;
    scanStats.taggedBytes = 0;
    countTag(3'000'000'000);
    countTag(5);
    uncountTag(5);
    EXPECT_EQ(scanStats.taggedCount.load(), 1);
    EXPECT_EQ(scanStats.taggedBytes.load(), 3'000'000'000);
    uncountTag(3'000'000'000);
    EXPECT_EQ(scanStats.taggedCount.load(), 0);
    EXPECT_EQ(scanStats.taggedBytes.load(), 0);
}

} // namespace
