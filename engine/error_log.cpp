#include "engine/error_log.h"

#include "platform/program_dir.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

// asctime is always English and always the same width, whatever locale the
// windows have set, which keeps the log readable alongside the old one.
std::string nowText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[64] = {};
    if (::localtime_r(&now, &local) == nullptr || ::asctime_r(&local, text) == nullptr)
        return "?";
    std::string result(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result;
}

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
    std::string entry = errorLogEntry(nowText(), message, program, arguments, returnCode);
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
