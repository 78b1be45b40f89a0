#include "engine/scan/tree/tree_pool.h"

#include "engine/scan/tree/duplicate_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <vector>

namespace {

constexpr size_t memberBytes = sizeof(FileEntry);
constexpr size_t nodeBytes = sizeof(GroupNode);

struct Room {
    unsigned char* at;
    size_t bytes;
    unsigned char mark;
};

void fill(const Room& room) {
    std::memset(room.at, room.mark, room.bytes);
}
bool intact(const Room& room) {
    for (size_t i = 0; i < room.bytes; ++i)
        if (room.at[i] != room.mark)
            return false;
    return true;
}

} // namespace

// Members and nodes taken and given back in any order never share a byte:
// each room keeps what was written in it until it is given back.
TEST(TreePool, RoomsOfBothSizesNeverOverlap) {
    std::mt19937 random(7);
    std::vector<Room> held;
    for (int step = 0; step < 60000; ++step) {
        if (!held.empty() && (held.size() > 5000 || random() % 3 == 0)) {
            const size_t which = random() % held.size();
            ASSERT_TRUE(intact(held[which])) << "step " << step;
            treePool::give(held[which].at, held[which].bytes);
            held[which] = held.back();
            held.pop_back();
            continue;
        }
        const size_t bytes = random() % 4 == 0 ? nodeBytes : memberBytes;
        Room room{static_cast<unsigned char*>(treePool::take(bytes)), bytes,
                  static_cast<unsigned char>(random())};
        fill(room);
        held.push_back(room);
    }
    for (const Room& room : held) {
        ASSERT_TRUE(intact(room));
        treePool::give(room.at, room.bytes);
    }
}

// The CRC pass frees the walk's members while it makes its nodes: two freed
// members side by side are a node's room, and a freed member is the next
// member's, so neither needs a block more.
TEST(TreePool, NodesAndMembersTakeTheRoomFreedMembersLeave) {
    const treePool::Usage before = treePool::usage();
    std::vector<void*> members;
    for (int n = 0; n < 20000; ++n)
        members.push_back(treePool::take(memberBytes));
    const size_t blocks = treePool::usage().blocks;
    // Every tenth stays: the pairs between are free.
    std::vector<void*> kept;
    for (size_t n = 0; n < members.size(); ++n) {
        if (n % 10 == 0)
            kept.push_back(members[n]);
        else
            treePool::give(members[n], memberBytes);
    }
    std::vector<void*> nodes;
    for (int n = 0; n < 7000; ++n)
        nodes.push_back(treePool::take(nodeBytes));
    std::vector<void*> more;
    for (int n = 0; n < 3000; ++n)
        more.push_back(treePool::take(memberBytes));
    EXPECT_EQ(treePool::usage().blocks, blocks);
    EXPECT_EQ(treePool::usage().slotsTaken, before.slotsTaken + 2000 + 2 * 7000 + 3000);

    for (void* node : nodes)
        treePool::give(node, nodeBytes);
    for (void* member : more)
        treePool::give(member, memberBytes);
    for (void* member : kept)
        treePool::give(member, memberBytes);
    EXPECT_EQ(treePool::usage().slotsTaken, before.slotsTaken);
    if (before.slotsTaken == 0) { // nothing else holds room: the blocks went back
        EXPECT_LE(treePool::usage().blocks, 1u);
    }
}

TEST(TreePool, RefusesRoomLargerThanANode) {
    EXPECT_THROW(treePool::take(2 * memberBytes + 1), std::bad_alloc);
}
