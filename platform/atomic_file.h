#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

// Replaces a file's whole contents so that a crash, a full disk or a failed
// write leaves either the old file or the new one, never a part of either.
//
// The new text goes to a fresh temporary file beside the target, created
// exclusively under a unique name (nothing planted under a guessable name can
// be written through), synced, then renamed over the target, and the folder is
// synced. A target that is a symbolic link is followed: the file it points to
// is replaced and the link stays. Two writers at once both succeed; the last
// rename wins.
//
// `mode` is used for a new file; an existing file keeps its permission bits.
// False (errno telling why) when the file could not be replaced; the old file
// is then untouched and no temporary file is left behind.
[[nodiscard]] bool writeFileAtomically(const std::string& path, std::string_view contents,
                                       mode_t mode = 0644);

// The same replacement written piece by piece, for a file too large to be
// made in memory first: nothing changes under the target's name until
// commit(), and a writer that is abandoned or destroyed before removes its
// temporary file. After a failure (errno telling why) every later call fails.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter() { abandon(); }
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside the file `path` finally names.
    [[nodiscard]] bool open(const std::string& path, mode_t mode = 0644);
    [[nodiscard]] bool write(std::string_view text);
    // Syncs the new file, renames it over the target and syncs the folder;
    // the writer is closed either way.
    [[nodiscard]] bool commit();
    // Removes the temporary file; the target stays as it was.
    void abandon();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};
