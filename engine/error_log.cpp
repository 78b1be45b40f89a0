#include "engine/error_log.h"

#include "engine/date_helpers.h"
#include "platform/program_dir.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex logMutex;

} // namespace

std::string errorLogEntry(const std::string& timeText, const std::string& message,
                          const std::string& program, const std::string& arguments,
                          long returnCode) {
    char code[32];
    std::snprintf(code, sizeof code, "%03ld", returnCode);
    return timeText + " '" + message + "' " + program + " " + arguments + " (see HELP SYS" + code +
           ")\n";
}

void logError(const std::string& message, const std::string& program, const std::string& arguments,
              long returnCode) {
    // asctime's English text of one width, whatever locale the windows have
    // set: the log stays readable alongside the old one.
    std::string entry = errorLogEntry(currentTimeText(), message, program, arguments, returnCode);
    std::string path = programDirectoryPath() + errorLogName;
    std::lock_guard lock(logMutex);
    // Opened for each entry and closed after it, so that the log is complete
    // on disk whatever happens to the program next.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        return;
    std::fwrite(entry.data(), 1, entry.size(), file);
    std::fclose(file);
}
