#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Names are UTF-8 on this system. Where a name (or a pattern, or a key) is
// valid UTF-8, matching and comparing "without regard to case" take it as
// characters and fold every letter that has a simple case mapping; bytes that
// are not valid UTF-8 keep the byte rules (ASCII letters folded, others as
// they are).

// Whether the whole text is valid UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// Decodes the character at text[at] of a text known to be valid UTF-8 and
// moves `at` past it.
char32_t decodeUtf8(std::string_view text, size_t& at);

// The character every case form of `c` folds to (its simple upper case, then
// that one's simple lower case): 'A' and 'a' give 'a', 'Ü' and 'ü' give 'ü'.
char32_t foldCase(char32_t c);

// Appends a valid UTF-8 text with every character folded to `out`, in UTF-8,
// so that two texts equal without regard to case append the same bytes and a
// text holds another without regard to case where its folding holds the
// other's folding. False, with nothing appended, for a text that is not valid
// UTF-8.
bool appendFolded(std::string_view text, std::string& out);

// The generated table behind foldCase: sorted by `from`, only characters that change.
struct CaseFold {
    char32_t from;
    char32_t to;
};
extern const CaseFold caseFoldTable[];
extern const size_t caseFoldTableSize;
