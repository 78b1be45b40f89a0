#pragma once
#include <string>

// Reads a whole regular file. Anything else at the path (a FIFO, a device, a
// directory) is refused without waiting on it, so a hand-made oddity in the
// program directory can never hang the program.
enum class FileRead { ok, missing, failed };
FileRead readRegularFile(const std::string& path, std::string& content);
