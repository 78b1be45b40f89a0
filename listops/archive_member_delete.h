#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct EntryLine;

// Deleting one member of a .ZIP archive through the zip program.
//
// The archive is reached as the walk reaches a file (beneath its drive's
// root, no link, no other mount) and must be a regular file whose name ends
// in ".ZIP". For the whole delete it holds an exclusive lock (flock) on the
// archive, so that two deletes of one archive, in one program or two, take
// turns. The zip program never gets a path that could be redirected: the
// archive is listed and read through our open descriptor of it, and it
// must hold the line's member exactly once, as the scan listed it. The zip
// program writes the archive without the member into a work folder of ours
// beside it, whose listing must be the old one less exactly that member.
// Only then the new archive, with the old one's owner and permissions, takes
// the old one's name in the folder held by handle, by an exchange of the two
// names, and only while that name still holds the archive that was checked,
// unchanged since. What the exchange takes out must be that archive: a
// new version that another program saved under the name, bytes it
// appended, a link it put there, get their name back, and the new archive
// stays in the work folder, which the error log names. Until then the
// archive is untouched, so a zip that fails, is ended or runs out of room
// changes nothing; a file system that cannot exchange two names gets no
// delete.

// What a list line says of the member it names.
struct ListedMember {
    std::string archivePath;             // the archive's drive path ("C:\DIR\A.ZIP")
    std::string name;                    // the member's name as listed
    int64_t size = 0;                    // its uncompressed length
    std::optional<uint32_t> crc;         // where the line shows the CRC-32
    std::optional<std::string> dateText; // "5-Jan-1998 12:00", where the line shows a date
};

// The member a list line names: empty names where the line's path holds no "->".
ListedMember listedMember(const EntryLine& line);

struct MemberDeleteSettings {
    std::string zipProgram;   // deletes the member
    std::string unzipProgram; // lists the archive before and after
    int unzipNameColumn = 0;
    // The longest a zip program may run, printing or not: one that neither
    // ends nor falls silent must not hold the delete for good. Ten minutes
    // copy even an archive of many gigabytes. It also bounds the wait for
    // another delete of the same archive.
    std::chrono::milliseconds runLimit{std::chrono::minutes(10)};
    // Asked while the programs run and while the lock is awaited: true ends
    // the delete (Abort), and nothing changes.
    std::function<bool()> stopRequested;
    // Called after the last look at the archive's name, just before the new
    // archive takes it: where another program's change of the name is the
    // hardest to see (tests make one here).
    std::function<void()> beforePutInPlace;
};

struct MemberDeleteResult {
    bool deleted = false;
    std::string argumentText; // "-d \"archive\" \"member\"", as the logs show it
    std::string output;       // the zip program's output, trailing blanks removed
};

// Deletes the member from its archive. Every failure and refusal is written
// to the error log (a descriptor for it is kept in reserve, so that this
// holds when the program's descriptors run out); the caller beeps.
[[nodiscard]] MemberDeleteResult deleteArchiveMember(const ListedMember& member,
                                                     const MemberDeleteSettings& settings);
