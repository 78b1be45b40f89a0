/*
 * Gives each test a fresh temporary directory holding a folder mapped as drive C: and a home
 * folder named by TWINSIFT_HOME, where the error log is written. SetUp must run before any helper,
 * since every path is built from base_, root_ or home_. TearDown undoes the drive mapping and the
 * environment before deleting the directory. The helpers make files and archives in the drive
 * folder with the real zip, read listings and the error log, and write executable scripts for
 * tests to run in place of programs.
 */
#pragma once
#include "mapped_drives.h"
#include "temp_files.h"
#include "tests/platform/scoped_env.h"

#include "platform/drive_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A temporary drive C: with the program directory beside it, and helpers to
// make archives with the real zip program.
class ZipFixture : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = makeTempDirectory("twinsift-zip");
        root_ = base_ / "drive";
        home_ = base_ / "home";
        std::filesystem::create_directories(root_);
        std::filesystem::create_directories(home_);
        // ScopedEnv points TWINSIFT_HOME at home_ for the length of the test. The error-log
        // helpers read from there.
        programHome_.emplace("TWINSIFT_HOME", home_.string());
        drives_.emplace(std::vector<DriveMapping>{{'C', root_.string()}});
    }
    void TearDown() override {
        // The mapping and environment are reset before the files are removed. The error_code keeps
        // a failed removal from throwing.
        drives_.reset();
        programHome_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }

    std::filesystem::path host(const std::string& relative) const { return root_ / relative; }
    // "C:\" followed by the relative path with backslashes.
    static std::string drive(const std::string& relative) {
        // For example, drive("d[1]/e.zip") gives "C:\d[1]\e.zip".
        std::string path = "C:\\" + relative;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }

    void writeFile(const std::string& relative, const std::string& content) {
        std::filesystem::path file = host(relative);
        // Parent folders are created, so a path such as "dir/sub/readme.txt" can be written
        // directly.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    // Runs zip in the drive's root: zip [options] archive members...
    void zip(const std::vector<std::string>& arguments) {
        // zip runs from the drive root, so member names are stored relative to it. Each argument
        // is single-quoted, so blanks and pattern characters reach zip as written.
        std::string command = "cd '" + root_.string() + "' && zip -q";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string listing(const std::string& archive) {
        std::string out = (base_ / "listing.txt").string();
        std::string command = "unzip -v '" + host(archive).string() + "' > '" + out + "' 2>&1";
        // The exit status is ignored and stderr is merged in, so a damaged archive still gives
        // unzip's message text.
        int ignored = std::system(command.c_str());
        (void)ignored;
        return readText(out);
    }

    std::string errorLog() const { return readText(home_ / "TWINSIFT.ERR"); }
    // A missing log file gives an empty vector, because the stream fails on the first getline.
    std::vector<std::string> errorLogLines() const {
        std::vector<std::string> lines;
        std::ifstream in(home_ / "TWINSIFT.ERR");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // A shell script standing in for a program.
    std::string script(const std::string& name, const std::string& body) {
        std::filesystem::path file = base_ / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
        return file.string();
    }

    static std::string readText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        // A missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path base_, root_, home_;

private:
    std::optional<ScopedEnv> programHome_;
    std::optional<MappedDrives> drives_;
};
