#pragma once
#include "engine/scan/duplicate_tree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The members the walk has inserted, found by the file they are (device and
// inode). Open addressing over pointers to the members themselves, which
// live until the walk is over: a few bytes per file.
class ReachedFiles {
public:
    const FileEntry* find(const FileIdentity& identity) const {
        if (slots_.empty())
            return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t at = hashOf(identity) & mask;; at = (at + 1) & mask) {
            const FileEntry* entry = slots_[at];
            if (entry == nullptr)
                return nullptr;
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
            grow();
        place(slots_, entry);
        ++used_;
    }

private:
    static size_t hashOf(const FileIdentity& identity) {
        uint64_t h = identity.inode * 0x9E3779B97F4A7C15ull;
        h ^= (identity.device + (h >> 29)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
    static void place(std::vector<const FileEntry*>& slots, const FileEntry* entry) {
        const size_t mask = slots.size() - 1;
        size_t at = hashOf(entry->identity) & mask;
        while (slots[at] != nullptr)
            at = (at + 1) & mask;
        slots[at] = entry;
    }
    void grow() {
        std::vector<const FileEntry*> bigger(slots_.empty() ? 1024 : slots_.size() * 2, nullptr);
        for (const FileEntry* entry : slots_)
            if (entry != nullptr)
                place(bigger, entry);
        slots_.swap(bigger);
    }

    std::vector<const FileEntry*> slots_;
    size_t used_ = 0;
};
