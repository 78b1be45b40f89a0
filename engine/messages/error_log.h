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

// Keeps one descriptor in reserve for the log from now on: an entry that
// finds the program's descriptors used up gives it back, opens the log in
// its place and takes it again once written. Called before work whose every
// failure must reach the log, however it ends (a delete of an archive
// member). False when not even that one descriptor could be had.
bool reserveErrorLogDescriptor();
