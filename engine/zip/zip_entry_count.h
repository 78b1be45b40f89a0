#pragma once
#include <cstdint>
#include <optional>

// How many entries an archive holds, as its end-of-central-directory record
// says: the number of member lines a whole listing of it comes to. Read from
// an open descriptor with positioned reads only, so its offset stays as it is.
//
// The record is the last one in the file whose fixed part and comment fit
// before the end (bytes after the comment are allowed, as listers allow
// them). When one of its fields is saturated, the ZIP64 record that the
// locator before it names gives the count (found where the locator says, or
// right before the locator when a stub in front of the archive shifts it).
// Nothing when there is no such record, the ZIP64 record cannot be found, or
// a read fails (then `error`, when given, holds its errno; 0 otherwise).
[[nodiscard]] std::optional<uint64_t> zipEntryCount(int fd, int* error = nullptr);
