#include "engine/messages/error_log.h"

#include "engine/text/date_helpers.h"
#include "platform/line_escape.h"
#include "platform/program_dir.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex logMutex;
// Whether the last failure has been said; a log that cannot be written would
// otherwise repeat the same line for every failed step. Guarded by logMutex.
bool failureReported = false;
// The descriptor kept for the log (reserveErrorLogDescriptor), -1 while none
// is, and whether one is wanted. Guarded by logMutex.
int reservedDescriptor = -1;
bool reserveWanted = false;

void takeReserve() {
    if (reserveWanted && reservedDescriptor < 0)
        reservedDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// The log opened for appending; when the descriptors have run out, once more
// with the one in reserve given back for it.
std::FILE* openLog(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr && (errno == EMFILE || errno == ENFILE) && reservedDescriptor >= 0) {
        ::close(reservedDescriptor);
        reservedDescriptor = -1;
        file = std::fopen(path.c_str(), "ab");
    }
    return file;
}

void reportLogFailure(const std::string& path, int error) {
    if (failureReported)
        return;
    failureReported = true;
    std::fprintf(stderr, "twinsift: cannot write the error log %s: %s\n", path.c_str(),
                 std::strerror(error));
}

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
        if (const char* escape = lineBreakEscape(c)) {
            out += escape;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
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
    std::FILE* file = openLog(path);
    if (file == nullptr) {
        const int error = errno;
        takeReserve();
        reportLogFailure(path, error);
        return;
    }
    const bool written = std::fwrite(entry.data(), 1, entry.size(), file) == entry.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    takeReserve();
    if (!written || !closed) {
        reportLogFailure(path, !written ? writeError : errno);
        return;
    }
    failureReported = false;
}

bool reserveErrorLogDescriptor() {
    std::lock_guard lock(logMutex);
    reserveWanted = true;
    takeReserve();
    return reservedDescriptor >= 0;
}
