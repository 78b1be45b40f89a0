#pragma once
#include "platform/window_ports.h"

#include <mutex>
#include <string>
#include <vector>

// In-memory stand-ins for the list box, a text line and the progress
// indicator, for tests and the benchmark. Every call may come from any thread.

class MemoryListBox : public ListBoxPort {
public:
    int count() override;
    std::string itemText(int index) override;
    int addAsLast(const std::string& text) override;
    // An index past the end (or negative) appends, as the list box does.
    void insertAt(int index, const std::string& text) override;
    void setItemText(int index, const std::string& text) override;
    void remove(int index) override;
    void removeAll() override;
    void enableUpdate(bool on) override;
    void refresh() override;
    // Out of range: nothing is selected.
    void select(int index) override;
    int selection() override;
    int locateText(const std::string& text, bool caseSensitive, SearchType search,
                   int startIndex) override;

    // Replaces every line at once (a prepared list for a test or the benchmark).
    void setLines(std::vector<std::string> lines);
    std::vector<std::string> lines();
    bool updatesEnabled();
    int refreshCount();
    // How often updates were switched off and on again.
    int updateOffCount();

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    bool updates_ = true;
    int selection_ = -1;
    int refreshes_ = 0;
    int updateOffs_ = 0;
};

class MemoryText : public TextPort {
public:
    void setText(const std::string& text) override;
    std::string text() override;
    // Every text ever set, in order.
    std::vector<std::string> history();
    int setCount();

private:
    std::mutex mutex_;
    std::string text_;
    std::vector<std::string> history_;
};

class MemoryProgress : public ProgressPort {
public:
    explicit MemoryProgress(int ticks = 33) : ticks_(ticks) {}
    int numberOfTicks() override;
    // The tick is kept within 0 and the highest tick.
    void moveArmToTick(int tick) override;
    int armTickOffset() override;

    // The ticks moved to, in order, one per move.
    std::vector<int> moves();
    int moveCount();

private:
    std::mutex mutex_;
    int ticks_;
    int arm_ = 0;
    std::vector<int> moves_;
};
