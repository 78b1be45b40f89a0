#pragma once
#include <cstddef>
#include <new>

// Where the groups' members and nodes are made. A scan of a million files
// makes a million members of 56 bytes and tens of thousands of nodes of 104,
// and an allocation each would cost 64 and 112 bytes. Here a member is a
// slot of a block and a node two slots side by side, and room freed is the
// next member's or node's: the CRC pass frees the walk's members while it
// makes its own members and nodes, so its tree grows into the room the
// walk's tree leaves, where general allocations would not fit in it.
//
// One pool for the process: members are freed by whoever empties a tree (a
// node's clear has no scan to ask), and a tree of one scan may outlive it.
// Its blocks go back once nothing made in them is left, all but the first.
namespace treePool {

// A slot is a member's size (duplicate_tree.cpp holds the two to it), and
// every slot lies on this alignment.
inline constexpr size_t slotBytes = 56;
inline constexpr size_t slotAlignment = 8;

// Room for a member (one slot) or a node (two): `bytes` must fit in two
// slots. Throws std::bad_alloc when no block can be had.
void* take(size_t bytes);
// Gives back what take made for the same `bytes`.
void give(void* room, size_t bytes) noexcept;

struct Usage {
    size_t slotsTaken = 0;
    size_t blocks = 0;
};
Usage usage();

// What the members and nodes are made by: the pool, except under
// AddressSanitizer, where each is an allocation of its own so that a use
// after it is freed is caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool eachRoomItsOwn = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool eachRoomItsOwn = true;
#else
inline constexpr bool eachRoomItsOwn = false;
#endif
#else
inline constexpr bool eachRoomItsOwn = false;
#endif

inline void* makeRoom(size_t bytes) {
    return eachRoomItsOwn ? ::operator new(bytes) : take(bytes);
}
inline void freeRoom(void* room, size_t bytes) noexcept {
    if (eachRoomItsOwn)
        ::operator delete(room);
    else
        give(room, bytes);
}

} // namespace treePool
