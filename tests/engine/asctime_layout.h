#pragma once
#include <string_view>

// Whether the text has asctime's layout "Www Mmm dd hh:mm:ss yyyy" (the day
// padded with a blank), checked one character at a time against a pattern in
// which 'A' stands for a capital letter, 'a' for a small one, '_' for a blank
// or a digit, '9' for a digit and every other character for itself.
inline bool hasAsctimeLayout(std::string_view text) {
    constexpr std::string_view layout = "Aaa Aaa _9 99:99:99 9999";
    if (text.size() != layout.size())
        return false;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        bool fits = false;
        switch (layout[i]) {
        case 'A':
            fits = c >= 'A' && c <= 'Z';
            break;
        case 'a':
            fits = c >= 'a' && c <= 'z';
            break;
        case '_':
            fits = c == ' ' || digit;
            break;
        case '9':
            fits = digit;
            break;
        default:
            fits = c == layout[i];
            break;
        }
        if (!fits)
            return false;
    }
    return true;
}
