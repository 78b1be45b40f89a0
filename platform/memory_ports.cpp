#include "platform/memory_ports.h"

#include "platform/list_selection.h"

#include <algorithm>

using Lock = std::lock_guard<std::mutex>;

int MemoryListBox::count() {
    Lock lock(mutex_);
    return int(lines_.size());
}

std::string MemoryListBox::itemText(int index) {
    Lock lock(mutex_);
    return index >= 0 && index < int(lines_.size()) ? lines_[std::size_t(index)] : std::string();
}

int MemoryListBox::addAsLast(const std::string& text) {
    Lock lock(mutex_);
    lines_.push_back(text);
    return int(lines_.size()) - 1;
}

void MemoryListBox::insertAt(int index, const std::string& text) {
    Lock lock(mutex_);
    index = listselection::insertPosition(index, int(lines_.size()));
    lines_.insert(lines_.begin() + index, text);
    selection_ = listselection::afterInsert(selection_, index);
}

void MemoryListBox::setItemText(int index, const std::string& text) {
    Lock lock(mutex_);
    if (index >= 0 && index < int(lines_.size())) {
        lines_[std::size_t(index)] = text;
    }
}

void MemoryListBox::remove(int index) {
    Lock lock(mutex_);
    if (index < 0 || index >= int(lines_.size())) {
        return;
    }
    lines_.erase(lines_.begin() + index);
    selection_ = listselection::afterRemove(selection_, index);
}

void MemoryListBox::removeAll() {
    Lock lock(mutex_);
    lines_.clear();
    selection_ = -1;
}

void MemoryListBox::enableUpdate(bool on) {
    Lock lock(mutex_);
    if (!on && updates_) {
        ++updateOffs_;
    }
    updates_ = on;
}

void MemoryListBox::refresh() {
    Lock lock(mutex_);
    ++refreshes_;
}

void MemoryListBox::select(int index) {
    Lock lock(mutex_);
    selection_ = listselection::chosen(index, int(lines_.size()));
}

int MemoryListBox::selection() {
    Lock lock(mutex_);
    return selection_;
}

int MemoryListBox::locateText(const std::string& text, bool caseSensitive, SearchType search,
                              int startIndex) {
    Lock lock(mutex_);
    return locateLine(lines_, text, caseSensitive,
                      search == prefix ? LineSearch::prefix : LineSearch::substring, startIndex);
}

void MemoryListBox::setLines(std::vector<std::string> lines) {
    Lock lock(mutex_);
    lines_ = std::move(lines);
    selection_ = -1;
}

std::vector<std::string> MemoryListBox::lines() {
    Lock lock(mutex_);
    return lines_;
}

bool MemoryListBox::updatesEnabled() {
    Lock lock(mutex_);
    return updates_;
}

int MemoryListBox::refreshCount() {
    Lock lock(mutex_);
    return refreshes_;
}

int MemoryListBox::updateOffCount() {
    Lock lock(mutex_);
    return updateOffs_;
}

void MemoryText::setText(const std::string& text) {
    Lock lock(mutex_);
    text_ = text;
    history_.push_back(text);
}

std::string MemoryText::text() {
    Lock lock(mutex_);
    return text_;
}

std::vector<std::string> MemoryText::history() {
    Lock lock(mutex_);
    return history_;
}

int MemoryText::setCount() {
    Lock lock(mutex_);
    return int(history_.size());
}

int MemoryProgress::numberOfTicks() {
    Lock lock(mutex_);
    return ticks_;
}

void MemoryProgress::moveArmToTick(int tick) {
    Lock lock(mutex_);
    arm_ = std::clamp(tick, 0, std::max(ticks_ - 1, 0));
    moves_.push_back(arm_);
}

int MemoryProgress::armTickOffset() {
    Lock lock(mutex_);
    return arm_;
}

std::vector<int> MemoryProgress::moves() {
    Lock lock(mutex_);
    return moves_;
}

int MemoryProgress::moveCount() {
    Lock lock(mutex_);
    return int(moves_.size());
}
