#include "engine/error_log.h"

#include "engine/date_helpers.h"
#include "platform/program_dir.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex logMutex;

// Names in an entry come from outside (an archive's name, a member's name, a
// program path from the settings): a line end among them would end the entry
// and start a forged one. Control bytes are written as C escapes instead;
// every other byte, a backslash included, stays as it is, so drive paths
// read as they always did.
std::string escapedText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
            break;
        }
        }
    }
    return out;
}

} // namespace

std::string errorLogEntry(const std::string& timeText, const std::string& message,
                          const std::string& program, const std::string& arguments,
                          long returnCode) {
    char code[32];
    std::snprintf(code, sizeof code, "%03ld", returnCode);
    return timeText + " '" + escapedText(message) + "' " + escapedText(program) + " " +
           escapedText(arguments) + " (see HELP SYS" + code + ")\n";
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
