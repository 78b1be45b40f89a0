#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>

// A fresh directory in the system's temporary directory, "<prefix>-XXXXXX".
// Throws when none can be made, which fails the test before it writes
// anything anywhere else.
inline std::filesystem::path makeTempDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp " + pattern + ": errno " + std::to_string(errno));
    return pattern;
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
