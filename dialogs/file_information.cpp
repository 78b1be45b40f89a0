#include "dialogs/file_information.h"

#include "engine/files/file_type.h"
#include "engine/files/host_path.h"
#include "engine/text/date_helpers.h"
#include "engine/text/text_helpers.h"
#include "platform/drive_map.h"
#include "platform/file_status.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char bootDrive = 'C';
// The room of the used-by list and of a reference text.
constexpr size_t usedByRoom = 127;
constexpr size_t referenceRoom = 1023;
// CONFIG.SYS is read in pieces of at most this many characters, each a line.
constexpr size_t configPiece = 511;

std::string upperCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool equalNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

std::string attributeLetters(uint32_t attributes) {
    std::string letters = "----";
    if (attributes & attr::readOnly) {
        letters[0] = 'R';
    }
    if (attributes & attr::archived) {
        letters[1] = 'A';
    }
    if (attributes & attr::system) {
        letters[2] = 'S';
    }
    if (attributes & attr::hidden) {
        letters[3] = 'H';
    }
    return letters;
}

// The lines as fgets with a buffer of 512 reads them: up to the line end
// (kept) or 511 characters; at the end one more, empty read.
std::vector<std::string> configReads(const std::string& text) {
    std::vector<std::string> reads;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        size_t length = (end == std::string::npos ? text.size() : end + 1) - pos;
        if (length > configPiece) {
            length = configPiece;
        }
        reads.push_back(text.substr(pos, length));
        pos += length;
    }
    reads.emplace_back();
    return reads;
}

void addWord(std::string& usedBy, const char* word) {
    const std::string piece = usedBy.empty() ? std::string(word) : std::string(", ") + word;
    // A word that does not fit the list's room is left out.
    if (usedBy.size() + piece.size() <= usedByRoom) {
        usedBy += piece;
    }
}

} // namespace

std::string describedPath(const std::string& entryPath) {
    const size_t arrow = entryPath.find("->");
    return arrow == std::string::npos ? entryPath : entryPath.substr(0, arrow);
}

void analyseConfigSys(const std::string& path, const std::string& configName,
                      const std::string& configText, FileInformation& info) {
    std::string directory = upperCase(splitPath(path).directory);
    if (directory.size() >= 2 && directory.back() == '\\') {
        directory.pop_back();
    }
    const std::string fullPath = upperCase(path);

    std::string usedBy;
    std::string references[2];
    int lineNumber = 0;
    for (const std::string& read : configReads(configText)) {
        const std::string line = normalizeConfigLine(upperCase(read));
        ++lineNumber;
        if (line.find(directory) == std::string::npos) {
            continue;
        }
        if (line.compare(0, 7, "LIBPATH") == 0) {
            addWord(usedBy, "LIBPATH ");
        } else if (line.compare(0, 8, "SET DPAT") == 0) {
            addWord(usedBy, "DPATH ");
        } else if (line.compare(0, 4, "PATH") == 0 || line.compare(0, 8, "SET PATH") == 0) {
            addWord(usedBy, "PATH ");
        } else if (line.compare(0, 8, "SET HELP") == 0) {
            addWord(usedBy, "HELP ");
        } else if (line.find(fullPath) != std::string::npos) {
            std::string cleaned = line;
            trimRight(cleaned);
            for (std::string& reference : references) {
                if (reference.empty()) {
                    reference = configName + " (" + std::to_string(lineNumber) + ") " + cleaned;
                    reference.resize(std::min(reference.size(), referenceRoom));
                    break;
                }
            }
        }
    }

    auto& lines = info.lines;
    if (!usedBy.empty()) {
        lines[FileInformation::usedBy] = {"Used by: " + usedBy, IColor::red};
    } else {
        lines[FileInformation::usedBy] = {"Not used by PATH, DPATH, LIBPATH, HELP", std::nullopt};
    }
    const bool referenced = !references[0].empty() || !references[1].empty();
    const IColor colour = referenced ? IColor::red : IColor::darkBlue;
    if (!referenced) {
        references[0] = "Not Referenced In " + configName;
    }
    lines[FileInformation::reference1] = {references[0], colour};
    lines[FileInformation::reference2] = {references[1], colour};
}

std::optional<std::string> bootConfigSys() {
    const std::optional<std::string> root = driveMap().hostRoot(bootDrive);
    if (!root) {
        return std::nullopt;
    }
    DIR* dir = ::opendir(root->c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(dir)) {
        if (!equalNoCase(entry->d_name, "config.sys")) {
            continue;
        }
        // Only a regular file: a FIFO of that name would hang the reading.
        const std::string candidate = (*root == "/" ? std::string() : *root) + "/" + entry->d_name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            found = candidate;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

FileInformation describeFile(const std::string& entryPath) {
    FileInformation info;
    auto& lines = info.lines;
    const std::string path = describedPath(entryPath);
    lines[FileInformation::path] = {path, IColor::black};

    const std::string host = hostPathFor(path);
    // O_NONBLOCK: a FIFO must not hang the window.
    const int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        lines[FileInformation::type] = {"No Information Available On File", std::nullopt};
        return info;
    }
    const FileStatus status = queryFileStatus(host).value_or(FileStatus{});
    if (::close(fd) != 0) {
        lines[FileInformation::type] = {"No Information Available On File", std::nullopt};
        return info;
    }

    const bool binary = fileTypeLetter(path) == 'B';
    lines[FileInformation::type] = {std::string(binary ? "Binary" : "ASCII") + " File, Size: " +
                                        formatWithCommas(static_cast<int64_t>(status.size)) + " [" +
                                        attributeLetters(status.attributes) + "]",
                                    binary ? std::optional<IColor>(IColor::red) : std::nullopt};
    lines[FileInformation::created].text = status.creation.month >= 1
                                               ? "File Created: " + formatFileDate(status.creation)
                                               : "File Creation Time/Date Only on HPFS";
    lines[FileInformation::accessed].text =
        status.lastAccess.month >= 1 ? "Last Access:  " + formatFileDate(status.lastAccess)
                                     : "File Last Access Time/Date Only on HPFS";
    lines[FileInformation::written].text = "Last Writen:  " + formatFileDate(status.lastWrite);

    const std::optional<std::string> config = bootConfigSys();
    if (!config) {
        return info;
    }
    std::string text;
    if (readRegularFile(*config, text) != FileRead::ok) {
        return info; // also a FIFO or device in its place, which is never waited on
    }
    analyseConfigSys(path, std::string(1, bootDrive) + ":\\Config.Sys", text, info);
    return info;
}
