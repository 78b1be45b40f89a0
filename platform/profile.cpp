#include "platform/profile.h"

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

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

namespace {

std::mutex& profileMutex() {
    static std::mutex m;
    return m;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The file as lines without their line ends (LF, or CR LF).
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') {
            --stop;
        }
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

// "[Name]" with optional blanks around; the name when the line is a header.
std::optional<std::string_view> sectionName(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && isBlank(line.back())) {
        line.remove_suffix(1);
    }
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') {
        return std::nullopt;
    }
    return line.substr(1, line.size() - 2);
}

struct KeyLine {
    std::string_view key;
    std::string_view value; // raw, as it stands after the first '='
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
    return KeyLine{key, line.substr(eq + 1)};
}

std::string decodeValue(std::string_view raw) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') {
        return std::string(raw);
    }
    const std::string_view inner = raw.substr(1, raw.size() - 2);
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
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
            break;
        }
    }
    out += '"';
    return out;
}

} // namespace

std::optional<std::string> queryProfileString(const std::string& file,
                                              const std::string& application,
                                              const std::string& key) {
    std::lock_guard lock(profileMutex());
    std::string text;
    if (readRegularFile(file, text) != FileRead::ok) {
        return std::nullopt;
    }
    bool inApplication = false;
    for (const auto& line : splitLines(text)) {
        if (const auto name = sectionName(line)) {
            inApplication = equalNoCase(*name, application);
            continue;
        }
        if (!inApplication) {
            continue;
        }
        if (const auto kl = keyLine(line); kl && equalNoCase(kl->key, key)) {
            return decodeValue(kl->value);
        }
    }
    return std::nullopt;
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

    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += '\n';
    }
    return writeFileAtomically(file, out);
}
