// Times the start-up read of the profile (every key of the settings record
// and of the main window) on three large hand-made profiles: 1 MB of lines
// the program does not know, one value of 10 MB, and a million lines.
// Prints one line per profile: its size, its lines and the read time.
#include "engine/profile/settings_holder.h"
#include "engine/profile/settings_profile.h"
#include "engine/profile/settings_window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct Profile {
    const char* what;
    std::string text;
};

std::string knownKeys() {
    return "Version=2.50\nDrives=11\nSameSize=1\nFileMask0=*\nIncDir0=*\nZipView=unzip\n";
}

// Unknown keys first: every look-up then passes them all.
std::string unknownLines(std::size_t lines, std::size_t width) {
    std::string text;
    text.reserve(lines * (width + 12));
    for (std::size_t i = 0; i < lines; ++i) {
        text += "Unknown" + std::to_string(i) + "=";
        text.append(width, 'x');
        text += '\n';
    }
    return text;
}

struct Took {
    double wall;
    double cpu; // this process's processor time: what a busy machine does not inflate
};

Took readSeconds(const std::string& path) {
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    SettingsHolder settings;
    WindowSettings window;
    const ProfileLookup lookup = profileLookup(path);
    loadSettings(settings, lookup);
    loadWindowSettings(window, lookup);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (settings.version != "2.50")
        std::fprintf(stderr, "  the profile was not read: version \"%s\"\n",
                     settings.version.c_str());
    return {took.count(), double(std::clock() - cpuStart) / CLOCKS_PER_SEC};
}

} // namespace

int main() {
    char folder[] = "/tmp/twinsift-profile-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    const Profile profiles[] = {
        {"1 MB of unknown keys", "[Twinsift]\n" + unknownLines(20000, 40) + knownKeys()},
        {"one 10 MB value",
         "[Twinsift]\nComments=" + std::string(10 << 20, 'v') + "\n" + knownKeys()},
        {"a million lines", "[Twinsift]\n" + unknownLines(1000000, 1) + knownKeys()},
    };
    for (const Profile& profile : profiles) {
        const std::string path = std::string(folder) + "/Twinsift.Ini";
        std::ofstream(path, std::ios::binary) << profile.text;
        std::size_t lines = 0;
        for (char c : profile.text)
            lines += c == '\n';
        const Took took = readSeconds(path);
        std::printf("%-22s %10zu bytes %8zu lines  read in %8.3f s (processor %.3f s)\n",
                    profile.what, profile.text.size(), lines, took.wall, took.cpu);
        std::remove(path.c_str());
    }
    ::rmdir(folder);
    return 0;
}
