#include "platform/program_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <limits.h>
#include <unistd.h>

namespace {

class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("TWINSIFT_HOME")) {
            saved_ = v;
        }
    }
    void TearDown() override {
        if (saved_) {
            setenv("TWINSIFT_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("TWINSIFT_HOME");
        }
    }
    std::optional<std::string> saved_;
};

} // namespace

TEST_F(ProgramDirTest, HomeFromTheEnvironmentEndsInASlash) {
    setenv("TWINSIFT_HOME", "/opt/twin sift", 1);
    EXPECT_EQ(programDirectoryPath(), "/opt/twin sift/");
    setenv("TWINSIFT_HOME", "/opt/twinsift/", 1);
    EXPECT_EQ(programDirectoryPath(), "/opt/twinsift/");
}

TEST_F(ProgramDirTest, OtherwiseTheExecutablesDirectory) {
    for (bool empty : {false, true}) {
        if (empty) {
            setenv("TWINSIFT_HOME", "", 1);
        } else {
            unsetenv("TWINSIFT_HOME");
        }
        char exe[PATH_MAX] = {};
        ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
        std::string expected(exe);
        expected.erase(expected.find_last_of('/') + 1);
        EXPECT_EQ(programDirectoryPath(), expected);
    }
}
