/*
 * Small text helpers: numbers with thousands commas, splitting a backslash path into directory,
 * name and extension, trimming line ends, and putting a CONFIG.SYS line in a form for searching.
 */
#include "engine/text/text_helpers.h"

#include <limits>

std::string formatWithCommas(int64_t value) {
    // The magnitude as unsigned, so that the most negative value has one too.
    uint64_t magnitude =
        value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char digits[32];
    int length = 0;
    // Digits are written from the lowest place up and a comma fills every fourth slot, then the
    // text is reversed: 1234567 builds "765,432,1", which reverses to "1,234,567". Twenty digits,
    // six commas and a sign fit the 32 characters.
    do {
        if (length % 4 == 3)
            digits[length++] = ',';
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[length++] = '-';
    std::string text(digits, static_cast<size_t>(length));
    return std::string(text.rbegin(), text.rend());
}

PathParts splitPath(const std::string& path) {
    PathParts parts;
    // The search starts at the second character: a leading backslash alone
    // does not make a directory.
    const size_t slash = path.size() > 1 ? path.find_last_of('\\') : std::string::npos;
    // A path whose only backslash leads, such as "\NAME", keeps it in the name and gets ".\" as
    // its directory.
    if (slash == std::string::npos || slash == 0) {
        parts.name = path;
    } else {
        parts.directory = path.substr(0, slash + 1);
        parts.name = path.substr(slash + 1);
    }
    // Only the name is searched, so a dot in the directory never counts: "A.TAR.GZ" gives name
    // "A.TAR" and extension ".GZ".
    const size_t dot = parts.name.find_last_of('.');
    if (dot != std::string::npos) {
        parts.extension = parts.name.substr(dot);
        parts.name.erase(dot);
    }
    if (parts.directory.empty())
        parts.directory = ".\\";
    return parts;
}

void trimRight(std::string& text) {
    size_t end = text.size();
    while (end > 0) {
        const char c = text[end - 1];
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            break;
        --end;
    }
    text.erase(end);
}

std::string normalizeConfigLine(std::string_view source) {
    std::string destination;
    destination.reserve(source.size());
    bool inQuotes = false;
    for (size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        if (c == '"')
            inQuotes = !inQuotes;
        if (c == '\t')
            c = ' ';
        if (!inQuotes && c == '/' && i + 1 < source.size() &&
            (source[i + 1] == '/' || source[i + 1] == '*'))
            break;
        destination += c;
        // A blank, written or turned from a TAB, swallows the blanks and TABs after it, so any run
        // becomes one blank.
        if (c == ' ') {
            while (i + 1 < source.size() && (source[i + 1] == ' ' || source[i + 1] == '\t'))
                ++i;
        }
    }
    return destination;
}
