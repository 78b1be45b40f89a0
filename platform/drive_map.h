#pragma once
#include <optional>
#include <string>
#include <vector>

// Drive letters C: to Z: name host directories. The map is read from the text
// file Drives.Map in the program directory ("C: /", "D: /home/ann/Pictures",
// '#' starts a comment line); without the file C: is "/" and D: onward are the
// other mounted local disk file systems, in mount order.
struct DriveMapping {
    char letter = 0; // 'A' to 'Z'
    std::string
        hostRoot; // absolute host directory without a trailing '/' ("/" itself for the root)
};

class DriveMap {
public:
    // Reads <programDir>/Drives.Map, or builds the defaults when it is missing.
    void load(const std::string& programDir);
    void loadDefaults();
    // Parses the text of a map file; bad lines are skipped.
    void loadText(const std::string& text);
    void set(std::vector<DriveMapping> mappings);

    const std::vector<DriveMapping>& mappings() const { return mappings_; }
    std::optional<std::string> hostRoot(char letter) const;
    bool hasDrive(char letter) const { return hostRoot(letter).has_value(); }
    // The drive probe's volume query: the drive is mapped and its root is a
    // directory we can read. Never blocks on a user's answer.
    bool driveAnswers(char letter) const;

    // "C:\home\ann\a.txt" -> "/home/ann/a.txt"; nothing for an unmapped drive,
    // a text that is not a drive path, or one that climbs above the root.
    [[nodiscard]] std::optional<std::string> toHostPath(const std::string& drivePath) const;
    // "/home/ann/a.txt" -> "C:\home\ann\a.txt" by the mapping with the longest
    // root that holds the path; nothing when no drive holds it or a name holds a backslash.
    [[nodiscard]] std::optional<std::string> toDrivePath(const std::string& hostPath) const;

private:
    std::vector<DriveMapping> mappings_;
};

// The default drives from the text of /proc/self/mountinfo: C: is "/", then
// the mounted local disk file systems in mount order, up to Z:.
std::vector<DriveMapping> defaultMappingsFromMountInfo(const std::string& mountInfo);

// The one map of the process.
DriveMap& driveMap();
