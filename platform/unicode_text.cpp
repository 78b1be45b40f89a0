#include "platform/unicode_text.h"

#include <algorithm>

namespace {

// The length of the valid UTF-8 sequence of a character beyond ASCII at
// text[i], with the character in `c`; 0 where no valid one starts (no
// overlong forms, no surrogates, nothing above U+10FFFF).
size_t validSequence(std::string_view text, size_t i, char32_t& c) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, c = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const size_t length = validSequence(text, i, c);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

char32_t decodeUtf8(std::string_view text, size_t& at) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
        ++at;
        return b;
    }
    const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    char32_t c = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    at += length;
    return c;
}

char32_t foldCase(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    const CaseFold* end = caseFoldTable + caseFoldTableSize;
    const CaseFold* at = std::lower_bound(
        caseFoldTable, end, c, [](const CaseFold& fold, char32_t x) { return fold.from < x; });
    return at != end && at->from == c ? at->to : c;
}

namespace {

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

bool appendFolded(std::string_view text, std::string& out) {
    const size_t start = out.size();
    out.reserve(start + text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>((b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b);
            ++i;
            continue;
        }
        char32_t c = 0;
        const size_t length = validSequence(text, i, c);
        if (length == 0) {
            out.resize(start);
            return false;
        }
        appendUtf8(foldCase(c), out);
        i += length;
    }
    return true;
}
