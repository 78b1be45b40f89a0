#include "engine/zip/zip_listing.h"

#include "platform/ascii.h"

#include <cstdlib>
#include <limits>

PipeLineReader::PipeLineReader(std::size_t length, LineSink sink)
    : limit_(length > 1 ? length - 1 : 1), sink_(std::move(sink)) {}

void PipeLineReader::feed(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\r')
            continue;
        line_ += c;
        if (c == '\n' || line_.size() >= limit_) {
            sink_(line_);
            line_.clear();
        }
    }
}

void PipeLineReader::endOfData() {
    if (!line_.empty()) {
        sink_(line_);
        line_.clear();
    }
}

namespace {

// The fields are read the way "%ld %s %ld %s %s %s %s" reads them: blanks
// before a field are skipped, a number is an optional sign and digits and may
// stop in the middle of a word (the rest then starts the next field).
class FieldScanner {
public:
    explicit FieldScanner(std::string_view text) : text_(text) {}

    std::optional<int64_t> number() {
        skipBlanks();
        std::size_t start = at_;
        bool negative = false;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            negative = text_[at_] == '-';
            ++at_;
        }
        std::size_t digits = at_;
        int64_t value = 0;
        constexpr int64_t top = std::numeric_limits<int64_t>::max();
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            int digit = text_[at_] - '0';
            value = value > (top - digit) / 10 ? top : value * 10 + digit;
            ++at_;
        }
        if (at_ == digits) {
            at_ = start;
            return std::nullopt;
        }
        return negative ? -value : value;
    }

    std::optional<std::string_view> word() {
        skipBlanks();
        std::size_t start = at_;
        while (at_ < text_.size() && !isBlank(text_[at_]))
            ++at_;
        if (at_ == start)
            return std::nullopt;
        return text_.substr(start, at_ - start);
    }

    std::size_t position() const { return at_; }

private:
    static bool isBlank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_]))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// "%lx": hexadecimal digits after an optional 0x; 0 when there are none.
uint32_t hexValue(std::string_view text) {
    std::size_t at = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        at = 2;
    uint64_t value = 0;
    for (; at < text.size(); ++at) {
        char c = text[at];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            break;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return static_cast<uint32_t>(value);
}

} // namespace

std::optional<UnzipMember> parseUnzipLine(std::string_view line, int nameColumn) {
    FieldScanner fields(line);
    UnzipMember member;
    auto length = fields.number();
    auto method = length ? fields.word() : std::nullopt;
    auto compressed = method ? fields.number() : std::nullopt;
    auto ratio = compressed ? fields.word() : std::nullopt;
    auto date = ratio ? fields.word() : std::nullopt;
    auto time = date ? fields.word() : std::nullopt;
    auto crc = time ? fields.word() : std::nullopt;
    if (!crc)
        return std::nullopt;
    member.length = *length;
    member.dateText = std::string(*date);
    member.timeText = std::string(*time);
    member.crc = hexValue(*crc);

    // Info-ZIP writes a blank and a one-character mark after the CRC, then
    // the name. Counting from the CRC rather than from a fixed column keeps
    // the name whole when a size wider than its column (100,000,000 bytes
    // and more) pushes the line to the right, and keeps a name's own leading
    // blanks. PKUNZIP puts an attribute field there, so its name stays at its
    // fixed column.
    std::size_t start = nameColumn == pkunzipNameColumn ? static_cast<std::size_t>(nameColumn)
                                                        : fields.position() + 2;
    std::string_view name = start < line.size() ? line.substr(start) : std::string_view();
    if (!name.empty() && name.back() == '\n')
        name.remove_suffix(1);
    member.name = std::string(name);
    return member;
}

UnzipListingParser::UnzipListingParser(int nameColumn, MemberSink sink)
    : nameColumn_(nameColumn), sink_(std::move(sink)),
      lines_(lineLength, [this](const std::string& text) { line(text); }) {}

void UnzipListingParser::line(const std::string& text) {
    if (auto member = parseUnzipLine(text, nameColumn_))
        sink_(*member);
}

void parseUnzipListing(std::string_view listing, int nameColumn,
                       const UnzipListingParser::MemberSink& sink) {
    UnzipListingParser parser(nameColumn, sink);
    parser.feed(listing);
    parser.endOfData();
}
