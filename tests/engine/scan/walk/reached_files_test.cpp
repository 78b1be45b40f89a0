#include "engine/scan/walk/reached_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

// The table finds every member by its file and no file it does not hold,
// through its growths (when it must, and early, while the walk's inserting
// side would wait) and among identities that differ in one field only.
TEST(ReachedFiles, FindsEveryMemberByItsFileAndNoOtherFile) {
    std::mt19937_64 random(29);
    std::vector<std::unique_ptr<FileEntry>> members;
    ReachedFiles reached;
    EXPECT_EQ(reached.find({1, 1}), nullptr); // empty
    constexpr int files = 50000;
    for (int n = 0; n < files; ++n) {
        auto entry = std::make_unique<FileEntry>();
        // Inodes in runs, as a file system hands them out, on two devices.
        entry->identity = {static_cast<uint64_t>(n % 2 + 2049), static_cast<uint64_t>(n / 2 + 12)};
        if (n % 7 == 0)
            entry->identity.inode = random(); // and some anywhere
        reached.add(entry.get());
        members.push_back(std::move(entry));
        if (n % 997 == 0)
            reached.growWhileIdle();
    }
    for (const auto& member : members)
        ASSERT_EQ(reached.find(member->identity), member.get());
    // One field off: the same inode on another device, the next inode.
    for (int n = 0; n < 2000; ++n) {
        const FileIdentity& held = members[random() % members.size()]->identity;
        const FileIdentity otherDevice{held.device + 7, held.inode};
        const FileIdentity farInode{held.device, held.inode + (uint64_t(1) << 40)};
        EXPECT_EQ(reached.find(otherDevice), nullptr);
        EXPECT_EQ(reached.find(farInode), nullptr);
    }
}
