#pragma once
#include <string>

// Reads a whole regular file. Anything else at the path (a FIFO, a device, a
// directory) is refused without waiting on it, so a hand-made oddity in the
// program directory can never hang the program. On a failure `error`, when
// given, holds the errno of the step that failed, or 0 when the path names
// something other than a regular file.
enum class FileRead { ok, missing, failed };
FileRead readRegularFile(const std::string& path, std::string& content, int* error = nullptr);
