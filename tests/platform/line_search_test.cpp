#include "platform/line_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char* text;
    const char* line;
    bool matches;
    bool caseSensitive = false;
    LineSearch search = LineSearch::substring;
};

// clang-format off
const Case cases[] = {
    // Letters beyond ASCII, any case on either side.
    {"BÜRO",              "  1-Jan-2020 10:00:00   1 - C:\\Büro\\a.txt",  true},
    {"ölmühle",           "D:\\ÖLMÜHLE.TXT",                             true},
    {"ölmühle",           "D:\\Ölmühle",                                 true},
    {"büro",              "C:\\Buro",                                    false},
    {"ΣΟΦΙΑ",             "C:\\σοφια.txt",                               true},
    {"ΛΟΓΟΣ",             "C:\\λογος",                                   true},  // final sigma
    {"МОСКВА",            "C:\\москва.jpg",                              true},
    {"ёлка",              "C:\\ЁЛКА",                                    true},
    {"ÉTÉ À ÇA",          "C:\\été à ça",                                true},
    {"ÑANDÚ",             "C:\\ñandu",                                   false}, // Ú is no U
    // The folding is shorter or longer in bytes than the text.
    {"\u212A",            "C:\\k",                                       true},  // Kelvin sign
    {"STRA\u1E9EE",       "C:\\straße",                                  true},
    {"straße",            "C:\\STRA\u1E9EE",                             true},
    // ASCII phrases keep the byte rules: nothing beyond ASCII folds to them.
    {"k",                 "C:\\\u212A",                                  false},
    {"i",                 "C:\\\u0131",                                  false}, // dotless i
    {"photos",            "C:\\PHOTOS",                                  true},
    // With case, characters are what they are.
    {"BÜRO",              "C:\\Büro",                                    false, true},
    {"Büro",              "C:\\Büro",                                    true,  true},
    // A text that is not valid UTF-8 (a Latin-1 Ü) compares by bytes.
    {"B\xDCRO",           "C:\\b\xDCro",                                 true},
    {"B\xDCRO",           "C:\\B\xFCRO",                                 false},
    {"B\xDCRO",           "C:\\BÜRO",                                    false},
    {"\xC3",              "C:\\\xC3",                                    true},  // a cut sequence
    // Lines that are not valid UTF-8 compare by bytes with any text.
    {"ÜBER",              "C:\\\xFFÜber",                                true},
    {"über",              "C:\\\xFFÜber",                                false},
    {"BÜ",                "C:\\Bü\xC3",                                  false},
    // Prefix search.
    {"über",              "Über alles",                                  true,  false, LineSearch::prefix},
    {"ÜBER",              "x über",                                      false, false, LineSearch::prefix},
    {"\u212A",            "k",                                           true,  false, LineSearch::prefix},
    {"",                  "",                                            true},
    {"",                  "ä",                                           true,  false, LineSearch::prefix},
};
// clang-format on

TEST(LineMatcher, WithoutCaseFoldsEveryLetterOfAValidTextAndComparesBytesOtherwise) {
    for (const Case& c : cases) {
        const LineMatcher matcher(c.text, c.caseSensitive, c.search);
        EXPECT_EQ(matcher.matches(c.line), c.matches)
            << '"' << c.text << "\" in \"" << c.line << '"' << (c.caseSensitive ? " with case" : "")
            << (c.search == LineSearch::prefix ? " (prefix)" : "");
    }
}

// The search over lines uses the same rule, and a line's folding never
// leaks into the next one.
TEST(LineMatcher, LocateLineFindsTheFoldedTextAfterTheStart) {
    const std::vector<std::string> lines = {"/* Group 1 (1 - 3) */", "  C:\\Ölmühle\\a.txt",
                                            "  C:\\OLMUHLE\\b.txt", "  C:\\ölmühle\\c.txt",
                                            "  C:\\\xFF\\ÖLMÜHLE"};
    EXPECT_EQ(locateLine(lines, "ÖLMÜHLE", false, LineSearch::substring, 0), 1);
    EXPECT_EQ(locateLine(lines, "ÖLMÜHLE", false, LineSearch::substring, 1), 3);
    EXPECT_EQ(locateLine(lines, "ÖLMÜHLE", false, LineSearch::substring, 3), 4);
    EXPECT_EQ(locateLine(lines, "ölmühle", false, LineSearch::substring, 3), 1);
    EXPECT_EQ(locateLine(lines, "ölmühle", true, LineSearch::substring, 0), 3);
}

} // namespace
