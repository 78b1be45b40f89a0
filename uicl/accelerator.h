#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class IFrameWindow;
class AcceleratorFilter;

// An accelerator table attached to a frame: its keys raise their command ids
// on the frame wherever the focus is within the frame's windows (its
// floating tool bar included), before the focused control sees the key.
// When two rows of the table give the same key, the first row wins.
class IAccelerator {
public:
    IAccelerator(unsigned long tableId, IFrameWindow* frame);
    ~IAccelerator();
    IAccelerator(const IAccelerator&) = delete;
    IAccelerator& operator=(const IAccelerator&) = delete;

    unsigned long tableId() const { return tableId_; }
    IFrameWindow* frame() const { return frame_; }
    // The command of a key given as Qt's key code and modifier bits (for
    // tests and the filter); 0 when the table has no such key.
    unsigned long commandFor(int qtKey, unsigned modifiers) const;
    std::size_t keyCount() const { return keys_.size(); }

private:
    friend class AcceleratorFilter;
    unsigned long tableId_;
    IFrameWindow* frame_;
    std::map<std::pair<int, unsigned>, unsigned long> keys_;
    std::unique_ptr<AcceleratorFilter> filter_;
};
