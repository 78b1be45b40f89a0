/*
 * Tests the member helpers on their own: parseListedDate reading the dates listers print,
 * memberKey building the grouping key from the comparisons turned on, memberPath and
 * memberDateText building what the list shows, and memberPassesFilters applying size and date
 * limits. The comparing helper builds settings with chosen comparisons and a wide date range, so
 * only the settings under test affect the result.
 */
#include "engine/profile/settings_holder.h"
#include "engine/scan/walk/zip_member.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each argument switches one comparison on (non-zero) or off (zero).
SettingsHolder comparing(int name, int size, int crc, int date) {
    SettingsHolder settings;
    settings.sameName = name;
    settings.sameSize = size;
    settings.sameCrc = crc;
    settings.sameDate = date;
    settings.minDate = {1, 1, 1980};
    settings.maxDate = {12, 31, 2099};
    return settings;
}

} // namespace

TEST(ParseListedDate, ReadsEveryFormTheListersWrite) {
    // clang-format off
    const struct { const char* text; int year, month, day; } cases[] = {
        {"2026-12-16", 2026, 12, 16},   // Debian's unzip
        {"1980-01-01", 1980,  1,  1},
        {"2107-12-31", 2107, 12, 31},
        {"12-31-79",   2079, 12, 31},   // two-digit years: 00 to 79 are 2000 to 2079
        {"01-01-80",   1980,  1,  1},   //                  80 to 99 are 1980 to 1999
        {"01-23-98",   1998,  1, 23},
        {"12-03-00",   2000, 12,  3},
        {"01-23-1998", 1998,  1, 23},   // four-digit year, month first
        {"12-31-2079", 2079, 12, 31},
        {"garbage",    2000,  0,  0},   // no digits: numbers 0, as the old reader gave
        {"",           2000,  0,  0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Month-first forms give month and day in that order. For example, "12-31-79" gives month
        // 12, day 31 and year 2079.
        ListedDate date = parseListedDate(c.text);
        EXPECT_EQ(date.year, c.year) << c.text;
        EXPECT_EQ(date.month, c.month) << c.text;
        EXPECT_EQ(date.day, c.day) << c.text;
    }
}

TEST(MemberKey, PartsFollowTheComparisonsInTheirOrder) {
    ListedDate date{1998, 1, 23};
    // clang-format off
    const struct { SettingsHolder settings; const char* name; const char* key; } cases[] = {
        {comparing(1, 0, 0, 0), "dir/sub/readme.txt", "readme.txt"},
        {comparing(1, 0, 0, 0), "readme.txt",         "readme.txt"},
        {comparing(1, 0, 0, 0), "dir\\win.txt",       "win.txt"},
        {comparing(1, 0, 0, 0), "dir/",               ""},
        {comparing(0, 1, 0, 0), "a.txt",              "?1234"},
        {comparing(0, 0, 1, 0), "a.txt",              "000001234?00ABCDEF"},
        {comparing(0, 0, 0, 1), "a.txt",              "?01231998"},
        {comparing(1, 1, 1, 1), "d/a.txt",            "a.txt?1234000001234?00ABCDEF?01231998"},
        {comparing(0, 0, 0, 0), "a.txt",              ""},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(memberKey(c.settings, c.name, 1234, 0xABCDEF, date), c.key) << c.key;
}

TEST(MemberKey, DatesThatDifferInMonthAndDayDiffer) {
    SettingsHolder settings = comparing(0, 0, 0, 1);
    // Month and day are each padded to two digits: "01231998" against "12031998". Without padding,
    // both would read "1231998".
    EXPECT_NE(memberKey(settings, "x", 1, 0, {1998, 1, 23}),
              memberKey(settings, "x", 1, 0, {1998, 12, 3}));
}

TEST(MemberKey, SizesBeyondThirtyTwoBitsStayWhole) {
    SettingsHolder settings = comparing(0, 1, 1, 0);
    // 5000000000 does not fit in 32 bits, yet it appears in full in both size parts; a CRC of 1
    // pads to "00000001".
    EXPECT_EQ(memberKey(settings, "x", 5000000000LL, 1, {}), "?50000000005000000000?00000001");
}

TEST(MemberPathAndDateText, AsTheListShowsThem) {
    EXPECT_EQ(memberPath("C:\\D\\A.ZIP", "dir/sub/readme.txt"), "C:\\D\\A.ZIP->dir/sub/readme.txt");
    EXPECT_EQ(memberDateText({2026, 12, 16}, "06:13"), "16-Dec-2026 06:13   ");
    EXPECT_EQ(memberDateText({1998, 1, 3}, "23:59"), " 3-Jan-1998 23:59   ");
    // The day is right-aligned in two columns. Month 0 prints as Jan, and the time text is copied
    // as given.
    EXPECT_EQ(memberDateText({2000, 0, 0}, "x"), " 0-Jan-2000 x   ");
}

TEST(MemberFilters, SizeAndDateLimitsAreInclusive) {
    SettingsHolder settings = comparing(1, 0, 0, 0);
    settings.minSize = 10;
    settings.maxSize = 20;
    settings.minDate = {3, 15, 1998};
    // Limits are given as month, day, year, while ListedDate holds year, month, day.
    settings.maxDate = {6, 10, 2001};
    // clang-format off
    const struct { int64_t length; ListedDate date; bool passes; } cases[] = {
        {10, {1999, 5, 5},  true},
        {20, {1999, 5, 5},  true},
        { 9, {1999, 5, 5},  false},
        {21, {1999, 5, 5},  false},
        {15, {1998, 3, 15}, true},   // exactly the lowest date
        {15, {2001, 6, 10}, true},   // exactly the highest
        {15, {1998, 3, 14}, false},
        {15, {1998, 2, 28}, false},
        {15, {1997, 12, 31}, false},
        {15, {2001, 6, 11}, false},
        {15, {2001, 7, 1},  false},
        {15, {2002, 1, 1},  false},
        {15, {1998, 4, 1},  true},
        {15, {2001, 5, 31}, true},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(memberPassesFilters(settings, c.length, c.date), c.passes)
            << c.length << " " << c.date.year << "-" << c.date.month << "-" << c.date.day;

    settings.maxSize = 0; // no upper limit
    // Even five billion bytes passes once maxSize is 0.
    EXPECT_TRUE(memberPassesFilters(settings, 5000000000LL, {1999, 1, 1}));
}
