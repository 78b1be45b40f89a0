#include "engine/list/list_lines.h"
#include "engine/text/text_helpers.h"

#include <cstdio>

namespace {
// printf's "%W.Ps" on a text: cut to P, then right-aligned in W.
void appendField(std::string& line, const std::string& text, size_t width, size_t precision) {
    const size_t length = text.size() < precision ? text.size() : precision;
    if (length < width)
        line.append(width - length, ' ');
    line.append(text, 0, length);
}
} // namespace

std::string entryLine(std::string_view dateText, int64_t size, CrcColumn column, uint32_t crc,
                      std::string_view path) {
    std::string line;
    line.reserve(dateText.size() + path.size() + 24);
    line += entrymark::plain;
    line += dateText;
    line += ' ';
    appendField(line, formatWithCommas(size), 9, std::string::npos);
    switch (column) {
    case CrcColumn::none:
        line += " - ";
        break;
    case CrcColumn::unknown:
        line += " ?? ";
        break;
    case CrcColumn::known: {
        char hex[16];
        std::snprintf(hex, sizeof hex, " %08X ", static_cast<unsigned>(crc));
        line += hex;
        break;
    }
    }
    line += path;
    return line;
}

std::string groupLine(int32_t group, int32_t firstEntry, int32_t lastEntry) {
    char text[80];
    std::snprintf(text, sizeof text, "/* Group %ld (%ld - %ld) */", static_cast<long>(group),
                  static_cast<long>(firstEntry), static_cast<long>(lastEntry));
    return text;
}

std::string driveTotalLine(char letter, int32_t files, int64_t bytes) {
    std::string line = "/* Drive ";
    line += letter;
    line += ": ";
    appendField(line, formatWithCommas(files), 9, 9);
    line += " Files, ";
    // "%13.13s" never cuts a 32-bit sum; a 64-bit one of 10 GB
    // and more would lose its last digits, so its field widens instead.
    appendField(line, formatWithCommas(bytes), 13, std::string::npos);
    line += " Bytes */";
    return line;
}
