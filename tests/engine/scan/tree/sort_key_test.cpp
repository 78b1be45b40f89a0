#include "engine/profile/settings_holder.h"
#include "engine/scan/tree/sort_key.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(SortKey, PartsInOrder) {
    SettingsHolder settings;
    FileDateTime date;
    date.year1980 = 41;
    date.month = 3;
    date.day = 4;
    date.hours = 5;
    date.minutes = 6;
    date.twoSeconds = 4;
    std::string key;
    settings.sameSize = 1;
    settings.sameName = 1;
    settings.sameDate = 1;
    buildSortKey(key, settings, "Name.TXT", 3221225472, date);
    EXPECT_EQ(key, "0000000003221225472?Name.TXT?03042021050604");
    settings.sameName = settings.sameDate = 0;
    buildSortKey(key, settings, "x", 9223372036854775807, date);
    EXPECT_EQ(key, "9223372036854775807?");
    settings.sameSize = 0;
    buildSortKey(key, settings, "x", 1, date);
    EXPECT_EQ(key, "");
}

TEST(SortKey, LargerSizesSortHigher) {
    SettingsHolder settings;
    settings.sameSize = 1;
    std::string small, large;
    buildSortKey(small, settings, "", 999999999, {});
    buildSortKey(large, settings, "", 1000000000, {});
    EXPECT_LT(small, large); // with nine digits these two came out the wrong way
}

// Keys that are one key hash alike, whatever bytes spell them: the insert
// finds a group by the hash first.
TEST(FoldedKeyHash, KeysEqualWithoutRegardToCaseHashAlike) {
    const std::string kelvin = "\xE2\x84\xAA"; // folds to 'k'
    struct Pair {
        std::string a, b;
    };
    // clang-format off
    const Pair pairs[] = {
        {"0000000000000012345?PHOTO.JPG", "0000000000000012345?photo.jpg"},
        {kelvin + "ABCDEFGH",             "kabcdefgh"},
        {"ABCDEFGH" + kelvin + "xyz",     "abcdefghKXYZ"},
        {"\xCE\xA3\xCE\x91\xCE\xA3",      "\xCF\x83\xCE\xB1\xCF\x83"}, // Greek capitals and small
        {"\xFF" "ABCDEFGHIJ",             "\xFF" "abcdefghij"},         // not UTF-8
        {"",                              ""},
    };
    // clang-format on
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.b);
        ASSERT_EQ(compareKeys(pair.a, pair.b), 0);
        EXPECT_EQ(foldedKeyHash(pair.a), foldedKeyHash(pair.b));
    }
    // And mixed at random from letters that fold into one another.
    const std::string pieces[] = {"k", "K", kelvin, "e", "E", "\xC3\xA9", "\xC3\x89", "x", "0"};
    std::mt19937 random(11);
    std::vector<std::string> keys;
    for (int i = 0; i < 4000; ++i) {
        std::string key;
        for (int length = static_cast<int>(random() % 14); length > 0; --length)
            key += pieces[random() % std::size(pieces)];
        keys.push_back(key);
    }
    int equalPairs = 0;
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size() && j < i + 40; ++j)
            if (compareKeys(keys[i], keys[j]) == 0) {
                ++equalPairs;
                EXPECT_EQ(foldedKeyHash(keys[i]), foldedKeyHash(keys[j]))
                    << keys[i] << " " << keys[j];
            }
    EXPECT_GT(equalPairs, 0);
}

} // namespace
