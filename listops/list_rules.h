#pragma once
#include "platform/line_search.h"
#include "platform/window_ports.h"

#include <string>
#include <string_view>

// The rules of the result list that the main window's commands on one line
// and the list workers over the whole list both follow.

// After the line at `removed` was taken out: a group header followed by
// another "/* " line has lost its last member, and goes too (from
// `removed - 1`). Without a line after the removed one (the end of the list)
// nothing past the end is read, and the header stays. True when it went.
bool removeHeaderOfEmptiedGroup(ListBoxPort& list, int removed);

// The "Has NOT" phrase of Find/Tag: a line that holds it without regard to
// case, by the list box's own rule (line_search.h: every letter of a phrase
// that is valid UTF-8, ASCII letters only in any other), is passed over. An
// empty phrase is contained in no line.
class HasNotPhrase {
public:
    explicit HasNotPhrase(std::string_view phrase);
    bool isIn(std::string_view line) const;
    bool empty() const { return upper_.empty(); }
    // The phrase with its ASCII letters in upper case, as Find Next names it.
    const std::string& upperCase() const { return upper_; }

private:
    std::string upper_;
    LineMatcher matcher_;
};
