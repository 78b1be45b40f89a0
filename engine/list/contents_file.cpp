#include "engine/list/contents_file.h"

#include "engine/list/entry_line.h"
#include "engine/list/list_lines.h"

#include <charconv>
#include <limits>

namespace contents {
namespace {

constexpr uint8_t lastPairCode = firstPairCode + pairs.size() - 1;
constexpr uint8_t firstDriveCode = 'A' + driveOffset;
constexpr uint8_t lastDriveCode = 'Z' + driveOffset;
static_assert(lastPairCode < escapeCode && escapeCode < firstDriveCode);
static_assert(mask < 32);

constexpr char hexDigits[] = "0123456789ABCDEF";

// Signed 32-bit sums that wrap, as the check value is defined.
void addTo(int32_t& check, uint32_t value) {
    check = static_cast<int32_t>(static_cast<uint32_t>(check) + value);
}

// A 64-bit counter counts with both halves, so a change above the low 32
// bits shows too; for the values below 2^32 the high half adds nothing.
void addCounter(int32_t& check, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    addTo(check, static_cast<uint32_t>(bits));
    addTo(check, static_cast<uint32_t>(bits >> 32));
}

// A byte that would read back as a code, or whose masked value could be
// taken for a line end, travels escaped.
bool needsEscape(uint8_t byte) {
    return byte < 32 || (byte >= firstPairCode && byte <= lastDriveCode);
}

void put(std::string& out, uint8_t value, int32_t& check) {
    out.push_back(static_cast<char>(value ^ mask));
    addTo(check, value);
}

int hexValue(uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The file split at its line ends; a CR before a line end belongs to the line
// end (a masked byte is never a CR).
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    // Empty lines (and an end-of-file mark) after the last line hold nothing.
    bool onlyLineEndsLeft() const {
        return text_.find_first_not_of("\r\n\x1a", pos_) == std::string_view::npos;
    }
    // False at the end of the file, or when the last line has no line end.
    bool next(std::string_view& line) {
        if (atEnd())
            return false;
        const size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            return false;
        line = text_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool parseNumber(std::string_view text, int64_t& value) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end;
}

bool decodeLine(std::string_view packed, std::string& line, int32_t& check) {
    line.clear();
    for (size_t i = 0; i < packed.size(); ++i) {
        const uint8_t value = static_cast<uint8_t>(packed[i]) ^ mask;
        addTo(check, value);
        if (value >= firstPairCode && value <= lastPairCode) {
            line += pairs[value - firstPairCode];
        } else if (value == escapeCode) {
            if (i + 2 >= packed.size())
                return false;
            const uint8_t high = static_cast<uint8_t>(packed[i + 1]) ^ mask;
            const uint8_t low = static_cast<uint8_t>(packed[i + 2]) ^ mask;
            addTo(check, high);
            addTo(check, low);
            if (hexValue(high) < 0 || hexValue(low) < 0)
                return false;
            line.push_back(static_cast<char>(hexValue(high) * 16 + hexValue(low)));
            i += 2;
        } else if (value >= firstDriveCode && value <= lastDriveCode) {
            line.push_back(static_cast<char>(value - driveOffset));
            line += ":\\";
        } else {
            line.push_back(static_cast<char>(value));
        }
        if (line.size() > lineLimit)
            return false;
    }
    return true;
}

// What the lines' marks say of the tag and delete counters. The program
// keeps the tagged counters equal to the tagged lines, and counts every
// deleted file, also those whose line was removed or tagged again since: a
// file whose counters say otherwise (a negative count, tags the lines do
// not show, fewer deletions than 'D' lines) was not written by it, whatever
// its check value says. Nor does a list whose sizes add up past 64 bits:
// its sums are not wrapped, as wrapped they could equal any counter.
bool countersMatchLines(const std::vector<std::string>& lines, const Counters& counters) {
    for (int64_t counter : counters)
        if (counter < 0)
            return false;
    int64_t tagged = 0;
    int64_t taggedBytes = 0;
    int64_t deleted = 0;
    int64_t deletedBytes = 0;
    // A line's size is never negative (the reader takes its digits alone).
    auto addSize = [](int64_t& sum, int64_t size) {
        if (size > std::numeric_limits<int64_t>::max() - sum)
            return false;
        sum += size;
        return true;
    };
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        if (line[0] == entrymark::tagged) {
            tagged += 1;
            if (!addSize(taggedBytes, entryLineSize(line)))
                return false;
        } else if (line[0] == entrymark::deleted) {
            deleted += 1;
            if (!addSize(deletedBytes, entryLineSize(line)))
                return false;
        }
    }
    return counters[taggedCountAt] == tagged && counters[taggedBytesAt] == taggedBytes &&
           counters[deletedCountAt] >= deleted && counters[deletedBytesAt] >= deletedBytes;
}

} // namespace

std::string packLine(std::string_view line, int32_t& check) {
    std::string out;
    out.reserve(line.size());
    size_t p = 0;
    while (p < line.size()) {
        bool packed = false;
        if (p + 1 < line.size()) {
            for (size_t k = 0; k < pairs.size(); ++k) {
                if (line[p] == pairs[k][0] && line[p + 1] == pairs[k][1]) {
                    put(out, static_cast<uint8_t>(firstPairCode + k), check);
                    p += 2;
                    packed = true;
                    break;
                }
            }
        }
        if (packed)
            continue;
        const char c = line[p];
        // The prefixes of A: and B: stay as they are.
        if (c >= 'C' && c <= 'Z' && p + 2 < line.size() && line[p + 1] == ':' &&
            line[p + 2] == '\\') {
            put(out, static_cast<uint8_t>(c + driveOffset), check);
            p += 3;
            continue;
        }
        const auto byte = static_cast<uint8_t>(c);
        if (needsEscape(byte)) {
            put(out, escapeCode, check);
            put(out, static_cast<uint8_t>(hexDigits[byte >> 4]), check);
            put(out, static_cast<uint8_t>(hexDigits[byte & 15]), check);
        } else {
            put(out, byte, check);
        }
        ++p;
    }
    return out;
}

std::string write(const std::vector<std::string>& lines, const Counters& counters) {
    size_t total = 64 + counterCount * 24;
    for (const std::string& line : lines)
        total += line.size() + 1;
    std::string out;
    out.reserve(total);
    int32_t check = seed;
    out += std::to_string(lines.size());
    out += '\n';
    for (const std::string& line : lines) {
        out += packLine(line, check);
        out += '\n';
    }
    for (int64_t counter : counters) {
        out += std::to_string(counter);
        out += '\n';
        addCounter(check, counter);
    }
    out += "###" + std::to_string(check) + "###\n";
    return out;
}

ReadResult read(std::string_view file) {
    ReadResult result;
    LineReader reader(file);
    std::string_view text;
    int64_t count = 0;
    if (!reader.next(text) || text.size() > 31 || !parseNumber(text, count) || count < 0)
        return result;

    int32_t check = seed;
    std::string line;
    for (int64_t i = 0; i < count; ++i) {
        if (!reader.next(text) || !decodeLine(text, line, check))
            return result;
        result.lines.push_back(line);
    }
    for (size_t i = 0; i < counterCount; ++i) {
        int64_t value = 0;
        if (!reader.next(text) || !parseNumber(text, value))
            return result;
        if (!isWideCounter(i) && (value < INT32_MIN || value > INT32_MAX))
            return result;
        result.counters[i] = value;
        addCounter(check, value);
    }
    int64_t stored = 0;
    if (!reader.next(text) || text.size() < 7 || text.substr(0, 3) != "###" ||
        text.substr(text.size() - 3) != "###" ||
        !parseNumber(text.substr(3, text.size() - 6), stored) || stored != check ||
        !reader.onlyLineEndsLeft())
        return result;
    result.intact = countersMatchLines(result.lines, result.counters);
    return result;
}

} // namespace contents
