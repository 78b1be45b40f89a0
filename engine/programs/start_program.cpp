#include "engine/programs/start_program.h"
#include "engine/files/host_path.h"
#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/child_process.h"
#include "platform/program_dir.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool fileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Drive paths become host paths; other words stay as they are.
std::string asHostArgument(const std::string& word) {
    const std::string host = hostPathFor(word);
    return host.empty() ? word : host;
}

// xdg-open hands a local file to its handler as a plain path and drops a
// "#topic"; a small page that forwards to the help at the topic's anchor
// reaches it in every browser. The pages live in a directory of this run's
// own, made when first needed (never a guessable name in a shared folder).
std::string topicPage(const std::string& helpFile, const std::string& topic) {
    static std::string directory;
    struct stat status {};
    if (directory.empty() || ::stat(directory.c_str(), &status) != 0) {
        const char* base = std::getenv("XDG_RUNTIME_DIR");
        if (base == nullptr || *base == '\0')
            base = std::getenv("TMPDIR");
        if (base == nullptr || *base == '\0')
            base = "/tmp";
        std::string pattern = std::string(base) + "/twinsift-help-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return std::string();
        directory = pattern;
    }
    const std::string anchor = helpAnchor(topic);
    const std::string url = fileUrl(helpFile) + "#" + anchor;
    const std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                             "<meta http-equiv=\"refresh\" content=\"0; url=" +
                             url + "\"><title>Twinsift Help</title></head>\n<body><p><a href=\"" +
                             url + "\">Twinsift Help</a></p></body></html>\n";
    const std::string path = directory + "/" + (anchor.empty() ? "help" : anchor) + ".html";
    return writeFileAtomically(path, page, 0600) ? path : std::string();
}

int startMapped(const std::string& directory, const std::string& executable,
                std::vector<std::string> arguments, bool translatePaths, ProgramEnded ended) {
    const std::string workingDirectory = hostPathFor(directory);
    if (translatePaths)
        for (auto& argument : arguments)
            argument = asHostArgument(argument);

    if (equalNoCase(executable, "CMD.EXE")) {
        // "/C script args": the script runs with /bin/sh from the program
        // directory; the shell reads the script, never a command text of ours.
        size_t first = 0;
        if (first < arguments.size() &&
            (equalNoCase(arguments[first], "/C") || equalNoCase(arguments[first], "/K")))
            ++first;
        if (first >= arguments.size())
            return 0;
        std::string script = arguments[first];
        if (script.find('/') == std::string::npos) {
            const std::string shipped = shippedFilePath(script);
            script = shipped.empty() ? programFilePath(script) : shipped;
        }
        std::vector<std::string> shellArguments{script};
        shellArguments.insert(shellArguments.end(), arguments.begin() + first + 1, arguments.end());
        return startWatched("/bin/sh", shellArguments, workingDirectory, std::move(ended));
    }
    if (equalNoCase(executable, "View.Exe")) {
        // The help is named as an .Inf; what opens is the HTML file of the
        // same name beside it when there is one.
        if (arguments.empty())
            return 0;
        std::string helpFile = arguments[0];
        if (helpFile.size() > 4 && equalNoCase(helpFile.substr(helpFile.size() - 4), ".inf")) {
            const std::string html = helpFile.substr(0, helpFile.size() - 4) + ".html";
            const size_t slash = html.find_last_of('/');
            const std::string shipped =
                shippedFilePath(slash == std::string::npos ? html : html.substr(slash + 1));
            if (fileExists(html))
                helpFile = html;
            else if (!shipped.empty())
                helpFile = shipped;
        }
        if (arguments.size() > 1 && !arguments[1].empty()) {
            const std::string page = topicPage(helpFile, arguments[1]);
            if (!page.empty())
                return startWatched("xdg-open", {page}, workingDirectory, std::move(ended));
        }
        return startWatched("xdg-open", {helpFile}, workingDirectory, std::move(ended));
    }
    return startWatched(executable, arguments, workingDirectory, std::move(ended));
}

// A name in a directory as programFilePath finds it there: the exact name,
// else the first that matches it without regard to case, else the exact
// name (for a file still to be made).
std::string fileIn(const std::string& directory, const std::string& name) {
    struct stat status {};
    if (::lstat((directory + name).c_str(), &status) == 0)
        return directory + name;
    std::string found = directory + name;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (equalNoCase(entry->d_name, name)) {
                found = directory + entry->d_name;
                break;
            }
        }
        ::closedir(dir);
    }
    return found;
}

// The end of a box for one of the program's own files that is nowhere:
// where it was looked for, and how it gets there.
std::string notFoundWhereLooked() {
    const std::string home = programDirectory();
    const std::string beside = executableDirectoryPath();
    if (beside == home)
        return " Is Not In The Program Directory\n" + home +
               "\n\nA build or an install puts it there; put it back, then try again.";
    return " Is Not In The Program Directory\n" + home + "\nNor Beside The Program\n" + beside +
           "\n\nA build or an install puts it beside the program; put it back there, or a "
           "copy of your own into the program directory, then try again.";
}

} // namespace

std::string programDirectory() {
    return programDirectoryPath();
}

std::vector<std::string> splitParameterWords(const std::string& parameters) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = parameters.size();
    while (i < n) {
        while (i < n && isBlank(parameters[i]))
            ++i;
        if (i >= n)
            break;
        if (parameters[i] == '"') {
            // The closing quote is the last one followed by a blank or the end.
            size_t close = std::string::npos;
            for (size_t j = n; j-- > i + 1;) {
                if (parameters[j] == '"' && (j + 1 == n || isBlank(parameters[j + 1]))) {
                    close = j;
                    break;
                }
            }
            if (close == std::string::npos) { // no closing quote: the rest is the word
                words.push_back(parameters.substr(i + 1));
                break;
            }
            words.push_back(parameters.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const size_t start = i;
            while (i < n && !isBlank(parameters[i]))
                ++i;
            words.push_back(parameters.substr(start, i - start));
        }
    }
    return words;
}

std::string programFilePath(const std::string& name) {
    return fileIn(programDirectory(), name);
}

std::string shippedFilePath(const std::string& name) {
    // The user's copy wins: the scripts are there to be edited.
    for (const std::string& directory : {programDirectory(), executableDirectoryPath()}) {
        const std::string path = fileIn(directory, name);
        if (fileExists(path))
            return path;
    }
    return std::string();
}

int startProgram(const std::string& /*title*/, const std::string& directory,
                 const std::string& executable, const std::string& parameters, ProgramEnded ended) {
    std::vector<std::string> words;
    if (equalNoCase(executable, "View.Exe")) {
        // "helpfile [topic]" unquoted, and the program directory may hold
        // blanks: the file runs up to its ".Inf".
        std::string lower = parameters;
        for (char& c : lower)
            c = lowerAscii(c);
        size_t end = lower.find(".inf");
        while (end != std::string::npos && end + 4 < lower.size() && !isBlank(lower[end + 4]))
            end = lower.find(".inf", end + 1);
        if (end == std::string::npos) {
            words = splitParameterWords(parameters);
        } else {
            words.push_back(parameters.substr(0, end + 4));
            size_t topic = end + 4;
            while (topic < parameters.size() && isBlank(parameters[topic]))
                ++topic;
            if (topic < parameters.size())
                words.push_back(parameters.substr(topic));
        }
    } else {
        words = splitParameterWords(parameters);
    }
    return startMapped(directory, executable, std::move(words), true, std::move(ended));
}

int startProgramArgs(const std::string& /*title*/, const std::string& directory,
                     const std::string& executable, std::vector<std::string> arguments,
                     ProgramEnded ended) {
    return startMapped(directory, executable, std::move(arguments), false, std::move(ended));
}

std::string helpAnchor(const std::string& topic) {
    std::string anchor;
    bool gap = false;
    for (char c : topic) {
        const char lower = lowerAscii(c);
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
            if (gap && !anchor.empty())
                anchor += '-';
            anchor += lower;
            gap = false;
        } else {
            gap = true;
        }
    }
    return anchor;
}

std::string fileUrl(const std::string& hostPath) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : hostPath) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
            c == '~') {
            url += c;
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 15];
        }
    }
    return url;
}

namespace {

// Whether a script names xdg-open outside its comment lines. A file too long
// to be a script is not read further than this.
bool namesDesktopOpener(const std::string& scriptPath) {
    constexpr size_t longestScript = 1 << 20;
    std::ifstream in(scriptPath, std::ios::binary);
    std::string text(longestScript, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] != '#' &&
            line.find("xdg-open") != std::string_view::npos)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::string scriptMissing(const std::string& script) {
    const std::string path = shippedFilePath(script);
    if (path.empty())
        return script + " Can Not Be Run: It" + notFoundWhereLooked();
    if (namesDesktopOpener(path) && resolveProgram("xdg-open").empty())
        return script +
               " Can Not Show The File: It Opens Files Through xdg-open, Which Was Not "
               "Found.\n\nInstall xdg-utils, then try again, or edit " +
               path + ".";
    return std::string();
}

std::string helpFilePath() {
    return shippedFilePath("Twinsift.html");
}

std::string helpMissing() {
    return "The Help Can Not Be Shown: Twinsift.html" + notFoundWhereLooked();
}

std::string desktopRefusal(int exitStatus) {
    switch (exitStatus) {
    case desktopHasNoMethod:
        return "The Desktop Has No Program To Open It (xdg-open Ended With Status 3, No Method "
               "Available)";
    case desktopActionFailed:
        return "The Program The Desktop Chose For It Failed (xdg-open Ended With Status 4)";
    default:
        return std::string();
    }
}

std::string scriptRefusal(const std::string& script, int exitStatus, const std::string& shown) {
    const std::string why = desktopRefusal(exitStatus);
    const std::string path = shippedFilePath(script);
    // A script of the user's own that opens nothing through xdg-open may end
    // with any status for reasons of its own.
    if (why.empty() || path.empty() || !namesDesktopOpener(path))
        return std::string();
    return script + " Could Not Show " + shown + ": " + why +
           ".\n\nInstall a program for files of its kind, or edit " + path + ", then try again.";
}

std::string folderOpenerMissing(const std::string& hostFolder) {
    if (!resolveProgram("xdg-open").empty())
        return std::string();
    return "The Folder Can Not Be Opened: xdg-open Was Not Found.\n\nInstall xdg-utils and a "
           "file manager, then try again. The folder is " +
           hostFolder;
}

HelpViewer helpViewerWithoutAsking() {
    if (resolveProgram("xdg-open").empty())
        return HelpViewer::missing;
    const char* browser = std::getenv("BROWSER");
    if (browser != nullptr && *browser != '\0')
        return HelpViewer::found;
    // The browsers xdg-open tries by itself when the desktop names none.
    // Not sensible-browser: it is installed without a browser behind it.
    // clang-format off
    static const char* const known[] = {
        "x-www-browser", "www-browser", "firefox", "firefox-esr",
        "chromium", "chromium-browser", "google-chrome", "epiphany", "konqueror", "falkon",
        "qutebrowser", "dillo", "netsurf-gtk", "links2", "elinks", "links", "lynx", "w3m",
    };
    // clang-format on
    for (const char* name : known)
        if (!resolveProgram(name).empty())
            return HelpViewer::found;
    return HelpViewer::askDesktop;
}

bool desktopOpensWebPages() {
    std::string handler;
    if (!resolveProgram("xdg-mime").empty())
        // The answer is the output: a query that fails leaves it empty.
        (void)runPiped("xdg-mime", {"query", "default", "text/html"},
                       [&handler](std::string_view chunk) { handler += chunk; });
    return handler.find_first_not_of(" \t\r\n") != std::string::npos;
}
