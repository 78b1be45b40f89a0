#include "engine/scan/tree/folder_table.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderTable, TheLastTwoFoldersAreSharedAndOthersAddedAgain) {
    FolderTable folders;
    const auto dir = folders.folderOf("C:\\DIR\\");
    const auto archive = folders.folderOf("C:\\DIR\\A.ZIP->");
    // A directory's files around one of its archives' members share its folder.
    EXPECT_EQ(folders.folderOf("C:\\DIR\\"), dir);
    EXPECT_EQ(folders.folderOf("C:\\DIR\\A.ZIP->"), archive);
    const auto other = folders.folderOf("C:\\OTHER\\");
    EXPECT_NE(other, dir);
    folders.folderOf("C:\\THIRD\\");
    // Three folders on, the same text is a folder of its own, as good as the first.
    const auto again = folders.folderOf("C:\\DIR\\");
    EXPECT_NE(again, dir);
    EXPECT_EQ(folders.text(again), folders.text(dir));
    EXPECT_EQ(folders.folderOf(""), FolderTable::none);
    EXPECT_EQ(folders.text(FolderTable::none), "");
}

} // namespace
