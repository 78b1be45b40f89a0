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
