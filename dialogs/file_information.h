#pragma once
#include "uicl/color.h"

#include <array>
#include <optional>
#include <string>

// The eight lines of the Information window for one list entry, with the
// colour each line takes (none: the default colour).
struct InfoLine {
    std::string text;
    std::optional<IColor> foreground;
};

struct FileInformation {
    enum Line { path, type, created, accessed, written, usedBy, reference1, reference2 };
    std::array<InfoLine, 8> lines;
};

// The entry's path up to its first "->": an archive member is described by
// its archive.
std::string describedPath(const std::string& entryPath);

// The file's status lines (2 to 5) and the CONFIG.SYS analysis (6 to 8) of
// the boot drive C:. A file that cannot be opened gives "No Information
// Available On File" and nothing after it; without a boot drive or a
// Config.Sys in its root (found without regard to case) lines 6 to 8 stay
// empty.
FileInformation describeFile(const std::string& entryPath);

// The CONFIG.SYS analysis of a path, from the text of the file: which
// search-path statements name its directory (line 6) and the first two other
// lines that name the file itself (lines 7 and 8). configName is the name
// shown, such as C:\Config.Sys.
void analyseConfigSys(const std::string& path, const std::string& configName,
                      const std::string& configText, FileInformation& info);

// The host path of the boot drive's Config.Sys, when there is one.
std::optional<std::string> bootConfigSys();
