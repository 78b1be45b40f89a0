#pragma once
#include <string>

// 'A' when every byte of the file is a text byte (TAB, LF, FF, CR, ^Z, 32 to
// 127), else 'B'; a file that cannot be opened is 'B', an empty one 'A'.
// The path is a drive path or a host path.
char fileTypeLetter(const std::string& path);
