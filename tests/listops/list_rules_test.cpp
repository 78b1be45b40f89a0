/*
 * Table-driven tests of two list rules: removing a group header whose last member was taken out,
 * and matching a Has-Not phrase against list lines. Each case builds its own in-memory list or
 * phrase, calls the rule once, and checks both the returned value and, for the header rule, the
 * lines left behind.
 */
#include "listops/list_rules.h"

#include "platform/memory_ports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Reads the list back in index order, so comparing with `after` checks both which lines remain and
// their order.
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
    // Each case gets a fresh list, so a removal in one case cannot shift the lines of the next.
    for (const Case& c : cases) {
        MemoryListBox list;
        for (const std::string& line : c.before)
            list.addAsLast(line);
        EXPECT_EQ(removeHeaderOfEmptiedGroup(list, c.removed), c.goes) << c.name;
        EXPECT_EQ(linesOf(list), c.after) << c.name;
    }
}

// Matching ignores case for accented Latin, Greek and Cyrillic UTF-8 letters. Bytes that are not
// valid UTF-8 are compared as they are. A space in the line, as in "BACK UP", breaks the match.
TEST(ListRules, HasNotIsFoundWithoutRegardToCaseAndAnEmptyPhraseNowhere) {
    struct Case {
        const char* phrase;
        const char* line;
        bool in;
    };
    // clang-format off
    const Case cases[] = {
        {"BaCkUp",   " 4-Mar-2021 05:06:08 1 - D:\\backup\\A.TXT", true},
        {"BaCkUp",   "D:\\BACKUP",                                 true},
        {"BaCkUp",   "D:\\BACK UP",                                false},
        {"été",      "C:\\ÉTÉ",                                    true},
        {"ölmühle",  "C:\\Ölmühle\\x",                             true},
        {"ΑΡΧΕΙΟ",   "C:\\αρχειο",                                 true},
        {"копия",    "C:\\КОПИЯ",                                  true},
        {"\xC9T\xC9", "C:\\\xE9t\xE9",                          false}, // Latin-1 bytes: as they are
        {"\xC9T\xC9", "C:\\\xC9t\xC9",                          true},
        {"",         "",                                           false},
        {"",         "anything",                                   false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(HasNotPhrase(c.phrase).isIn(c.line), c.in) << c.phrase << " in " << c.line;
    // An empty phrase reports itself empty, and the cases above show it matches no line, not even
    // an empty one.
    EXPECT_TRUE(HasNotPhrase("").empty());
    // Find Next names the phrase with its ASCII letters in upper case.
    EXPECT_EQ(HasNotPhrase("old c:\\").upperCase(), "OLD C:\\");
}

} // namespace
