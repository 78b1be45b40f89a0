#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Texts kept for the rest of a scan, packed one after the other in large
// blocks instead of an allocation each: a file name costs its bytes and one
// or two bytes of length. A text is found by its place, a 32-bit number, and
// never moves once kept, so threads that were handed a place may read it
// while the one thread that keeps texts adds more.
class TextArena {
public:
    using Place = uint32_t;
    // The empty text; a default place names it without anything kept.
    static constexpr Place none = 0;

    TextArena() = default;
    ~TextArena();
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // Copies the text and tells where it is. Throws std::bad_alloc when no
    // block can be had (or every place is taken); nothing is kept then.
    Place keep(std::string_view text);
    std::string_view text(Place place) const;
    // Frees every block; every place kept so far is void.
    void clear();
    void swap(TextArena& other) noexcept;

private:
    // A place is a block's number and an offset in it. Blocks begin small
    // (a tree of a few groups keeps a few keys) and double up to the largest
    // size an offset reaches; a text longer than that has a block of its own.
    static constexpr unsigned offsetBits = 20;
    static constexpr size_t largestBlock = size_t(1) << offsetBits;
    static constexpr size_t smallestBlock = 4096;
    static constexpr size_t blockCount = size_t(1) << (32 - offsetBits);

    char* room(size_t bytes);

    // Made on the first keep and never moved: readers index it while blocks
    // are added.
    std::unique_ptr<char*[]> blocks_;
    size_t blocksUsed_ = 0;
    size_t fill_ = 0;     // bytes used in the last block
    size_t capacity_ = 0; // of the last block
};
