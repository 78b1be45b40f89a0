#include "platform/profile.h"

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/line_escape.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The profile on disk:
//   [Twinsift]
//   Key=Value
// Values are written raw whenever they read back the same that way, so the
// file stays easy to edit by hand. Only a value with a leading or trailing
// blank or tab, a line end, or a leading double quote is written in double
// quotes with C escapes; a value read back is unescaped only when it starts and
// ends with a double quote. Lines we do not understand are kept as they are.
// Read as a person writes such a file by hand: a UTF-8 byte-order mark at the
// start is skipped (and kept when the file is written), and blanks around a
// key, after the '=' and inside a section's brackets are no part of the name
// or the value. An unquoted value keeps every other byte, trailing blanks
// included; blanks after a quoted value's closing quote are dropped.

namespace {

std::mutex& profileMutex() {
    static std::mutex m;
    return m;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// FNV-1a over the lower-case bytes: keys are found in any case.
std::size_t noCaseHash(std::string_view key) {
    std::size_t hash = 14695981039346656037ull;
    for (char c : key) {
        hash = (hash ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
    }
    return hash;
}

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Takes a byte-order mark off the text; true when there was one.
bool takeByteOrderMark(std::string& text) {
    if (text.compare(0, byteOrderMark.size(), byteOrderMark) != 0) {
        return false;
    }
    text.erase(0, byteOrderMark.size());
    return true;
}

// Calls `line` for each line of the text, without its line end (LF, or CR LF).
template <class LineFunction> void forEachLine(std::string_view text, LineFunction line) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') {
            --stop;
        }
        line(text.substr(start, stop - start));
        start = end + 1;
    }
}

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The file as lines without their line ends (LF, or CR LF).
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// "[Name]" with optional blanks around it and inside the brackets; the name
// when the line is a header.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimmedBlanks(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') {
        return std::nullopt;
    }
    return trimmedBlanks(line.substr(1, line.size() - 2));
}

struct KeyLine {
    std::string_view key;
    std::string_view value; // raw, as it stands after the first '=' and its blanks
};

// A "Key=Value" line. Comment lines (';' or '#' first) and lines without '='
// are not keys.
std::optional<KeyLine> keyLine(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) {
        line.remove_prefix(1);
    }
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') {
        return std::nullopt;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && isBlank(key.back())) {
        key.remove_suffix(1);
    }
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && isBlank(value.front())) {
        value.remove_prefix(1);
    }
    return KeyLine{key, value};
}

std::string decodeValue(std::string_view raw) {
    std::string_view quoted = raw;
    while (!quoted.empty() && isBlank(quoted.back())) {
        quoted.remove_suffix(1);
    }
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        return std::string(raw);
    }
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    std::string out;
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != '\\' || i + 1 == inner.size()) {
            out += inner[i];
            continue;
        }
        const char c = inner[++i];
        switch (c) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default: // not ours: keep it as typed
            out += '\\';
            out += c;
            break;
        }
    }
    return out;
}

bool needsQuotes(const std::string& value) {
    if (value.empty()) {
        return false;
    }
    return isBlank(value.front()) || isBlank(value.back()) || value.front() == '"' ||
           value.find_first_of("\r\n") != std::string::npos;
}

std::string encodeValue(const std::string& value) {
    if (!needsQuotes(value)) {
        return value;
    }
    std::string out = "\"";
    for (char c : value) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (const char* escape = lineBreakEscape(c))
                out += escape;
            else
                out += c;
            break;
        }
    }
    out += '"';
    return out;
}

} // namespace

ProfileSnapshot::ProfileSnapshot(const std::string& file, const std::string& application) {
    {
        std::lock_guard lock(profileMutex());
        if (readRegularFile(file, text_) != FileRead::ok) {
            text_.clear();
            return;
        }
    }
    std::string_view text = text_;
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark) {
        text.remove_prefix(byteOrderMark.size());
    }
    // At most a key per line: the table never has to grow.
    const std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    std::size_t size = 16;
    while (size < 2 * lines) {
        size *= 2;
    }
    slots_.assign(size, 0);
    entries_.reserve(lines);
    const std::size_t mask = size - 1;
    bool inApplication = false;
    forEachLine(text, [&](std::string_view line) {
        if (const auto name = sectionName(line)) {
            inApplication = equalNoCase(*name, application);
            return;
        }
        if (!inApplication) {
            return;
        }
        if (const auto kl = keyLine(line)) {
            // The first of two equal keys counts, as a reader from the top finds it.
            const std::size_t end = std::size_t(kl->value.data() - text_.data()) + kl->value.size();
            if (end > UINT32_MAX) {
                return;
            }
            for (std::size_t i = noCaseHash(kl->key) & mask;; i = (i + 1) & mask) {
                uint32_t& slot = slots_[i];
                if (slot == 0) {
                    entries_.push_back(Entry{
                        uint32_t(kl->key.data() - text_.data()), uint32_t(kl->key.size()),
                        uint32_t(kl->value.data() - text_.data()), uint32_t(kl->value.size())});
                    slot = uint32_t(entries_.size());
                    return;
                }
                if (equalNoCase(keyOf(entries_[slot - 1]), kl->key)) {
                    return;
                }
            }
        }
    });
}

std::optional<std::string> ProfileSnapshot::value(std::string_view key) const {
    const Entry* found = find(key);
    if (found == nullptr) {
        return std::nullopt;
    }
    return decodeValue(std::string_view(text_).substr(found->valueAt, found->valueLength));
}

const ProfileSnapshot::Entry* ProfileSnapshot::find(std::string_view key) const {
    if (slots_.empty()) {
        return nullptr;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = noCaseHash(key) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = slots_[i];
        if (slot == 0) {
            return nullptr;
        }
        if (equalNoCase(keyOf(entries_[slot - 1]), key)) {
            return &entries_[slot - 1];
        }
    }
}

std::string_view ProfileSnapshot::keyOf(const Entry& entry) const {
    return std::string_view(text_).substr(entry.keyAt, entry.keyLength);
}

std::optional<std::string> queryProfileString(const std::string& file,
                                              const std::string& application,
                                              const std::string& key) {
    return ProfileSnapshot(file, application).value(key);
}

bool writeProfileString(const std::string& file, const std::string& application,
                        const std::string& key, const std::string& value) {
    return writeProfileStrings(file, application, {{key, value}});
}

bool writeProfileStrings(const std::string& file, const std::string& application,
                         const std::vector<std::pair<std::string, std::string>>& keyValues) {
    std::lock_guard lock(profileMutex());
    std::string text;
    const FileRead read = readRegularFile(file, text);
    if (read == FileRead::failed) {
        return false; // we must not replace what we could not read
    }
    const bool hadByteOrderMark = takeByteOrderMark(text);

    std::vector<std::string> lines = splitLines(text);
    // The application's section: its header and the line after its last key,
    // where new keys go (before the blank lines that separate sections).
    std::size_t header = std::string::npos, insertAt = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i])) {
            if (header != std::string::npos) {
                break;
            }
            if (equalNoCase(*name, application)) {
                header = i;
                insertAt = i + 1;
            }
        } else if (header != std::string::npos && !lines[i].empty()) {
            insertAt = i + 1;
        }
    }
    if (header == std::string::npos) {
        if (!lines.empty() && !lines.back().empty()) {
            lines.emplace_back();
        }
        lines.push_back("[" + application + "]");
        header = lines.size() - 1;
        insertAt = lines.size();
    }

    for (const auto& [key, value] : keyValues) {
        std::string newLine = key + "=" + encodeValue(value);
        bool replaced = false;
        for (std::size_t i = header + 1; i < lines.size() && !sectionName(lines[i]); ++i) {
            if (const auto kl = keyLine(lines[i]); kl && equalNoCase(kl->key, key)) {
                lines[i] = std::move(newLine);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            lines.insert(lines.begin() + std::ptrdiff_t(insertAt), std::move(newLine));
            ++insertAt;
        }
    }

    std::string out(hadByteOrderMark ? byteOrderMark : std::string_view());
    for (const auto& line : lines) {
        out += line;
        out += '\n';
    }
    return writeFileAtomically(file, out);
}
