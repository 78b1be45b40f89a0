#pragma once
#include <string>

// The current drive and directory of the layer: its own state, never the
// process's working directory.

// Drive number 1 = A:, 3 = C:; false when the drive is not mapped or its root
// cannot be read.
bool setDefaultDisk(int driveNumber);
int defaultDisk();
// A path on the current drive: "\" the root, "\DIR\SUB" absolute, "SUB" or ".."
// relative. False when it is not a readable directory.
bool setCurrentDir(const std::string& path);
// The current directory as the system reports it: "C:\" at the root, "C:\DIR\SUB" below.
std::string currentDirectory();
