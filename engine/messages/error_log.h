#pragma once
#include <string>

// The error log "TWINSIFT.ERR" in the program directory: one line per failed
// step of a child program, appended. A log that cannot be written must never
// stop the work it reports on: its failure is said once on standard error
// (again only after an entry has been written since), and the work goes on.
inline constexpr const char* errorLogName = "TWINSIFT.ERR";

// "<asctime> '<message>' <program> <arguments> (see HELP SYS<code>)", the
// code in at least three digits. Control bytes in the message, program and
// arguments are written as \n, \r, \t or \xNN, so an entry is always one line.
std::string errorLogEntry(const std::string& timeText, const std::string& message,
                          const std::string& program, const std::string& arguments,
                          long returnCode);

void logError(const std::string& message, const std::string& program, const std::string& arguments,
              long returnCode);
