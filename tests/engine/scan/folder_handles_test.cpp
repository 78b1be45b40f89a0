#include "engine/scan/folder_handles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::shared_ptr<const DirHandle> openRoot() {
    return std::make_shared<const DirHandle>(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST(FolderHandles, KeepsNewerFoldersUpToTheBoundUntilGivenBack) {
    FolderHandles handles;
    handles.allow(3);
    const auto root = openRoot();
    ASSERT_TRUE(root->valid());
    // Three offers are counted against the bound, the fourth is refused.
    EXPECT_TRUE(handles.mayOffer());
    EXPECT_TRUE(handles.mayOffer());
    EXPECT_TRUE(handles.mayOffer());
    EXPECT_FALSE(handles.mayOffer());
    handles.keep(10, root);
    handles.keep(20, root);
    // A folder not newer than the last one kept keeps its path.
    handles.keep(15, root);
    handles.keep(FolderTable::none, root);
    EXPECT_EQ(handles.find(10), root.get());
    EXPECT_EQ(handles.find(20), root.get());
    EXPECT_EQ(handles.find(15), nullptr);
    EXPECT_EQ(handles.find(30), nullptr);
    std::vector<int> fds;
    handles.appendDescriptors(fds);
    EXPECT_EQ(fds, (std::vector<int>{root->fd(), root->fd()}));

    // Given back: none is held, offered or kept until the next walk allows them.
    EXPECT_TRUE(handles.giveBack());
    EXPECT_EQ(handles.find(10), nullptr);
    EXPECT_FALSE(handles.giveBack());
    EXPECT_FALSE(handles.mayOffer());
    handles.keep(50, root);
    EXPECT_EQ(handles.find(50), nullptr);
    handles.allow(3);
    EXPECT_TRUE(handles.mayOffer());
    handles.keep(40, root);
    EXPECT_EQ(handles.find(40), root.get());
    handles.clear();
    EXPECT_EQ(handles.find(40), nullptr);
    handles.allow(0);
    EXPECT_FALSE(handles.mayOffer());
}

} // namespace
