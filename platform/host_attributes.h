#pragma once
#include "platform/file_attributes.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

// How host file status becomes the program's attribute word and file
// dates. Shared by the directory search and the file status query so that both
// answer the same for the same file.

// Local time in the program's date format (years from 1980). Years keep their real value, also
// before 1980 (year1980 is then negative), so no date is silently changed.
FileDateTime toFileDateTime(std::time_t seconds);

// The three dates of a file; creation has month 0 where the file system keeps
// no birth time.
struct FileDates {
    FileDateTime creation;
    FileDateTime lastAccess;
    FileDateTime lastWrite;
};
FileDates hostFileDates(const struct statx& status);

// The attributes a file gets from its type, mode, owner and name: read-only
// when the owner may not write, hidden when the name begins with '.',
// archived for every regular file, system for a regular file of a system
// account (uid below 1000) that is not us. Directories never get the system
// attribute from their owner: "/" and everything under it belong to root.
uint32_t hostAttributes(const struct statx& status, std::string_view name, uid_t effectiveUser);

// The attributes Samba's user.DOSATTRIB can say: read-only, hidden, system
// and archived.
inline constexpr uint32_t dosAttributeBits =
    attr::readOnly | attr::hidden | attr::system | attr::archived;

// The DOS attributes that Samba keeps in the extended attribute
// user.DOSATTRIB, as read-only, hidden, system and archived bits; nothing when
// the value is not one we understand.
std::optional<uint32_t> parseDosAttrib(std::string_view value);

// Reads user.DOSATTRIB of a host path (not following a final link) and, when
// it parses, replaces the four DOS attributes with it. `unsupported`, when
// given, is set when the file system keeps no user extended attributes at all.
uint32_t withDosAttrib(const char* hostPath, uint32_t attributes, bool* unsupported = nullptr);

// The same for the entry `name` of an open directory: no path is walked
// again, so it answers for exactly the entry the search saw, whatever the
// length of its path.
uint32_t withDosAttribAt(int directoryFd, const char* name, uint32_t attributes,
                         bool* unsupported = nullptr);
