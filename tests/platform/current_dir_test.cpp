/*
 * Tests the per-drive current directory. SetUp maps D: and E: to folders of a temporary tree and
 * F: to a path never created, resets the current directories and selects drive 4, which is D:.
 * Tests move with setCurrentDir and read back both the drive path and the matching host path. They
 * also check that a refused move leaves the old directory in place. TearDown resets again, so no
 * test inherits another's directory.
 */
#include "platform/current_dir.h"

#include "ordinary_user.h"
#include "platform/drive_map.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

class CurrentDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.dir("d");
        tree.dir("d/SUB");
        tree.dir("d/SUB/X");
        tree.dir("d/A");
        tree.dir("d/A/B");
        tree.file("d/file");
        tree.dir("e");
        driveMap().set({{'D', tree.path("d")}, {'E', tree.path("e")}, {'F', tree.path("missing")}});
        resetCurrentDirectories();
        // Drives are numbered from 1 for A:, so 4 is D: and 5 is E:; F: is mapped to a root that
        // does not exist.
        ASSERT_TRUE(setDefaultDisk(4));
    }
    void TearDown() override { resetCurrentDirectories(); }

    TempTree tree;
};

TEST_F(CurrentDirTest, StartsAtTheRootAndFollowsAbsoluteAndRelativePaths) {
    EXPECT_EQ(currentDirectory(), "D:\\");
    EXPECT_EQ(currentHostDirectory(), tree.path("d"));
    // clang-format off
    const std::pair<const char*, const char*> steps[] = {
        {"SUB",        "D:\\SUB"},
        {"X",          "D:\\SUB\\X"},
        {"..",         "D:\\SUB"},
        {"..",         "D:\\"},
        {"SUB\\X",     "D:\\SUB\\X"},
        {"\\A\\B",     "D:\\A\\B"},
        {"\\",         "D:\\"},
        {"A\\.\\B\\..", "D:\\A"},
        {"D:\\SUB",    "D:\\SUB"},
    };
    // clang-format on
    for (const auto& [path, expected] : steps) {
        EXPECT_TRUE(setCurrentDir(path)) << path;
        EXPECT_EQ(currentDirectory(), expected) << path;
    }
    EXPECT_EQ(currentHostDirectory(), tree.path("d/SUB"));
}

TEST_F(CurrentDirTest, RefusesWhatIsNotADirectoryAndKeepsTheOldOne) {
    ASSERT_TRUE(setCurrentDir("\\SUB"));
    ASSERT_EQ(symlink(tree.path("d/A").c_str(), tree.path("d/SUB/link").c_str()), 0);
    for (const char* bad :
         {"missing", "\\file", "link", "\\..", "..\\..", "X\\..\\..\\..", "F:\\", "Q:\\"}) {
        EXPECT_FALSE(setCurrentDir(bad)) << bad;
        EXPECT_EQ(currentDirectory(), "D:\\SUB") << bad;
    }
    ASSERT_TRUE(setCurrentDir("\\"));
    EXPECT_FALSE(setCurrentDir("..")); // ".." at a root fails rather than staying
    EXPECT_EQ(currentDirectory(), "D:\\");
}

TEST_F(CurrentDirTest, EachDriveKeepsItsOwnDirectory) {
    ASSERT_TRUE(setCurrentDir("\\A\\B"));
    ASSERT_TRUE(setDefaultDisk(5));
    EXPECT_EQ(defaultDisk(), 5);
    EXPECT_EQ(currentDirectory(), "E:\\");
    ASSERT_TRUE(setDefaultDisk(4));
    EXPECT_EQ(currentDirectory(), "D:\\A\\B");
    // A path with another drive sets that drive's directory only.
    tree.dir("e/inner");
    ASSERT_TRUE(setCurrentDir("E:\\inner"));
    EXPECT_EQ(currentDirectory(), "D:\\A\\B");
    ASSERT_TRUE(setDefaultDisk(5));
    EXPECT_EQ(currentDirectory(), "E:\\inner");
}

TEST_F(CurrentDirTest, DriveMustBeMappedAndItsRootReadable) {
    EXPECT_FALSE(setDefaultDisk(3)); // C: not in this map
    EXPECT_FALSE(setDefaultDisk(6)); // F: root missing
    // 0 and 27 lie outside 1 to 26, the range of drive letters.
    EXPECT_FALSE(setDefaultDisk(0));
    EXPECT_FALSE(setDefaultDisk(27));
    EXPECT_EQ(defaultDisk(), 4);
    // E: now has mode 0, which root would ignore, so the check runs as an ordinary user.
    ASSERT_EQ(chmod(tree.path("e").c_str(), 0), 0);
    EXPECT_TRUE(runAsOrdinaryUser([] { return !setDefaultDisk(5) && defaultDisk() == 4; }));
}

TEST_F(CurrentDirTest, UnreadableSubdirectoryCannotBeEntered) {
    ASSERT_EQ(chmod(tree.path("d/SUB").c_str(), 0311), 0); // may pass, may not list
    // Entering a folder needs listing it, so \SUB is refused while \A still opens.
    EXPECT_TRUE(runAsOrdinaryUser([] { return !setCurrentDir("\\SUB") && setCurrentDir("\\A"); }));
}

TEST_F(CurrentDirTest, NamesKeepTheirBytes) {
    const std::string odd = "caf\xe9 \"q\" -x";
    tree.dir("d/" + odd);
    ASSERT_TRUE(setCurrentDir(odd));
    EXPECT_EQ(currentDirectory(), "D:\\" + odd);
    EXPECT_EQ(currentHostDirectory(), tree.path("d/" + odd));
}

TEST_F(CurrentDirTest, ResolvesPathsWithoutTouchingTheState) {
    ASSERT_TRUE(setCurrentDir("\\SUB"));
    // Resolution starts from D:\SUB, and the targets need not exist: ..\file climbs to d/file,
    // while climbing past the root or naming an unmapped drive gives nullopt.
    EXPECT_EQ(resolveDrivePath("X\\y.txt"), tree.path("d/SUB/X/y.txt"));
    EXPECT_EQ(resolveDrivePath("..\\file"), tree.path("d/file"));
    EXPECT_EQ(resolveDrivePath("\\A"), tree.path("d/A"));
    EXPECT_EQ(resolveDrivePath("E:\\z"), tree.path("e/z"));
    EXPECT_EQ(resolveDrivePath("..\\..\\etc"), std::nullopt);
    EXPECT_EQ(resolveDrivePath("Q:\\x"), std::nullopt);
    EXPECT_EQ(currentDirectory(), "D:\\SUB");
}
