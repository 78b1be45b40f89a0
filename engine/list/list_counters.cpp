#include "engine/list/list_counters.h"

ListCounters listCounters;

ListTotals ListCounters::totals() const {
    return {taggedCount(), taggedBytes(), deletedCount(), deletedBytes()};
}

void ListCounters::tag(int64_t size) {
    taggedBytes_.fetch_add(size, std::memory_order_relaxed);
    taggedCount_.fetch_add(1, std::memory_order_relaxed);
}

void ListCounters::untag(int64_t size) {
    taggedBytes_.fetch_sub(size, std::memory_order_relaxed);
    taggedCount_.fetch_sub(1, std::memory_order_relaxed);
}

void ListCounters::countDeletion(int64_t size) {
    deletedBytes_.fetch_add(size, std::memory_order_relaxed);
    deletedCount_.fetch_add(1, std::memory_order_relaxed);
}

void ListCounters::clearTags() {
    taggedCount_.store(0, std::memory_order_relaxed);
    taggedBytes_.store(0, std::memory_order_relaxed);
}

void ListCounters::restore(const ListTotals& totals) {
    taggedCount_.store(totals.taggedCount, std::memory_order_relaxed);
    taggedBytes_.store(totals.taggedBytes, std::memory_order_relaxed);
    deletedCount_.store(totals.deletedCount, std::memory_order_relaxed);
    deletedBytes_.store(totals.deletedBytes, std::memory_order_relaxed);
}

void ListCounters::clear() {
    restore({});
}
