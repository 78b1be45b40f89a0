#pragma once
#include <atomic>
#include <cstdint>

// The list's tag and delete counters, as the status line's tag summary shows
// them and Save Contents keeps them.
struct ListTotals {
    int32_t taggedCount = 0;  // the entries marked '*'
    int64_t taggedBytes = 0;  // their sizes
    int32_t deletedCount = 0; // every file the list deleted since the program started
    int64_t deletedBytes = 0;
};

// The counters themselves, written through these functions alone and by one
// writer at a time (nothing that changes the list starts while a scan, a
// list worker or the writer runs):
// - the window's thread: a tag toggled on one line, the delete of the
//   selected entry, the program's start, the beginning of a scan;
// - the list worker's thread: tagging and untagging the whole list, removing
//   and deleting entries, and Restore Contents (on the window's thread when
//   no thread is to be had);
// - the scan's start on the scan thread, which clears the tags once more.
// Any thread reads them while another may write: the tag summary on the
// status line, the list commands that need a tagged entry, the command file
// window and Save Contents. Hence relaxed atomics, each read on its own.
class ListCounters {
public:
    int32_t taggedCount() const { return taggedCount_.load(std::memory_order_relaxed); }
    int64_t taggedBytes() const { return taggedBytes_.load(std::memory_order_relaxed); }
    int32_t deletedCount() const { return deletedCount_.load(std::memory_order_relaxed); }
    int64_t deletedBytes() const { return deletedBytes_.load(std::memory_order_relaxed); }
    ListTotals totals() const;

    // An entry of `size` bytes tagged, untagged, or its file deleted.
    void tag(int64_t size);
    void untag(int64_t size);
    void countDeletion(int64_t size);
    // As a scan begins: the new list has no tags, while the deleted counters
    // run over the whole run of the program.
    void clearTags();
    // Restore Contents: the counters of the saved list.
    void restore(const ListTotals& totals);
    // The program's start: nothing tagged, nothing deleted.
    void clear();

private:
    std::atomic<int32_t> taggedCount_{0};
    std::atomic<int64_t> taggedBytes_{0};
    std::atomic<int32_t> deletedCount_{0};
    std::atomic<int64_t> deletedBytes_{0};
};

extern ListCounters listCounters;
