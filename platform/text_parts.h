#pragma once
#include <cstddef>
#include <string_view>

// Hands `take` every non-empty run of `text` between separators, in order;
// runs of separators count as one. Stops at once when `take` returns false,
// and then returns false itself.
template <class IsSeparator, class Take>
bool forEachPart(std::string_view text, IsSeparator isSeparator, Take take) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) {
            ++i;
        }
        if (i > start && !take(text.substr(start, i - start))) {
            return false;
        }
    }
    return true;
}
