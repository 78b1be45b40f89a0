#pragma once
#include <cstdint>
#include <string>

// The deletion log "DELETED.LOG" in the program directory: a framed header
// when the file is new, then one entry per deleted file or archive member.
// The frame is drawn with the double-line box characters of code page 437,
// as the log has always been written, so that old and new logs read alike.
inline constexpr const char* deletionLogName = "DELETED.LOG";

// The log's host path: the file of that name in any spelling ("Deleted.Log"
// names the same log), else the name above.
std::string deletionLogPath();

// The five header lines and the empty line after them.
std::string deletionLogHeader();

// "<date> <size, 13 columns> Bytes Deleted \"<path>\"", a line end and an
// empty line; for an archive member with zip output a second line
// "<date> <zip program> <arguments> <output>" follows, ended the same way.
std::string deletionLogEntry(const std::string& dateText, int64_t size, const std::string& path);
std::string deletionLogZipLine(const std::string& dateText, const std::string& zipProgram,
                               const std::string& argumentText, const std::string& output);

// Appends the text to the log, with the header first when the file did not
// exist. The file is only ever appended to, so that two entries never mix;
// a write the disk cuts short is cut back off, so an entry is there whole or
// not at all. Returns false when the log is no regular file or cannot be
// written.
[[nodiscard]] bool appendToDeletionLog(const std::string& text);
