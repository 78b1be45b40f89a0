#include "engine/scan/tree/tree_pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr size_t slotSize = treePool::slotBytes;
static_assert(slotSize % treePool::slotAlignment == 0);

// Blocks of 256 KiB, aligned to their size, so that a slot finds its block
// (and the block's record of which slots are free) from its address alone.
// Large enough that the blocks cost nothing beside the members, small enough
// that a scan of a few files wastes little.
constexpr size_t blockBytes = size_t(1) << 18;
constexpr size_t wordBits = 64;
constexpr size_t slotsPerBlock = [] {
    size_t slots = blockBytes / slotSize;
    while (slots * slotSize + (slots + wordBits - 1) / wordBits * sizeof(uint64_t) > blockBytes)
        --slots;
    return slots & ~size_t(1); // whole pairs
}();

struct Block {
    uint64_t freeSlots[(slotsPerBlock + wordBits - 1) / wordBits];
    // The slots follow, to the block's end.
    std::byte* slot(size_t index) {
        return reinterpret_cast<std::byte*>(this) + sizeof(Block) + index * slotSize;
    }
};
static_assert(sizeof(Block) % treePool::slotAlignment == 0);
static_assert(sizeof(Block) + slotsPerBlock * slotSize <= blockBytes);

Block* blockOf(const void* room) {
    return reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(room) & ~(blockBytes - 1));
}
size_t indexOf(const Block* block, const void* room) {
    return static_cast<size_t>(static_cast<const std::byte*>(room) -
                               reinterpret_cast<const std::byte*>(block) - sizeof(Block)) /
           slotSize;
}

// A free slot whose partner (the other slot of its pair) is taken; a free
// pair is on a list of its own, through its first slot.
struct FreeSlot {
    FreeSlot* previous;
    FreeSlot* next;
};
static_assert(sizeof(FreeSlot) <= slotSize);

struct Pool {
    // Taken by the walk's inserting thread, the CRC pass and whoever clears
    // a tree; held for a few instructions, less than an allocation costs.
    std::mutex lock;
    std::vector<Block*> blocks;
    size_t usedInLastBlock = slotsPerBlock;
    FreeSlot* freeSlots = nullptr;
    FreeSlot* freePairs = nullptr;
    size_t taken = 0;

    static bool isFree(Block* block, size_t index) {
        return (block->freeSlots[index / wordBits] >> (index % wordBits)) & 1;
    }
    static void markFree(Block* block, size_t index, bool free) {
        const uint64_t bit = uint64_t{1} << (index % wordBits);
        if (free)
            block->freeSlots[index / wordBits] |= bit;
        else
            block->freeSlots[index / wordBits] &= ~bit;
    }
    // Marks `slots` slots from `room` on, in its block.
    static void markFree(void* room, size_t slots, bool free) {
        Block* block = blockOf(room);
        const size_t index = indexOf(block, room);
        for (size_t n = 0; n < slots; ++n)
            markFree(block, index + n, free);
    }

    void pushSlot(void* room) {
        auto* slot = static_cast<FreeSlot*>(room);
        slot->previous = nullptr;
        slot->next = freeSlots;
        if (freeSlots != nullptr)
            freeSlots->previous = slot;
        freeSlots = slot;
    }
    void unlinkSlot(FreeSlot* slot) {
        if (slot->previous != nullptr)
            slot->previous->next = slot->next;
        else
            freeSlots = slot->next;
        if (slot->next != nullptr)
            slot->next->previous = slot->previous;
    }
    void pushPair(void* room) {
        auto* pair = static_cast<FreeSlot*>(room);
        pair->next = freePairs;
        freePairs = pair;
    }

    // Two fresh slots from the end of the last block, or a new block.
    std::byte* freshPair() {
        if (usedInLastBlock == slotsPerBlock) {
            blocks.reserve(blocks.size() + 1);
            void* room = std::aligned_alloc(blockBytes, blockBytes);
            if (room == nullptr)
                throw std::bad_alloc();
            auto* block = new (room) Block{};
            blocks.push_back(block);
            usedInLastBlock = 0;
        }
        std::byte* pair = blocks.back()->slot(usedInLastBlock);
        usedInLastBlock += 2;
        return pair;
    }

    void* takeSlot() {
        if (FreeSlot* slot = freeSlots) {
            unlinkSlot(slot);
            markFree(slot, 1, false);
            return slot;
        }
        // Split a pair: its second slot stays free, its partner now taken.
        std::byte* pair;
        if (freePairs != nullptr) {
            pair = reinterpret_cast<std::byte*>(freePairs);
            freePairs = freePairs->next;
            markFree(pair, 1, false);
        } else {
            pair = freshPair();
            markFree(pair + slotSize, 1, true);
        }
        pushSlot(pair + slotSize);
        return pair;
    }

    void* takePair() {
        if (FreeSlot* pair = freePairs) {
            freePairs = pair->next;
            markFree(pair, 2, false);
            return pair;
        }
        return freshPair();
    }

    void giveSlot(void* room) {
        Block* block = blockOf(room);
        const size_t index = indexOf(block, room);
        const size_t partner = index ^ 1;
        markFree(block, index, true);
        if (isFree(block, partner)) {
            unlinkSlot(reinterpret_cast<FreeSlot*>(block->slot(partner)));
            pushPair(block->slot(index & ~size_t(1)));
        } else {
            pushSlot(room);
        }
    }

    void givePair(void* room) {
        markFree(room, 2, true);
        pushPair(room);
    }

    // Nothing made is left: the first block starts again empty and the
    // others go back. Nobody waits for the lock meanwhile, since nobody
    // holds anything made here.
    void reset() {
        for (size_t i = 1; i < blocks.size(); ++i)
            std::free(blocks[i]);
        blocks.resize(std::min<size_t>(blocks.size(), 1));
        if (!blocks.empty())
            new (blocks.front()) Block{};
        usedInLastBlock = blocks.empty() ? slotsPerBlock : 0;
        freeSlots = nullptr;
        freePairs = nullptr;
    }
};

Pool& pool() {
    static Pool* instance = new Pool; // never destroyed: trees may be freed at exit
    return *instance;
}

size_t slotsFor(size_t bytes) {
    return bytes <= slotSize ? 1 : 2;
}

} // namespace

namespace treePool {

void* take(size_t bytes) {
    if (bytes > 2 * slotSize)
        throw std::bad_alloc();
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    const size_t slots = slotsFor(bytes);
    void* room = slots == 1 ? p.takeSlot() : p.takePair();
    p.taken += slots;
    return room;
}

void give(void* room, size_t bytes) noexcept {
    if (room == nullptr)
        return;
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    const size_t slots = slotsFor(bytes);
    if (slots == 1)
        p.giveSlot(room);
    else
        p.givePair(room);
    p.taken -= slots;
    if (p.taken == 0)
        p.reset();
}

Usage usage() {
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    return {p.taken, p.blocks.size()};
}

} // namespace treePool
