#pragma once

// The C escape of a line end or a tab ("\n", "\r", "\t"), or nullptr for any
// other byte. The error log and the profile write these three so, so that
// an entry or a value that holds them stays on one line and reads back.
inline const char* lineBreakEscape(char c) {
    switch (c) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}
