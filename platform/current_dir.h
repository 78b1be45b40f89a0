#pragma once
#include <optional>
#include <string>

// The current drive and directory of the layer: its own state, never the
// process's working directory.

// Drive number 1 = A:, 3 = C:; false when the drive is not mapped or its root
// cannot be read.
[[nodiscard]] bool setDefaultDisk(int driveNumber);
int defaultDisk();
// A path on the current drive: "\" the root, "\DIR\SUB" absolute, "SUB" or ".."
// relative. False when it is not a readable directory.
[[nodiscard]] bool setCurrentDir(const std::string& path);
// The current directory as the system reports it: "C:\" at the root, "C:\DIR\SUB" below.
std::string currentDirectory();

// The host path of the current directory; empty when the current drive is not mapped.
std::string currentHostDirectory();
// The host path that a drive path names: "D:\X\Y", "\X" on the current drive,
// or "X\Y" and ".." from the current directory. Nothing for an unmapped drive
// or a path that climbs above its root. The file system is not consulted.
[[nodiscard]] std::optional<std::string> resolveDrivePath(const std::string& path);
// Back to the state at start: drive C:, every drive at its root.
void resetCurrentDirectories();
