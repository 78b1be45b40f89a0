#pragma once
#include <string>

// The host path to open for a path the program holds: a drive path
// ("C:\DIR\FILE") through the drive map, anything else (the program's own
// files) as it stands. An unmapped drive path gives an empty text, which
// opens nothing.
std::string hostPathFor(const std::string& path);
