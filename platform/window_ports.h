#pragma once
#include "platform/line_search.h"

#include <string>

// The narrow views of the main window that the engine and the workers write
// through: the list box, a static text line, the progress indicator. The window
// library's controls implement them, and so does an in-memory stand-in for
// tests and benchmarks. Every call may come from any thread; each call is
// complete (and seen by later reads) when it returns.

class ListBoxPort {
public:
    static constexpr int notFound = -1;
    enum SearchType { prefix, substring };

    virtual ~ListBoxPort() = default;
    virtual int count() = 0;
    virtual std::string itemText(int index) = 0;        // empty when out of range
    virtual int addAsLast(const std::string& text) = 0; // returns the index
    virtual void insertAt(int index, const std::string& text) = 0;
    virtual void setItemText(int index, const std::string& text) = 0;
    virtual void remove(int index) = 0;
    virtual void removeAll() = 0;
    virtual void enableUpdate(bool on) = 0; // screen updates on or off
    virtual void refresh() = 0;
    virtual void select(int index) = 0;
    virtual int selection() = 0; // -1 when nothing is selected
    // The search of locateLine (line_search.h) over the lines as they are now.
    virtual int locateText(const std::string& text, bool caseSensitive, SearchType search,
                           int startIndex) = 0;
};

class TextPort {
public:
    virtual ~TextPort() = default;
    virtual void setText(const std::string& text) = 0;
    virtual std::string text() = 0;
};

class ProgressPort {
public:
    virtual ~ProgressPort() = default;
    virtual int numberOfTicks() = 0;
    virtual void moveArmToTick(int tick) = 0;
    virtual int armTickOffset() = 0;
};
