/*
 * Checks openDriveEntry, which splits a drive path into an open handle on its folder and the final
 * name. Each folder name is looked up on its own, so a link inside the path, a missing folder, a
 * file used as a folder, or a "." or ".." name all fail. SetUp builds c/a/b/f, a link c/link to
 * c/a, and root-link to c, then maps C and D for the lifetime of drives_. TearDown drops that
 * mapping before removing the tree.
 */
#include "platform/drive_entry.h"

#include "tests/engine/mapped_drives.h"
#include "tests/engine/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DriveEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = makeTempDirectory("twinsift-drive-entry");
        fs::create_directories(base_ / "c/a/b");
        std::ofstream(base_ / "c/a/b/f") << "f";
        fs::create_directory_symlink(base_ / "c/a", base_ / "c/link");
        // The root itself may be a link: the map names it.
        fs::create_directory_symlink(base_ / "c", base_ / "root-link");
        // D goes through root-link, so a link is followed only when it is the mapped root itself.
        drives_.emplace(std::vector<DriveMapping>{{'C', (base_ / "c").string()},
                                                  {'D', (base_ / "root-link").string()}});
    }
    void TearDown() override {
        drives_.reset();
        fs::remove_all(base_);
    }
    fs::path base_;
    std::optional<MappedDrives> drives_;
};

} // namespace

TEST_F(DriveEntryTest, OpensTheFolderOfAPathByItsNamesOnly) {
    // clang-format off
    const struct { const char* path; DriveEntryFault fault; const char* name; } cases[] = {
        {"C:\\a\\b\\f",       DriveEntryFault::none,             "f"},
        {"c:\\a/b\\\\f",      DriveEntryFault::none,             "f"},
        {"D:\\a\\b\\f",       DriveEntryFault::none,             "f"},
        {"C:\\f",             DriveEntryFault::none,             "f"},
        {"C:\\link\\b\\f",    DriveEntryFault::folderNotReached, ""},
        {"C:\\a\\x\\f",       DriveEntryFault::folderNotReached, ""},
        {"C:\\a\\b\\f\\g",    DriveEntryFault::folderNotReached, ""},
        {"C:\\a\\..\\a\\b\\f", DriveEntryFault::dotName,         ""},
        {"C:\\a\\.\\b\\f",    DriveEntryFault::dotName,          ""},
        {"C:\\..",             DriveEntryFault::dotName,          ""},
        {"C:\\a/./b\\f",      DriveEntryFault::dotName,          ""},
        {"C:\\",              DriveEntryFault::notADrivePath,    ""},
        {"C:a\\f",            DriveEntryFault::notADrivePath,    ""},
        {"1:\\f",             DriveEntryFault::notADrivePath,    ""},
        {"/etc/passwd",       DriveEntryFault::notADrivePath,    ""},
        {"E:\\f",             DriveEntryFault::unmappedDrive,    ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DriveEntry entry;
        EXPECT_EQ(openDriveEntry(c.path, entry), c.fault);
        // A folder is held only on success, and the name stays empty on every fault.
        EXPECT_EQ(entry.folder.valid(), c.fault == DriveEntryFault::none);
        EXPECT_EQ(entry.name, c.name);
    }
}

TEST_F(DriveEntryTest, TheFolderHeldIsTheOneReachedWhateverHappensToItsPathLater) {
    DriveEntry entry;
    ASSERT_EQ(openDriveEntry("C:\\a\\b\\f", entry), DriveEntryFault::none);
    // c/a now lives at moved, so the held folder still finds f under moved/b. A fresh open of the
    // same path meets the new link and must fail.
    fs::rename(base_ / "c/a", base_ / "moved");
    fs::create_directory_symlink(base_, base_ / "c/a");
    EXPECT_EQ(::faccessat(entry.folder.fd(), "f", F_OK, AT_SYMLINK_NOFOLLOW), 0);
    int error = 0;
    EXPECT_EQ(openDriveEntry("C:\\a\\b\\f", entry, &error), DriveEntryFault::folderNotReached);
    EXPECT_TRUE(error == ELOOP || error == ENOTDIR) << error; // a link is no folder
}
