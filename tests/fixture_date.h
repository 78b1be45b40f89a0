#pragma once
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

// Gives a fixture file the one date the tests expect in their lines,
// 4-Mar-2021 05:06:08 local time, so expected lines do not carry the clock.
inline void setFixtureDate(const std::filesystem::path& file) {
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 8;
    local.tm_isdst = -1;
    const timespec when{std::mktime(&local), 0};
    const timespec times[2] = {when, when};
    ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}
