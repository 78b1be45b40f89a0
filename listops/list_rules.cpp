#include "listops/list_rules.h"

#include "platform/ascii.h"

namespace {

bool beginsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string upperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = upperAscii(c);
    return upper;
}

} // namespace

bool removeHeaderOfEmptiedGroup(ListBoxPort& list, int removed) {
    if (removed < 2 || removed >= list.count())
        return false;
    if (!beginsWith(list.itemText(removed - 1), "/* Group ") ||
        !beginsWith(list.itemText(removed), "/* "))
        return false;
    list.remove(removed - 1);
    return true;
}

HasNotPhrase::HasNotPhrase(std::string_view phrase)
    : upper_(upperText(phrase)), matcher_(phrase, false, LineSearch::substring) {}

bool HasNotPhrase::isIn(std::string_view line) const {
    return !upper_.empty() && matcher_.matches(line);
}
