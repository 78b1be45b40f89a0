#pragma once
#include "platform/window_ports.h"
#include "uicl/window.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ListBoxModel;

// The list box: lines of text kept with their exact bytes (the screen decodes
// them as UTF-8), one line selected at most, lines numbered from 0.
//
// Every operation may be called from any thread. The lines live here, under a
// lock, so a read (count, itemText, selection, locateText) sees every write
// made before it, from whichever thread. Writes from a worker thread are
// queued in order and the screen takes all that have gathered in one go on
// the user-interface thread; no worker waits for the screen, and after the
// window is gone the calls still return at once.
//
// A bad line index raises IAccessError on the user-interface thread (where a
// connection drops it and the action ends); a worker has no connection to
// catch it, so there the call does nothing.
class IListBox : public IWindow, public ListBoxPort {
public:
    inline static const NotificationId enterId{"IBaseListBox::enter"};
    inline static const NotificationId selectId{"IBaseListBox::select"};

    IListBox(unsigned long id, IWindow* parent, IWindow* owner,
             const IRectangle& rect = IRectangle());
    ~IListBox() override;

    int count() override;
    bool isEmpty() { return count() == 0; }
    std::string itemText(int index) override; // empty when out of range
    int addAsLast(const std::string& text) override;
    // An index past the end appends.
    void insertAt(int index, const std::string& text) override;
    void setItemText(int index, const std::string& text) override;
    void remove(int index) override;
    void removeAll() override;
    void enableUpdate(bool on = true) override;
    void disableUpdate() { enableUpdate(false); }
    void refresh() override;
    // Selects the line and scrolls it into view; out of range: none selected.
    void select(int index) override;
    int selection() override;

    // Searches the lines after startIndex to the last one, then from line 0 up
    // to and including startIndex; returns the first line that begins with
    // the text (prefix) or contains it (substring), or notFound. An empty text
    // is contained in every line. Without case, ASCII letters match either case.
    int locateText(const std::string& text, bool caseSensitive = true, SearchType search = prefix,
                   int startIndex = notFound) override;

    // The screen's side, for tests: the lines the view shows now, and whether
    // it paints.
    int shownCount() const;
    std::string shownText(int index) const;
    bool isUpdateEnabled() const;
    // Whether the screen has taken every change made so far.
    bool isShownUpToDate() const;
    // Takes what workers have queued (the event loop does it by itself).
    void flush();

protected:
    bool handleEvent(QEvent* event) override;
    void applyColors() override;

private:
    friend class ListBoxModel;
    struct Op {
        enum Kind { add, insert, set, remove, removeAll, updates, refresh, select } kind;
        int index = 0;
        std::string text;
    };
    // Runs a write: change holds the lock and returns false for a bad index.
    template <class Change> void write(Change&& change, Op op);
    // Takes what has gathered; inSlices: only as much as fits in one turn of
    // the event loop, the rest on the next.
    void drain(bool inSlices = false);
    // drain's steps: the changes gathered and the selection of the lines
    // with them; as many as the slice has time for on the screen (returns
    // how many); the rest queued again for the next turn; the selection
    // shown once everything is.
    std::vector<Op> takePending(int& selection);
    std::size_t showChanges(std::vector<Op>& ops, bool inSlices);
    void showChange(Op& op);
    void putBack(std::vector<Op>& ops, std::size_t taken);
    void showSelection(int selection);
    void viewSelectionChanged();
    void widgetDestroyed() override;

    mutable std::mutex mutex_;
    // A deque: removing or inserting near either end of a long list moves
    // only the lines on the shorter side (a walk that removes from the top
    // would otherwise move the whole list once per line).
    std::deque<std::string> lines_;
    int selection_ = -1;
    bool updates_ = true;
    std::vector<Op> pending_;
    bool posted_ = false;
    bool viewAlive_ = true;
    bool syncing_ = false;
    bool scrollDue_ = false; // a line was selected: scroll it into view once shown
    std::unique_ptr<ListBoxModel> model_;
};

using IBaseListBox = IListBox;
