#pragma once
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

// A fresh directory in the system's temporary directory, "<prefix>-XXXXXX".
// Throws when none can be made, which fails the test before it writes
// anything anywhere else.
inline std::filesystem::path makeTempDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp " + pattern + ": errno " + std::to_string(errno));
    return pattern;
}

// Writes `text` over the start of the file at `path`, its size kept, once
// the clock that stamps the file's times has passed its change time: a
// kernel that stamps coarsely would leave the times of a write in the same
// tick as they were.
inline void overwriteStart(const std::string& path, const std::string& text) {
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    const auto stamped = [] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            const timespec now = stamped();
            return now.tv_sec > status.st_ctim.tv_sec ||
                   (now.tv_sec == status.st_ctim.tv_sec && now.tv_nsec > status.st_ctim.tv_nsec);
        },
        std::chrono::seconds(2)));
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << text;
}

// A fresh temporary directory per test, and files made in it.
class TempFiles : public ::testing::Test {
protected:
    void SetUp() override { dir_ = makeTempDirectory("twinsift-test"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string file(const std::string& name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::filesystem::path dir_;
};
