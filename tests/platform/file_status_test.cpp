#include "platform/file_status.h"

#include "platform/host_attributes.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <ctime>

#include <sys/xattr.h>

TEST(DosAttrib, ReadsTheHexTextThatSambaWrites) {
    struct Case {
        std::string value;
        std::optional<uint32_t> bits;
    };
    // clang-format off
    const Case cases[] = {
        {"0x20",                          0x20},
        {"0x27",                          0x27},
        {std::string("0x21\0", 5),        0x21},
        {std::string("0x2\0\0\0\3\0", 8), 0x02},          // the binary form opens with the text
        {"0X1",                           0x01},
        {"0x30",                          0x20},          // the directory bit is not Samba's to give
        {"0xfff",                         0x27},
        {"0x",                            std::nullopt},
        {"20",                            std::nullopt},
        {"0xZZ",                          std::nullopt},
        {"0x20 trailing",                 std::nullopt},
        {"",                              std::nullopt},
        {"0x123456789",                   std::nullopt},  // longer than a 32-bit word
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(parseDosAttrib(c.value), c.bits) << c.value;
    }
}

TEST(FileDates, LocalTimeCountsYearsFrom1980) {
    struct tm when {};
    when.tm_year = 1999 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 31;
    when.tm_hour = 23;
    when.tm_min = 59;
    when.tm_sec = 59;
    when.tm_isdst = -1;
    const FileDateTime d = toFileDateTime(mktime(&when));
    EXPECT_EQ(d.year1980, 19);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 31);
    EXPECT_EQ(d.hours, 23);
    EXPECT_EQ(d.minutes, 59);
    EXPECT_EQ(d.twoSeconds, 29);

    when.tm_year = 1975 - 1900; // before the 1980 epoch: kept, not bent to 1980
    EXPECT_EQ(toFileDateTime(mktime(&when)).year1980, -5);
}

TEST(FileStatusQuery, AnswersLikeTheDirectorySearch) {
    TempTree tree;
    const std::string f = tree.file(".hidden-readonly", "12345");
    ASSERT_EQ(chmod(f.c_str(), 0400), 0);
    const auto st = queryFileStatus(f);
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->attributes, attr::hidden | attr::readOnly | attr::archived);
    EXPECT_EQ(st->size, 5u);
    EXPECT_GE(st->lastWrite.month, 1);

    const auto d = queryFileStatus(tree.dir("sub"));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->attributes, attr::directory);
    EXPECT_EQ(d->size, 0u);

    EXPECT_FALSE(queryFileStatus(tree.path("missing")).has_value());
}

TEST(FileStatusQuery, DoesNotFollowAFinalLink) {
    TempTree tree;
    const std::string target = tree.file("target", "0123456789");
    ASSERT_EQ(symlink(target.c_str(), tree.path("link").c_str()), 0);
    const auto st = queryFileStatus(tree.path("link"));
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->attributes & (attr::archived | attr::directory), 0u);
    EXPECT_EQ(st->size, 0u);
}

TEST(FileStatusQuery, TakesSambaAttributes) {
    TempTree tree;
    const std::string f = tree.file("f");
    if (setxattr(f.c_str(), "user.DOSATTRIB", "0x3", 3, 0) != 0) {
        GTEST_SKIP() << "no user extended attributes on this file system";
    }
    const auto st = queryFileStatus(f);
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->attributes, attr::readOnly | attr::hidden);
}
