#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Drive letters C: to Z: name host directories. The map is read from the text
// file Drives.Map in the program directory ("C: /", "D: /home/ann/Pictures",
// '#' starts a comment line); without the file C: is "/" and D: onward are the
// other mounted local disk file systems, in mount order. A map file that is
// there but cannot be read maps no drive at all: guessing the disks instead
// would let a scan of C: walk the whole root file system, files the user
// never mapped.
struct DriveMapping {
    char letter = 0; // 'A' to 'Z'
    std::string
        hostRoot; // absolute host directory without a trailing '/' ("/" itself for the root)
};

// What reading the map found that the user is to be told: the file as a
// whole could not be read (no drive is mapped then), a line maps no drive (the
// other lines still map theirs), or a line maps a drive whose folder cannot
// be opened now (the drive stays mapped: a disk mounted there later is found).
struct DriveMapNote {
    enum class Kind { mapNotRead, lineNotUsed, folderNotOpened };
    Kind kind = Kind::lineNotUsed;
    int line = 0;       // from 1; 0 for the file as a whole
    std::string text;   // the line as written, without the blanks around it (shortened when long)
    std::string reason; // "No Blank After The Colon"
    int error = 0;      // the errno of the step that failed; 0 where no system call failed
};

class DriveMap {
public:
    // Reads <programDir>/Drives.Map, or builds the defaults when there is no
    // such name (a link to nothing is there, and cannot be read).
    void load(const std::string& programDir);
    void loadDefaults();
    // Parses the text of a map file: the first good line of a letter maps
    // it; every other line but blanks and comments is noted, and so is a
    // drive whose folder cannot be opened.
    void loadText(const std::string& text);
    void set(std::vector<DriveMapping> mappings);

    // The notes of the last load, in line order, at most maxNotes of them;
    // notesLeftOut() more were found beyond those. A set() has none.
    static constexpr std::size_t maxNotes = 24;
    const std::vector<DriveMapNote>& notes() const { return notes_; }
    std::size_t notesLeftOut() const { return notesLeftOut_; }
    // The map file that load read, or tried to; empty after the other loads.
    const std::string& mapFile() const { return mapFile_; }
    bool mapNotRead() const {
        return !notes_.empty() && notes_.front().kind == DriveMapNote::Kind::mapNotRead;
    }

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
    void note(DriveMapNote note);

    std::vector<DriveMapping> mappings_;
    std::vector<DriveMapNote> notes_;
    std::size_t notesLeftOut_ = 0;
    std::string mapFile_;
};

// The default drives from the text of /proc/self/mountinfo: C: is "/", then
// the mounted local disk file systems in mount order, up to Z:.
std::vector<DriveMapping> defaultMappingsFromMountInfo(const std::string& mountInfo);

// Why a drive's folder could not be opened, from the errno of the open:
// "Folder Not Found", "Not A Folder", "Access Denied" or "Folder Can Not Be Opened".
const char* driveFolderFault(int error);

// The one map of the process.
DriveMap& driveMap();
