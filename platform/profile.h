#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The INI profile: a plain text file, "[Application]" then "Key=Value" lines.
// Each call opens the file, works and closes it; a write replaces the file
// atomically. Every value round-trips exactly.

// Nothing when the file, the application or the key is missing.
std::optional<std::string>
queryProfileString(const std::string& file, const std::string& application, const std::string& key);
// False when the file cannot be written; the old file is then left whole.
bool writeProfileString(const std::string& file, const std::string& application,
                        const std::string& key, const std::string& value);

// Several keys in one open-write-close, for writers that store many at once.
bool writeProfileStrings(const std::string& file, const std::string& application,
                         const std::vector<std::pair<std::string, std::string>>& keyValues);
