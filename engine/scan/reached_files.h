#pragma once
#include "engine/scan/duplicate_tree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The members the walk has inserted, found by the file they are (device and
// inode). Open addressing over pointers to the members themselves, which
// live until the walk is over: a few bytes per file.
//
// Nearly every look-up is for a file not reached yet, and each member it
// reads on the way is a wait for memory of its own: a slot therefore keeps
// 16 bits of its member's hash in the top bits of the address, which no
// address of this process uses, and a look-up reads only the members whose
// bits agree. Should an address ever use them, the table keeps plain
// addresses from then on.
class ReachedFiles {
public:
    const FileEntry* find(const FileIdentity& identity) const {
        if (slots_.empty())
            return nullptr;
        const size_t hash = hashOf(identity);
        const Slot tag = tagOf(hash);
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot slot = slots_[at];
            if (slot == 0)
                return nullptr;
            if ((slot & tagMask_) != tag)
                continue;
            const FileEntry* entry = entryOf(slot);
            if (entry->identity == identity)
                return entry;
        }
    }

    // Brings the slot a look-up of `identity` starts at into the cache.
    void prefetch(const FileIdentity& identity) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[hashOf(identity) & (slots_.size() - 1)]);
    }

    // May throw std::bad_alloc; the table is then unchanged.
    void add(const FileEntry* entry) {
        if ((used_ + 1) * 4 > slots_.size() * 3)
            grow(slots_.empty() ? 1024 : slots_.size() * 2);
        if ((reinterpret_cast<Slot>(entry) & tagBits) != 0 && tagMask_ != 0)
            dropTags();
        place(slots_, entry);
        ++used_;
    }

private:
    using Slot = uintptr_t;
    static_assert(sizeof(Slot) == 8, "the tags need 64-bit addresses");
    static constexpr unsigned tagShift = 48;
    static constexpr Slot tagBits = ~Slot(0) << tagShift;

    static size_t hashOf(const FileIdentity& identity) {
        uint64_t h = identity.inode * 0x9E3779B97F4A7C15ull;
        h ^= (identity.device + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
    // The hash's top bits, where the slot keeps them; the index takes its
    // low bits.
    Slot tagOf(size_t hash) const { return (Slot(hash) & tagBits) & tagMask_; }
    const FileEntry* entryOf(Slot slot) const {
        return reinterpret_cast<const FileEntry*>(slot & ~tagMask_);
    }
    void place(std::vector<Slot>& slots, const FileEntry* entry) const {
        const size_t hash = hashOf(entry->identity);
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        while (slots[at] != 0)
            at = (at + 1) & mask;
        slots[at] = reinterpret_cast<Slot>(entry) | tagOf(hash);
    }
    void grow(size_t size) {
        std::vector<Slot> bigger(size, 0);
        for (const Slot slot : slots_)
            if (slot != 0)
                place(bigger, entryOf(slot));
        slots_.swap(bigger);
    }
    void dropTags() {
        for (Slot& slot : slots_)
            slot &= ~tagMask_;
        tagMask_ = 0;
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
    Slot tagMask_ = tagBits;
};
