#include "listops/deletion_log.h"

#include "engine/programs/start_program.h"
#include "engine/text/double_frame.h"
#include "engine/text/text_helpers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace doubleframe;

constexpr std::size_t frameWidth = 48;

constexpr const char* logVersion = "2.50";

std::string framedLine(const std::string& text) {
    std::string line(1, vertical);
    line += ' ';
    line += text;
    if (line.size() < frameWidth + 1)
        line.append(frameWidth + 1 - line.size(), ' ');
    line += vertical;
    line += '\n';
    return line;
}

std::string rule(char left, char right) {
    std::string line(1, left);
    line.append(frameWidth, horizontal);
    line += right;
    line += '\n';
    return line;
}

// Writes all of the text; a short write is carried on, never started again
// (that would repeat a line). False when the disk refuses the rest.
bool writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

} // namespace

std::string deletionLogPath() {
    return programFilePath(deletionLogName);
}

std::string deletionLogHeader() {
    return rule(topLeft, topRight) +
           framedLine(std::string("Twinsift V") + logVersion + " Deletion Log File") +
           framedLine("Each Entry Contains The Date The File") +
           framedLine("Was Deleted, Followed By The Size And File Path") +
           rule(bottomLeft, bottomRight) + "\n";
}

std::string deletionLogEntry(const std::string& dateText, int64_t size, const std::string& path) {
    std::string sizeText = formatWithCommas(size);
    if (sizeText.size() < 13)
        sizeText.insert(0, 13 - sizeText.size(), ' ');
    return dateText + " " + sizeText + " Bytes Deleted \"" + path + "\"\n\n";
}

std::string deletionLogZipLine(const std::string& dateText, const std::string& zipProgram,
                               const std::string& argumentText, const std::string& output) {
    return dateText + " " + zipProgram + " " + argumentText + " " + output + "\n\n";
}

bool appendToDeletionLog(const std::string& text) {
    const std::string path = deletionLogPath();
    // Made here, or there before: O_EXCL tells the two apart in the same step
    // that opens the file, so the header is written exactly once. Without
    // O_NONBLOCK a FIFO of that name would hold the delete until read.
    int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0644);
    bool isNew = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        ::close(fd);
        return false;
    }
    const bool written = writeAll(fd, isNew ? deletionLogHeader() + text : text);
    if (!written) {
        // An entry is in the log whole or not at all: half of one would run
        // into the next. A log made just now goes again, so that the next
        // entry still begins with the header. Should that fail too, the
        // answer is the same: the log was not written.
        const bool undone =
            isNew ? ::unlink(path.c_str()) == 0 : ::ftruncate(fd, before.st_size) == 0;
        static_cast<void>(undone);
    }
    const bool closed = ::close(fd) == 0;
    return written && closed;
}
