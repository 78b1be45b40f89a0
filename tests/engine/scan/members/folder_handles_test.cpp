#include "engine/scan/members/folder_handles.h"

#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The handle kept for a folder, its path taken to lead there.
const DirHandle* handleOf(const FolderHandles& handles, FolderHandles::Folder folder) {
    return handles.find(folder, [](const DirHandle&) { return true; }).handle;
}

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
    EXPECT_EQ(handleOf(handles, 10), root.get());
    EXPECT_EQ(handleOf(handles, 20), root.get());
    EXPECT_EQ(handleOf(handles, 15), nullptr);
    EXPECT_EQ(handleOf(handles, 30), nullptr);
    std::vector<int> fds;
    handles.appendDescriptors(fds);
    EXPECT_EQ(fds, (std::vector<int>{root->fd(), root->fd()}));

    // Given back: none is held, offered or kept until the next walk allows them.
    EXPECT_TRUE(handles.giveBack());
    EXPECT_EQ(handleOf(handles, 10), nullptr);
    EXPECT_FALSE(handles.giveBack());
    EXPECT_FALSE(handles.mayOffer());
    handles.keep(50, root);
    EXPECT_EQ(handleOf(handles, 50), nullptr);
    handles.allow(3);
    EXPECT_TRUE(handles.mayOffer());
    handles.keep(40, root);
    EXPECT_EQ(handleOf(handles, 40), root.get());
    handles.clear();
    EXPECT_EQ(handleOf(handles, 40), nullptr);
    handles.allow(0);
    EXPECT_FALSE(handles.mayOffer());
}

TEST(FolderHandles, APathIsLookedAtOncePerFolderWhateverTheThreadsAsking) {
    FolderHandles handles;
    handles.allow(3);
    const auto root = openRoot();
    ASSERT_TRUE(handles.mayOffer() && handles.mayOffer() && handles.mayOffer());
    handles.keep(10, root);
    handles.keep(20, root);
    handles.keep(30, root);

    // Eight threads ask for folder 10 at once. The one look waits until all
    // of them have asked: the others meanwhile wait for its answer, which
    // is theirs too, and look at nothing themselves.
    constexpr int threads = 8;
    std::atomic<int> asking{0}, looks{0};
    std::atomic<int> named{0};
    const auto look = [&](const DirHandle& handle) {
        looks.fetch_add(1);
        EXPECT_EQ(&handle, root.get());
        EXPECT_TRUE(waitUntil([&] { return asking.load() == threads; }, std::chrono::seconds(10)));
        return false;
    };
    std::vector<std::thread> askers;
    for (int i = 0; i < threads; ++i)
        askers.emplace_back([&] {
            asking.fetch_add(1);
            const FolderHandles::Found found = handles.find(10, look);
            EXPECT_EQ(found.handle, root.get());
            named.fetch_add(found.named ? 1 : 0);
        });
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(looks.load(), 1);
    EXPECT_EQ(named.load(), 0);
    // The answer holds: asked again, folder 10 is not looked at.
    EXPECT_FALSE(handles.find(10, [](const DirHandle&) { return true; }).named);

    // Each folder has its own look; one that threw gave no answer, and the
    // next to ask looks again.
    EXPECT_THROW(handles.find(20, [](const DirHandle&) -> bool { throw std::bad_alloc(); }),
                 std::bad_alloc);
    EXPECT_TRUE(handles.find(20, [](const DirHandle&) { return true; }).named);
    EXPECT_TRUE(handles.find(20, [](const DirHandle&) { return false; }).named);
    EXPECT_FALSE(handles.find(30, [](const DirHandle&) { return false; }).named);

    // A folder without a handle is not looked at.
    bool lookedAtNone = true;
    const FolderHandles::Found none = handles.find(15, [&](const DirHandle&) {
        lookedAtNone = false;
        return true;
    });
    EXPECT_EQ(none.handle, nullptr);
    EXPECT_TRUE(lookedAtNone);

    // The next walk's handles are looked at anew.
    handles.allow(1);
    ASSERT_TRUE(handles.mayOffer());
    handles.keep(10, root);
    EXPECT_TRUE(handles.find(10, [](const DirHandle&) { return true; }).named);
}

} // namespace
