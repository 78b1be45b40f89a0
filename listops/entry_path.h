#pragma once
#include "platform/window_ports.h"

#include <cstdint>
#include <string>
#include <string_view>

// The path of an entry line: from the drive letter before the first ":\"
// found from the line's 20th character on (the date and size columns lie
// before it) to the end of the line. Empty for an empty line and for a comment
// or group line (first character '/'), and also when no ":\" follows. The size
// is the line's size field (entryLineSize), set whenever the line is not
// empty or a comment, even without a path; `size` may be null.
std::string entryPathOfLine(std::string_view line, int64_t* size = nullptr);

// The same for the selected line of a list; line 0 and no selection give the
// empty path and leave the size alone. Each call returns its own copy, so any
// thread may call it.
std::string selectedEntryPath(ListBoxPort& list, int64_t* size = nullptr);
