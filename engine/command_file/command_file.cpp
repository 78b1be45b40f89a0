#include "engine/command_file/command_file.h"

#include "engine/list/entry_line.h"
#include "engine/list/list_lines.h"
#include "engine/messages/error_beep.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "engine/text/date_helpers.h"
#include "engine/text/double_frame.h"
#include "engine/text/text_helpers.h"
#include "platform/atomic_file.h"
#include "platform/drive_map.h"
#include "platform/threads.h"

#include <cctype>
#include <cerrno>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* programVersion = "2.50";

constexpr size_t boxWidth = 44;

void toSlashes(std::string& text) {
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
}

// A command file is run by the host, so it names the host's paths: %L is the
// folder the drive letter stands for, without its last '/', so that %L%P is
// the folder's own path (the root "/" gives nothing). A drive that the map
// does not know keeps its letter and colon: its lines name nothing here, and
// a command on them fails instead of reaching some other file.
std::string hostRootText(std::string_view drive) {
    char letter = drive.empty() ? 0 : drive[0];
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    const std::optional<std::string> root = driveMap().hostRoot(letter);
    if (!root) {
        return std::string(drive);
    }
    std::string text = *root;
    while (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::string boxLine(std::string_view columns) {
    std::string text(columns.substr(0, boxWidth));
    text.resize(boxWidth, ' ');
    return std::string("** ") + doubleframe::vertical + text + doubleframe::vertical + "\n";
}

} // namespace

bool parseEntryLine(std::string_view line, EntryParts& parts) {
    parts = EntryParts{};
    const EntryLine entry = readEntryLine(line);
    if (!entry.hasFields()) {
        return false;
    }
    parts.date = entry.date;
    parts.time = entry.time;
    for (char c : entry.sizeText) {
        if (c >= '0' && c <= '9') {
            parts.sizeDigits += c;
        }
    }
    parts.crc = entry.crc;

    if (entry.path.empty()) {
        return true;
    }
    std::string path(entry.archive);
    parts.drive = hostRootText(std::string_view(path).substr(0, 2));
    if (entry.isMember()) {
        std::string member(entry.member);
        for (char& c : member) {
            if (c == '/') {
                c = '\\';
            }
        }
        PathParts m = splitPath(member);
        parts.memberDirectory = std::move(m.directory);
        toSlashes(parts.memberDirectory);
        parts.memberName = std::move(m.name);
        parts.memberExtension = std::move(m.extension);
    }
    PathParts p = splitPath(path);
    parts.directory = p.directory.size() > 2 ? p.directory.substr(2) : std::string();
    toSlashes(parts.directory);
    parts.name = std::move(p.name);
    parts.extension = std::move(p.extension);
    return true;
}

bool expandTemplate(std::string_view lineTemplate, const EntryParts& parts, std::string& out,
                    size_t longest) {
    const size_t start = out.size();
    // Looked at before each piece goes in, so the text never grows past the
    // bound however many codes the template holds.
    auto room = [&](size_t more) { return out.size() - start + more <= longest; };
    for (size_t i = 0; i < lineTemplate.size(); ++i) {
        const char c = lineTemplate[i];
        if (c != '%') {
            if (!room(1)) {
                out.resize(start);
                return false;
            }
            out += c;
            continue;
        }
        if (i + 1 == lineTemplate.size()) {
            break; // a '%' that ends the template is dropped
        }
        char code = lineTemplate[i + 1];
        if (code >= 'a' && code <= 'z') {
            code = static_cast<char>(code - 'a' + 'A');
        }
        const std::string* text = nullptr;
        std::string_view piece;
        switch (code) {
        case 'D': {
            // Right-aligned in 11 columns and cut to 11: " 5-Jan-1998".
            const std::string_view date = std::string_view(parts.date).substr(0, 11);
            if (!room(11)) {
                out.resize(start);
                return false;
            }
            out.append(11 - date.size(), ' ');
            out += date;
            ++i;
            continue;
        }
        case '_':
            piece = "\n";
            break;
        case '%':
            piece = "%";
            break;
        // clang-format off
        case 'T': text = &parts.time;            break;
        case 'S': text = &parts.sizeDigits;      break;
        case 'C': text = &parts.crc;             break;
        case 'L': text = &parts.drive;           break;
        case 'P': text = &parts.directory;       break;
        case 'F': text = &parts.name;            break;
        case 'E': text = &parts.extension;       break;
        case 'X': text = &parts.memberDirectory; break;
        case 'Y': text = &parts.memberName;      break;
        case 'Z': text = &parts.memberExtension; break;
        // clang-format on
        default:
            // Not a code: the '%' goes, the character is copied next round.
            continue;
        }
        if (text != nullptr) {
            piece = *text;
        }
        if (!room(piece.size())) {
            out.resize(start);
            return false;
        }
        out += piece;
        ++i;
    }
    return true;
}

std::string commandFileHeader(std::string_view timeText) {
    std::string header = "/*\n";
    header += std::string("** ") + doubleframe::topLeft +
              std::string(boxWidth, doubleframe::horizontal) + doubleframe::topRight + "\n";
    header += boxLine(std::string(" REXX Script Created By Twinsift V") + programVersion);
    header += boxLine(std::string(" Date:  ") + std::string(timeText));
    header += std::string("** ") + doubleframe::bottomLeft +
              std::string(boxWidth, doubleframe::horizontal) + doubleframe::bottomRight + "\n";
    header += "*/\n";
    return header;
}

void appendCommentLine(std::string_view style, std::string_view line, std::string& out) {
    if (style == "/* Group */") {
        out += '\n';
        out += line;
        out += '\n';
    } else if (style == "REM /* Group */") {
        out += "\nREM ";
        out += line;
        out += '\n';
    } else if (style == "<Blank Line>") {
        out += '\n';
    }
}

namespace {

// What one list line adds to the body. An entry whose line would pass
// longestEntryText adds nothing: a command cut short could name another
// file than its entry's.
void appendListLine(std::string_view line, std::string_view lineTemplate, bool taggedOnly,
                    std::string_view style, EntryParts& parts, std::string& out) {
    if (line.size() < 10) {
        return;
    }
    if (line[0] == entrymark::comment) {
        appendCommentLine(style, line, out);
        return;
    }
    if (taggedOnly && line[0] != entrymark::tagged) {
        return;
    }
    if (!parseEntryLine(line, parts)) {
        return;
    }
    if (expandTemplate(lineTemplate, parts, out, longestEntryText)) {
        out += '\n';
    }
}

// The file as opened at the writer's step 4, written piece by piece.
// Overwriting writes a new file beside the old one and renames it into place
// at the end, so the old file stays whole until the new one is; appending
// writes at the end and cuts a failed write off again, so the old content
// stays as it was.
class CommandFileTarget {
public:
    enum class Mode { replace, append };

    CommandFileTarget(std::string name, Mode mode) : name_(std::move(name)), mode_(mode) {}
    ~CommandFileTarget() {
        if (fd_ >= 0) {
            cutBack();
            ::close(fd_);
        }
    }
    CommandFileTarget(const CommandFileTarget&) = delete;
    CommandFileTarget& operator=(const CommandFileTarget&) = delete;

    // Whether the file can be written, decided before anything is written.
    bool open() {
        if (name_.empty()) {
            return false;
        }
        if (mode_ == Mode::append) {
            fd_ = ::open(name_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            struct stat st {};
            if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
                return false;
            }
            oldSize_ = st.st_size;
            return true;
        }
        // An existing file must take writing (a directory, a read-only file
        // do not) and be a regular file: the new file is renamed over it, and
        // a device or a pipe must not be replaced by one.
        const int fd = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            struct stat st {};
            const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
            ::close(fd);
            if (!regular) {
                return false;
            }
        } else if (errno != ENOENT) {
            return false; // ENXIO: a pipe without a reader
        }
        return replacement_.open(name_, 0644);
    }

    // Adds text at the end; false when it did not all reach the file, which
    // then takes no more.
    bool write(std::string_view text) {
        if (failed_) {
            return false;
        }
        if (mode_ == Mode::replace) {
            failed_ = !replacement_.write(text);
            return !failed_;
        }
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                failed_ = true;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Puts the whole file in place; false when it is not all on disk, and
    // the old file is then as it was.
    bool finish() {
        if (failed_) {
            return false;
        }
        if (mode_ == Mode::replace) {
            failed_ = !replacement_.commit();
            return !failed_;
        }
        if (::fsync(fd_) != 0 && errno != EINVAL) {
            failed_ = true;
            return false;
        }
        ::close(fd_);
        fd_ = -1;
        return true;
    }

private:
    // An append that did not finish takes back what it added.
    void cutBack() { [[maybe_unused]] int ignored = ::ftruncate(fd_, oldSize_); }

    std::string name_;
    Mode mode_;
    AtomicFileWriter replacement_;
    int fd_ = -1;
    off_t oldSize_ = 0;
    bool failed_ = false;
};

// What the writer gathers before it writes: enough that a write call carries
// many lines, little enough to cost nothing beside the list.
constexpr size_t writeAhead = 64 * 1024;

bool stopRequested() {
    return workerTable.writerThread.load() == 0;
}

void setProgress(long current, long total) {
    if (finder != nullptr) {
        finder->setProgress(current, total);
    }
}

} // namespace

std::string commandFileBody(const std::vector<std::string>& lines, std::string_view lineTemplate,
                            bool taggedOnly, std::string_view style) {
    std::string out;
    EntryParts parts;
    for (const std::string& line : lines) {
        appendListLine(line, lineTemplate, taggedOnly, style, parts, out);
    }
    return out;
}

namespace {

enum class Written { whole, failed };

// The header and the job's lines, each expanded and written as it comes, so that the writer holds
// the text of a few lines at a time whatever the template makes of them.
Written writeListLines(const CommandFileJob& job, CommandFileTarget& target) {
    const long n = static_cast<long>(job.lines.size());
    std::string out = commandFileHeader(currentTimeText());
    out.reserve(2 * writeAhead);
    EntryParts parts;
    for (long i = 0; i < n; ++i) {
        if (stopRequested()) {
            break;
        }
        setProgress(i, n);
        appendListLine(job.lines[static_cast<size_t>(i)], job.lineTemplate, job.taggedOnly,
                       job.groupLineStyle, parts, out);
        if (out.size() >= writeAhead) {
            if (!target.write(out)) {
                return Written::failed; // a full disk: the rest would fail too
            }
            out.clear();
        }
    }
    return target.write(out) && target.finish() ? Written::whole : Written::failed;
}

} // namespace

bool copyListLines(ListBoxPort* list, std::vector<std::string>& lines) {
    try {
        std::vector<std::string> copy;
        if (list != nullptr) {
            const int n = list->count();
            copy.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                copy.push_back(list->itemText(i));
            }
        }
        lines = std::move(copy);
        return true;
    } catch (const std::bad_alloc&) {
        errorBeep();
        return false;
    }
}

void writeRexxWorker(const CommandFileJob& job) {
    // The slot is cleared last on every way out, so the list counts as busy
    // until the file is closed.
    struct ClearSlot {
        ~ClearSlot() { workerTable.writerThread = 0; }
    } clearSlot;

    CommandFileTarget::Mode mode = CommandFileTarget::Mode::replace;
    if (::access(job.fileName.c_str(), F_OK) == 0) {
        const uint32_t answer =
            askOverwriteAppend(job.window, job.fileName, "Overwrite OR Append To Existing File ?") &
            0xFFFF;
        if (answer == boxbutton::append) {
            mode = CommandFileTarget::Mode::append;
        } else if (answer != boxbutton::overwrite) {
            return;
        }
    }
    Written written = Written::failed;
    {
        CommandFileTarget target(job.fileName, mode);
        if (!target.open()) {
            errorBeep();
            showOkBox(job.mainWindow, job.fileName, "Can Not Open File", boxicon::error);
            return;
        }
        if (job.closeWindow) {
            job.closeWindow();
        }
        // Out of memory is a failed write like a full disk: the old file
        // stays whole (the target gives up what it wrote when it goes), and
        // the program goes on.
        try {
            written = writeListLines(job, target);
        } catch (const std::bad_alloc&) {
            written = Written::failed;
        }
    }
    setProgress(1, 1);
    if (written == Written::failed) {
        errorBeep();
        showOkBox(job.mainWindow, job.fileName, "Can Not Write File", boxicon::error);
        return;
    }
    // A short pause so the command-file window is gone before the box shows.
    sleepMs(2);
    if (!stopRequested()) {
        showOkBox(job.mainWindow, job.fileName, "Done Writing File", boxicon::information);
    } else {
        showOkBox(job.mainWindow, ".Cmd File Is Incomplete", "Aborted", boxicon::information);
    }
}

bool startCommandFileWriter(CommandFileJob job) {
    // The writer's own frames are small, but the message-box bridge and the
    // C library's time zone code run on its stack too: 256 KB leaves room.
    constexpr std::size_t writerStackBytes = 256 * 1024;
    auto entry = [job = std::move(job), settings = takeWorkerSettings()] {
        WorkerSettingsScope scope(settings);
        writeRexxWorker(job);
    };
    if (startThread(std::move(entry), writerStackBytes, {&workerTable.writerThread}) == 0) {
        errorBeep();
        return false;
    }
    return true;
}
