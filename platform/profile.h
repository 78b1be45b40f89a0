#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The INI profile: a plain text file, "[Application]" then "Key=Value" lines.
// Each call opens the file, works and closes it; a write replaces the file
// atomically. Every value round-trips exactly.

// One reading of a profile: the file is read and split once, and the keys of
// one application are then found in an index (in any case, as the file
// functions find them). Reading many keys costs one pass over the file. A
// missing or unreadable file gives a snapshot without keys.
class ProfileSnapshot {
public:
    ProfileSnapshot(const std::string& file, const std::string& application);
    // Nothing when the key is missing.
    std::optional<std::string> value(std::string_view key) const;

private:
    // A key and its raw value, as places in the text; a value is decoded
    // only when it is asked for. A profile is far below 4 GiB; lines beyond
    // that are not indexed.
    struct Entry {
        uint32_t keyAt, keyLength, valueAt, valueLength;
    };
    // The entries in file order, and a flat table of their numbers + 1 (0: a
    // free slot), probed linearly, its size a power of two at least twice the
    // lines: a profile of a million lines costs three allocations, not a
    // million, and little memory to touch.
    const Entry* find(std::string_view key) const;
    std::string_view keyOf(const Entry& entry) const;

    std::string text_; // the file
    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;
};

// Nothing when the file, the application or the key is missing.
std::optional<std::string>
queryProfileString(const std::string& file, const std::string& application, const std::string& key);
// False when the file cannot be written; the old file is then left whole.
[[nodiscard]] bool writeProfileString(const std::string& file, const std::string& application,
                                      const std::string& key, const std::string& value);

// Several keys in one open-write-close, for writers that store many at once.
[[nodiscard]] bool
writeProfileStrings(const std::string& file, const std::string& application,
                    const std::vector<std::pair<std::string, std::string>>& keyValues);
