#include "bench/scan_run.h"

#include "engine/messages/drive_map_notes.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/settings_profile.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/control/scan_control.h"
#include "engine/scan/members/folder_handles.h"
#include "engine/state/engine_state.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "platform/drive_map.h"
#include "platform/program_dir.h"
#include "platform/threads.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The moments the scan passes from one phase to the next: the walk ends with
// "Scan Done", the CRC pass begins when the list shows only the possible
// duplicates, and the listing begins with "Updating ListBox". Each is taken
// once, by the scan thread; the main thread reads them after scanRunning has
// gone to 0.
struct PhaseMarks {
    std::atomic<Clock::rep> walkDone{0};
    std::atomic<Clock::rep> crcStart{0};
    std::atomic<Clock::rep> listingStart{0};
    // The duplicates the walk found (the possible ones, with a CRC pass to come).
    std::atomic<int32_t> walkDuplicates{0};
    // The process's CPU time (user + system) at the walk's end and at the
    // listing's start, in microseconds: on few cores the wall time follows it.
    std::atomic<int64_t> walkDoneCpu{0};
    std::atomic<int64_t> listingStartCpu{0};
};

PhaseMarks phases;

// --abort-after: seconds into the CRC pass, or negative for no Abort.
double abortAfter = -1;

void mark(std::atomic<Clock::rep>& at) {
    Clock::rep none = 0;
    at.compare_exchange_strong(none, Clock::now().time_since_epoch().count());
}

int64_t cpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto micros = [](const timeval& tv) { return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec; };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

Clock::rep now() {
    return Clock::now().time_since_epoch().count();
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

const char* programName = "twinsift-scan";

[[noreturn]] void usage(int code) {
    std::fprintf(code ? stderr : stdout,
                 "usage: %s [--profile FILE] [--set KEY=VALUE]... [--drive LETTER=DIR]...\n"
                 "  --profile FILE      read the settings from FILE's [Twinsift] section\n"
                 "  --set KEY=VALUE     a profile key's value, over the profile's (repeatable)\n"
                 "  --drive LETTER=DIR  map drive LETTER to the directory DIR; the first\n"
                 "                      --drive replaces the program's drive map (repeatable)\n"
                 "  --abort-after S     the main window's Abort S seconds after the CRC pass\n"
                 "                      has begun; the report tells how soon the scan ended\n"
                 "The list goes to stdout; phase times and peak memory to stderr.\n",
                 programName);
    std::exit(code);
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", programName, message.c_str());
    std::exit(2);
}

// Profile keys are found without regard to case, as the profile file does.
std::string foldKey(std::string key) {
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

struct Options {
    std::optional<std::string> profile;
    std::map<std::string, std::string> overrides; // folded key -> value
    std::vector<DriveMapping> drives;
};

DriveMapping parseDrive(const std::string& spec) {
    // "C=DIR", and "C:=DIR" as the drive is written elsewhere.
    const std::size_t eq = spec.find('=');
    std::string letter = spec.substr(0, eq);
    if (letter.size() == 2 && letter[1] == ':')
        letter.pop_back();
    if (eq == std::string::npos || letter.size() != 1 ||
        !std::isalpha(static_cast<unsigned char>(letter[0])))
        fail("--drive wants LETTER=DIR, not '" + spec + "'");
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    const std::string dir = spec.substr(eq + 1);
    char resolved[PATH_MAX];
    struct stat st {};
    if (dir.empty() || !realpath(dir.c_str(), resolved) || stat(resolved, &st) != 0 ||
        !S_ISDIR(st.st_mode))
        fail("--drive " + std::string(1, drive) + ": '" + dir + "' is not a directory");
    return DriveMapping{drive, resolved};
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        auto takes = [&](const char* name) {
            const std::size_t n = std::strlen(name);
            if (arg == name) {
                if (i + 1 >= argc)
                    fail(std::string(name) + " needs a value");
                value = argv[++i];
                return true;
            }
            if (arg.size() > n && arg.compare(0, n, name) == 0 && arg[n] == '=') {
                value = arg.substr(n + 1);
                return true;
            }
            return false;
        };
        if (arg == "-h" || arg == "--help") {
            usage(0);
        } else if (takes("--profile")) {
            options.profile = value;
        } else if (takes("--set")) {
            const std::size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
                fail("--set wants KEY=VALUE, not '" + value + "'");
            options.overrides[foldKey(value.substr(0, eq))] = value.substr(eq + 1);
        } else if (takes("--drive")) {
            options.drives.push_back(parseDrive(value));
        } else if (takes("--abort-after")) {
            char* end = nullptr;
            abortAfter = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || abortAfter < 0)
                fail("--abort-after wants seconds, not '" + value + "'");
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'\n", programName, arg.c_str());
            usage(2);
        }
    }
    return options;
}

double secondsBetween(Clock::rep from, Clock::rep to) {
    return std::chrono::duration<double>(Clock::duration(to - from)).count();
}

double cpuSeconds(const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6;
}

SettingsHolder settings;

// What the main window's Abort does, once the CRC pass has begun and the
// seconds asked for have passed; gives the moment of the Abort, or 0 when
// the scan ended before.
Clock::rep abortWhenDue() {
    while (phases.crcStart.load() == 0)
        if (workerTable.scanRunning.load() == 0)
            return 0;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::duration<double>(abortAfter));
    if (workerTable.scanRunning.load() == 0)
        return 0;
    const Clock::rep at = now();
    stopRequests.reason.set("/* Aborted By User */");
    stopRequests.aborts += 1;
    CritSecGuard guard;
    workerTable.requestStop();
    return at;
}

} // namespace

void noteListLine(const std::string& text) {
    if (text == "/****** Scan Done ******/") {
        mark(phases.walkDone);
        phases.walkDoneCpu = cpuMicroseconds();
        phases.walkDuplicates = scanStats.duplicates.load();
    } else if (startsWith(text, "/* ") && endsWith(text, " Possible Duplicates */")) {
        mark(phases.crcStart);
    }
}

void noteStatusText(const std::string& text) {
    if (text == "Updating ListBox -- Please Wait --" && phases.listingStart.load() == 0) {
        mark(phases.listingStart);
        phases.listingStartCpu = cpuMicroseconds();
    }
}

void prepareScan(int argc, char** argv, const char* program) {
    FolderHandles::reserveDescriptorTable(); // while this is the only thread
    programName = program;
    const Options options = parseOptions(argc, argv);

    if (options.profile) {
        struct stat st {};
        if (stat(options.profile->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            fail("--profile: '" + *options.profile + "' is not a readable file");
    }
    const ProfileLookup fromFile =
        options.profile ? profileLookup(*options.profile) : ProfileLookup{};
    loadSettings(settings, [&](const std::string& key) -> std::optional<std::string> {
        if (auto it = options.overrides.find(foldKey(key)); it != options.overrides.end())
            return it->second;
        if (fromFile)
            return fromFile(key);
        return std::nullopt;
    });
    settingsHolder = &settings;

    if (options.drives.empty()) {
        // What the program's start tells in its box, said here on stderr.
        driveMap().load(programDirectoryPath());
        logDriveMapNotes(driveMap());
        if (const std::optional<DriveMapBox> box = driveMapBox(driveMap()))
            std::fprintf(stderr, "%s: %s: %s\n", programName, box->title.c_str(),
                         box->text.c_str());
    } else {
        driveMap().set(options.drives);
    }

    // The main window's own check before it calls the engine: at least one
    // drive selected. Its version check is left out: beginScan does not make
    // it, and the benchmark's settings need not come from the notebook.
    if (settings.drives == 0)
        fail("no drive is selected (key Drives)");
    for (int n = 0; n < 24; ++n) {
        const char letter = static_cast<char>('C' + n);
        if ((settings.drives >> n & 1u) && !driveMap().hasDrive(letter))
            std::fprintf(stderr, "%s: drive %c: is selected but not mapped; the scan skips it\n",
                         programName, letter);
    }
}

int runScan(const ScanPorts& ports,
            const std::function<void(const std::function<bool()>&)>& waitUntil) {
    static FinderCore core(ports.progress);
    finder = &core;
    listBox = ports.list;
    statusText = ports.status;
    statisticsText = ports.statistics;
    workerTable.report = 0;

    const Clock::rep start = now();
    beginScan();
    std::atomic<Clock::rep> abortedAt{0};
    std::thread aborter;
    if (abortAfter >= 0)
        aborter = std::thread([&abortedAt] { abortedAt = abortWhenDue(); });
    waitUntil([] { return workerTable.scanRunning.load() == 0; });
    const Clock::rep end = now();
    if (aborter.joinable())
        aborter.join();
    // The progress thread ends on its own within one 110 ms turn of the walk's
    // end; let it finish before the process exits under it.
    waitUntil([] { return workerTable.progressThread.load() == 0; });

    // The lines go out one at a time, as the list holds them: a copy of the
    // whole list here would count against the scan's peak memory.
    const int count = ports.list->count();
    static char buffer[64 << 10];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::string lastLine;
    for (int i = 0; i < count; ++i) {
        lastLine = ports.list->itemText(i);
        std::fwrite(lastLine.data(), 1, lastLine.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);

    if (count == 0 || !startsWith(lastLine, "/* Scan Time ")) {
        std::fprintf(stderr, "%s: the scan did not run to its end (last line: '%s')\n", programName,
                     lastLine.c_str());
        return 1;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const Clock::rep walkDone = phases.walkDone.load();
    const Clock::rep crcStart = phases.crcStart.load();
    const Clock::rep listingStart = phases.listingStart.load();
    std::fprintf(stderr,
                 "walk         %8.3f s  (cpu %.3f s; %d dirs, %d files examined, %d possible "
                 "duplicates)\n",
                 secondsBetween(start, walkDone), phases.walkDoneCpu.load() / 1e6,
                 scanStats.dirsScanned.load(), scanStats.filesExamined.load(),
                 settings.sameCrc ? phases.walkDuplicates.load() : scanStats.duplicates.load());
    if (settings.sameCrc && crcStart && listingStart)
        std::fprintf(stderr, "crc pass     %8.3f s  (cpu %.3f s; %d duplicates)\n",
                     secondsBetween(walkDone, listingStart),
                     (phases.listingStartCpu.load() - phases.walkDoneCpu.load()) / 1e6,
                     scanStats.duplicates.load());
    else
        std::fprintf(stderr, "crc pass          off\n");
    std::fprintf(stderr, "listing      %8.3f s  (%zu lines)\n",
                 secondsBetween(listingStart ? listingStart : walkDone, end),
                 static_cast<size_t>(count));
    std::fprintf(stderr, "total        %8.3f s  (cpu %.3f s user, %.3f s system)\n",
                 secondsBetween(start, end), cpuSeconds(usage.ru_utime),
                 cpuSeconds(usage.ru_stime));
    std::fprintf(stderr, "peak memory  %8.1f MiB (ru_maxrss)\n", usage.ru_maxrss / 1024.0);
    if (abortAfter >= 0 && abortedAt.load() != 0)
        std::fprintf(stderr, "abort        %8.3f s  from the Abort to the scan's end\n",
                     secondsBetween(abortedAt.load(), end));
    // Every counter of the scan, so that two builds can be held against each other.
    std::fprintf(stderr,
                 "counts       dirs %d, files %d, files excluded %d, dirs excluded %d, zips %d, "
                 "members %d, duplicates %d, reached twice %d, unreadable %d, hidden %d/%d/%d\n",
                 scanStats.dirsScanned.load(), scanStats.filesExamined.load(),
                 scanStats.filesExcluded.load(), scanStats.dirsExcluded.load(),
                 scanStats.zipsListed.load(), scanStats.zipMembers.load(),
                 scanStats.duplicates.load(), scanStats.filesReachedTwice.load(),
                 scanStats.filesUnreadable.load(), scanStats.nonCrossHidden.load(),
                 scanStats.smallGroupsHidden.load(), scanStats.largeGroupsHidden.load());
    return 0;
}
