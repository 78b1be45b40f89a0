#pragma once
#include "listops/list_work.h"

#include <cstdint>
#include <string>

// The walk over the result list that every list worker makes: it searches
// after the last visited line for the next line with the worker's text, ends
// at the first hit at or before it (the search went round to the top), offers
// each line that passes the worker's test with Yes / Yes To All / No / Cancel,
// acts on Yes, refreshes on the worker's rule, and ends with a count of what
// it did. Line 0 is never offered and no line twice. The walk also ends when
// the list-worker slot is cleared (Abort, the close of the window), after the
// line at hand.
class ListWalk {
public:
    explicit ListWalk(ListWork work) : work_(work) {}
    virtual ~ListWalk() = default;

    // Runs the whole walk on the calling thread and clears the list-worker
    // slot at its end.
    void run();

protected:
    struct Search {
        std::string text;
        ListBoxPort::SearchType kind = ListBoxPort::prefix;
        bool caseSensitive = true;
    };

    // The worker's values.
    virtual Search search() const = 0;
    // True when the walk must not start although the list has lines.
    virtual bool cannotStart() { return false; }
    // What the worker does when it does not start (an empty list included).
    virtual void startFailure() {}
    virtual bool lineTest(const std::string& line) const = 0;
    virtual const char* question() const = 0;
    virtual const char* endFormat() const = 0;
    virtual const char* endTitle() const = 0;
    // Whether the list's redrawing is switched off for the walk.
    virtual bool quietList() const { return true; }
    // Whether the line count is read again at every hit (lines go away).
    virtual bool recountLines() const { return false; }
    // Whether the tag summary is shown at the end when no box is.
    virtual bool summaryAlways() const { return false; }

    // Offers line `found`: the default asks the box and acts on Yes; returns
    // the answer.
    virtual uint32_t offer(const std::string& line);
    // The worker's action on Yes or Yes To All, then its refresh rule.
    virtual void act(const std::string&) {}
    // Called after every box that was answered.
    virtual void boxAnswered() {}
    // At the end, after the redrawing is back on.
    virtual void finish() {}

    // The start failure of most workers: the error beep and an empty bar.
    void beepAndEmptyProgress();

    ListWork work_;
    ListBoxPort& list() { return *work_.list; }
    int found_ = 0;
    int startLine_ = 0;
    int lastLine_ = 0;
    int lineCount_ = 0;
    int32_t visited_ = 0;
    int32_t done_ = 0;
    uint32_t answer_ = 0;
};

// "%s (of %s) <what>" with both counts written with thousands commas.
std::string walkEndText(const char* format, int32_t done, int32_t visited);
