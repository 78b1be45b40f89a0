#pragma once
#include "engine/scan/tree/duplicate_tree.h"

#include <cstddef>
#include <cstdint>
#include <new>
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
//
// The table grows by half, not double, and its size is no power of two (a
// slot is found by scaling the hash): a million files take 1.5 million
// slots, not two, and the old and the new table together, while it grows,
// 2.5 times the old one, not three.
class ReachedFiles {
public:
    const FileEntry* find(const FileIdentity& identity) const {
        if (slots_.empty())
            return nullptr;
        const size_t hash = hashOf(identity);
        const Slot tag = tagOf(hash);
        for (size_t at = homeOf(hash, slots_.size());; at = following(at, slots_.size())) {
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
            __builtin_prefetch(&slots_[homeOf(hashOf(identity), slots_.size())]);
    }

    // May throw std::bad_alloc; the table is then unchanged.
    void add(const FileEntry* entry) {
        if ((used_ + 1) * 4 > slots_.size() * 3)
            grow(nextSize());
        if ((reinterpret_cast<Slot>(entry) & tagBits) != 0 && tagMask_ != 0)
            dropTags();
        place(slots_, entry);
        ++used_;
    }

    // Grows the table now when it is near its growth (seven tenths used):
    // for the inserting side while it waits for the readers, so that the
    // growth (a few milliseconds at a hundred thousand files) costs the walk
    // nothing then, and seldom falls on its last files. Where memory runs
    // short the table stays as it is; add() grows it when it must.
    void growWhileIdle() noexcept {
        if (slots_.empty() || used_ * 10 < slots_.size() * 7)
            return;
        try {
            grow(nextSize());
        } catch (const std::bad_alloc&) {
        }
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
    // The hash's low 32 bits, scaled to the table, give the slot a look-up
    // starts at.
    static size_t homeOf(size_t hash, size_t size) {
        return static_cast<size_t>((uint64_t{static_cast<uint32_t>(hash)} * size) >> 32);
    }
    static size_t following(size_t at, size_t size) { return at + 1 == size ? 0 : at + 1; }
    // The hash's top bits, where the slot keeps them.
    Slot tagOf(size_t hash) const { return (Slot(hash) & tagBits) & tagMask_; }
    const FileEntry* entryOf(Slot slot) const {
        return reinterpret_cast<const FileEntry*>(slot & ~tagMask_);
    }
    void place(std::vector<Slot>& slots, const FileEntry* entry) const {
        place(slots, entry, hashOf(entry->identity));
    }
    void place(std::vector<Slot>& slots, const FileEntry* entry, size_t hash) const {
        size_t at = homeOf(hash, slots.size());
        while (slots[at] != 0)
            at = following(at, slots.size());
        slots[at] = reinterpret_cast<Slot>(entry) | tagOf(hash);
    }
    size_t nextSize() const { return slots_.empty() ? 1024 : slots_.size() + slots_.size() / 2; }
    // Each member moved is read for its hash, and lands at a slot of its
    // own: both are waits for memory, so a run of members is brought in,
    // then their new slots, and only then are they placed.
    void grow(size_t size) {
        std::vector<Slot> bigger(size, 0);
        constexpr size_t run = 32;
        const FileEntry* moving[run];
        size_t hashes[run];
        for (size_t from = 0; from < slots_.size();) {
            size_t count = 0;
            for (; from < slots_.size() && count < run; ++from)
                if (slots_[from] != 0) {
                    moving[count] = entryOf(slots_[from]);
                    __builtin_prefetch(&moving[count]->identity);
                    ++count;
                }
            for (size_t i = 0; i < count; ++i) {
                hashes[i] = hashOf(moving[i]->identity);
                __builtin_prefetch(&bigger[homeOf(hashes[i], size)], 1);
            }
            for (size_t i = 0; i < count; ++i)
                place(bigger, moving[i], hashes[i]);
        }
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
