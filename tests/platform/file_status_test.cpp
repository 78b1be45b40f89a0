#include "platform/file_status.h"

#include "platform/host_attributes.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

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

// Dates are converted from kept hours; every second must still read as the
// system's local time does: across changes of daylight saving time, in zones
// a half hour off (whose midnight falls inside an hour), with a half-hour
// change of offset, with leap seconds, and before 1970.
TEST(FileDates, KeptHoursConvertAsTheSystemDoes) {
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved != nullptr ? saved : "";
    for (const char* zone : {"Europe/Berlin", "Asia/Kolkata", "Australia/Lord_Howe",
                             "America/St_Johns", "right/Europe/London", "UTC"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // A thread of its own: the hours a thread kept belong to its zone.
        std::thread([zone] {
            auto same = [](std::time_t when) {
                struct tm local {};
                ::localtime_r(&when, &local);
                const FileDateTime d = toFileDateTime(when);
                return d.year1980 == local.tm_year + 1900 - 1980 && d.month == local.tm_mon + 1 &&
                       d.day == local.tm_mday && d.hours == local.tm_hour &&
                       d.minutes == local.tm_min &&
                       d.twoSeconds == (local.tm_sec > 59 ? 59 : local.tm_sec) / 2;
            };
            // Every 37 seconds around the changes of 2021 (March, April,
            // October, November) and the leap second at the end of 2016,
            // then 1969.
            for (const std::time_t from :
                 {std::time_t(1615600000), std::time_t(1616280000), std::time_t(1617400000),
                  std::time_t(1635400000), std::time_t(1636100000), std::time_t(1483100000),
                  std::time_t(-100000)}) {
                int wrong = 0;
                for (std::time_t when = from; when < from + 400000; when += 37)
                    wrong += same(when) ? 0 : 1;
                EXPECT_EQ(wrong, 0) << zone << " from " << from;
            }
            EXPECT_TRUE(same(1483228826)) << zone; // 2016-12-31 23:59:60 in right/ zones
        }).join();
    }
    if (saved != nullptr)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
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
