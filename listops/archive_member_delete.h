#pragma once
#include <chrono>
#include <string>

// Deleting one member of a .ZIP archive through the zip program.
//
// The archive is reached as the walk reaches a file (beneath its drive's
// root, no link, no other mount) and must be a regular file whose name ends
// in ".ZIP". The zip program never gets a path that could be redirected: it
// reads the archive through our open descriptor of it and writes the archive
// without the member into a work folder of ours beside it. Only when its
// output is clean, the new archive is put in the old one's place in one
// rename, in the folder held by handle, and only while that name still
// holds the archive that was checked. Until then the archive is untouched,
// so a zip that fails, is ended or runs out of room changes nothing.

struct MemberDeleteSettings {
    std::string zipProgram;   // deletes the member
    std::string unzipProgram; // lists the new archive, to confirm the delete
    int unzipNameColumn = 0;
    // The longest a zip program may run, printing or not: one that neither
    // ends nor falls silent must not hold the delete, and with it the window,
    // for good. Ten minutes copy even an archive of many gigabytes.
    std::chrono::milliseconds runLimit{std::chrono::minutes(10)};
};

struct MemberDeleteResult {
    bool deleted = false;
    std::string argumentText; // "-d \"archive\" \"member\"", as the logs show it
    std::string output;       // the zip program's output, trailing blanks removed
};

// Deletes `member` from the archive at the drive path `archivePath`. Every
// failure and refusal is written to the error log; the caller beeps. When
// the new archive cannot be listed the member counts as deleted (the error
// log says the delete was not confirmed).
[[nodiscard]] MemberDeleteResult deleteArchiveMember(const std::string& archivePath,
                                                     const std::string& member,
                                                     const MemberDeleteSettings& settings);
