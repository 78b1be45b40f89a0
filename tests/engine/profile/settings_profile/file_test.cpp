// The profile through the real file: what the writers store comes back as it
// was, and a write that fails leaves the old file as it stood.
#include "engine/profile/settings_keys.h"
#include "engine/profile/settings_profile.h"
#include "platform/profile.h"
#include "tests/engine/settings_profile_lookup.h"
#include "tests/engine/temp_files.h"
#include "tests/platform/scoped_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes so that contents compare exactly; a file that cannot be opened
// gives an empty string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a fresh temporary directory holding its own profile path. Writing goes through
// writeProfileStrings under the profile's section, and reading goes through
// loadSettingsFromProfile and loadWindowSettings.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDirectory("twinsift-profile");
        ini_ = (dir_ / "Twinsift.Ini").string();
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner permissions are restored first, because a test may leave the directory read-only
        // and remove_all would then fail; errors are ignored so that cleanup cannot fail a test.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    // Stores one writer's key and value pairs; false when the write fails.
    bool write(const ProfileValues& values) {
        return writeProfileStrings(ini_, std::string(profileApplication), values);
    }
    SettingsHolder readSettings() {
        SettingsHolder settings;
        loadSettingsFromProfile(settings, ini_);
        return settings;
    }
    WindowSettings readWindow() {
        WindowSettings window;
        loadWindowSettings(window, profileLookup(ini_));
        return window;
    }

    fs::path dir_;
    std::string ini_;
};

// Reading a missing file must leave every setting at its default, judged by comparing what both
// writers would store, and must not create the file.
TEST_F(ProfileFile, NoFileReadsEveryDefaultAndCreatesNothing) {
    const SettingsHolder s = readSettings();
    EXPECT_EQ(notebookWriterValues(s), notebookWriterValues(settingsFrom({})));
    EXPECT_EQ(closeWriterValues(s, readWindow(), false),
              closeWriterValues(settingsFrom({}), WindowSettings{}, false));
    EXPECT_FALSE(fs::exists(ini_));
}

// profilePath builds the file name inside the directory that TWINSIFT_HOME names, set here for
// this scope.
TEST_F(ProfileFile, ProfilePathIsInTheProgramDirectory) {
    const ScopedEnv home("TWINSIFT_HOME", dir_.string());
    EXPECT_EQ(profilePath(), (dir_ / "Twinsift.Ini").string());
}

// Texts the user types into the search, template and mask fields, and what a
// hand-edited or foreign profile may hold.
TEST_F(ProfileFile, OddValuesRoundTrip) {
    // clang-format off
    const std::string texts[] = {
        "  leading and trailing blanks  ",
        "a=b=c",
        "\"quoted\"",
        "\"only the front",
        "only the back\"",
        "it's \\\"escaped\\\" already",
        "C:\\DIR\\",
        "\\",
        "; not a comment",
        "# nor this",
        "[Twinsift]",
        "tab\tinside",
        "\ttab first",
        "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC",
        "\xFF\xFE not UTF-8 \x80",
        " ",
        "=",
        "",
    };
    // clang-format on
    SettingsHolder s = settingsFrom({});
    // The arrays are indexed differently so each text lands in different slots: the 18 texts fill
    // keys 0 to 17, keyNots 3 to 19 and then slot 0 (17 + 3 = 20, and 20 % 20 = 0), and exDirs 99
    // down to 82.
    int i = 0;
    for (const std::string& text : texts) {
        s.keys[i % 20] = text;
        s.keyNots[(i + 3) % 20] = text;
        s.scripts[i % 20] = text;
        s.fileMasks[i] = text;
        s.exDirs[99 - i] = text;
        ++i;
    }
    s.comments = "/* %s */ = ; #";
    s.zipView = "/opt/un zip/unzip";
    s.version = "2.50";
    // A size above the 32-bit range checks that MinSize is stored and read back with 64 bits.
    s.minSize = 5'000'000'000;
    WindowSettings w;
    w.listBoxFontName = "DejaVu Sans Mono";
    w.listBoxBackground = {0, 146, 170};
    w.x = -8;

    // Both writers go to the same file so that every key is present for the read.
    ASSERT_TRUE(write(notebookWriterValues(s)));
    ASSERT_TRUE(write(closeWriterValues(s, w, false)));

    const SettingsHolder back = readSettings();
    for (size_t k = 0; k < std::size(texts); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(back.fileMasks[k], texts[k]);
        EXPECT_EQ(back.exDirs[99 - k], texts[k]);
    }
    EXPECT_EQ(back.keys, s.keys);
    EXPECT_EQ(back.keyNots, s.keyNots);
    EXPECT_EQ(back.scripts, s.scripts);
    EXPECT_EQ(back.comments, s.comments);
    EXPECT_EQ(back.zipView, s.zipView);
    EXPECT_EQ(back.minSize, int64_t{5'000'000'000});
    EXPECT_EQ(notebookWriterValues(back), notebookWriterValues(s));
    EXPECT_EQ(readWindow(), w);
}

// An empty string stored for a key must read back as empty, not be replaced by the key's default.
TEST_F(ProfileFile, EmptyValueReadsBackEmptyNotDefault) {
    SettingsHolder s = settingsFrom({});
    s.zipView = "";
    s.zipDelete = "";
    WindowSettings w;
    w.listBoxFontName = "";
    ASSERT_TRUE(write(notebookWriterValues(s)));
    ASSERT_TRUE(write(closeWriterValues(s, w, false)));
    EXPECT_EQ(readSettings().zipView, "");
    EXPECT_EQ(readSettings().zipDelete, "");
    EXPECT_EQ(readWindow().listBoxFontName, "");
}

// Closing while minimized, with the third argument true, keeps the stored X, Y, W and H, yet still
// stores the other values: flyOverHelp and keys[0] change.
TEST_F(ProfileFile, MinimizedCloseKeepsTheStoredPlacement) {
    SettingsHolder s = settingsFrom({});
    WindowSettings shown;
    shown.x = 120;
    shown.y = 80;
    shown.width = 900;
    shown.height = 500;
    ASSERT_TRUE(write(closeWriterValues(s, shown, false)));

    WindowSettings minimized = shown;
    minimized.x = -32000; // where a minimized frame sits
    minimized.y = -32000;
    minimized.width = 40;
    minimized.height = 40;
    minimized.flyOverHelp = false;
    s.keys[0] = "new phrase";
    // Without the flag, the minimized frame's position and size would replace 120, 80, 900 and
    // 500.
    ASSERT_TRUE(write(closeWriterValues(s, minimized, true)));

    const WindowSettings back = readWindow();
    EXPECT_EQ(back.x, 120);
    EXPECT_EQ(back.y, 80);
    EXPECT_EQ(back.width, 900);
    EXPECT_EQ(back.height, 500);
    EXPECT_FALSE(back.flyOverHelp);
    EXPECT_EQ(readSettings().keys[0], "new phrase");
}

// Each writer stores only its own keys, so neither undoes the other.
TEST_F(ProfileFile, WritersLeaveEachOthersKeys) {
    // The close writer stores keys[0] but not the file masks, so a mask changed later and passed
    // only to the close writer reads back as the notebook writer left it.
    SettingsHolder s = settingsFrom({});
    s.version = "2.50";
    s.fileMasks[0] = "*.JPG";
    s.keys[0] = "first";
    ASSERT_TRUE(write(notebookWriterValues(s)));
    ASSERT_TRUE(write(closeWriterValues(s, WindowSettings{}, false)));

    SettingsHolder later = s;
    later.fileMasks[0] = "*.PNG"; // applied in the notebook but not saved
    later.keys[0] = "second";
    ASSERT_TRUE(write(closeWriterValues(later, WindowSettings{}, false)));

    const SettingsHolder back = readSettings();
    EXPECT_EQ(back.version, "2.50");
    EXPECT_EQ(back.fileMasks[0], "*.JPG");
    EXPECT_EQ(back.keys[0], "second");
}

// A missing directory makes the write fail, and the writer must not create that directory.
TEST_F(ProfileFile, WriteIntoMissingDirectoryFailsAndCreatesNothing) {
    const std::string missing = (dir_ / "gone" / "Twinsift.Ini").string();
    EXPECT_FALSE(writeProfileStrings(missing, std::string(profileApplication),
                                     notebookWriterValues(settingsFrom({}))));
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// The disk fills while the new profile is being written: the limit on the
// file size stops the write part-way, as a full disk would.
TEST_F(ProfileFile, WriteThatFailsHalfWayLeavesTheOldFileWhole) {
    // The old file gets a full close-writer profile, then Version and FileMask0 on top; its size
    // is checked to stay well below the 8192-byte limit set further down.
    SettingsHolder old = settingsFrom({});
    old.version = "2.50";
    old.fileMasks[0] = "*.OLD";
    ASSERT_TRUE(write(closeWriterValues(old, WindowSettings{}, false)));
    ASSERT_TRUE(writeProfileStrings(ini_, std::string(profileApplication),
                                    {{"Version", "2.50"}, {"FileMask0", "*.OLD"}}));
    const std::string before = fileText(ini_);
    ASSERT_LT(before.size(), 4096u);

    SettingsHolder fresh = old;
    // At least 100 masks of 200 characters each come to more than 20000 bytes, beyond the
    // 8192-byte limit.
    fresh.fileMasks.fill(std::string(200, 'm')); // far beyond the limit below
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays as it was, so the saved limit can be
    // set back below.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = write(notebookWriterValues(fresh));
    // The limit and the signal handler are restored before the checks, so that reading the file
    // and later tests run without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // The old file must be unchanged byte for byte, and it still reads as before.
    EXPECT_EQ(fileText(ini_), before);
    EXPECT_EQ(readSettings().fileMasks[0], "*.OLD");
    // Only the profile may remain: any other file the failed write created must be gone.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename(), "Twinsift.Ini") << "left behind: " << entry.path();
    }
}

// Without write permission on the directory no new entry can be made in it, while the file itself
// stays writable; the write is still expected to fail and the content to stay.
TEST_F(ProfileFile, WriteIntoReadOnlyDirectoryLeavesTheOldFileWhole) {
    // Permission bits do not stop root, so this failure cannot be forced that way.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root; the size-limit test covers the failure";
    }
    ASSERT_TRUE(writeProfileStrings(ini_, std::string(profileApplication), {{"Version", "2.50"}}));
    const std::string before = fileText(ini_);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(write(notebookWriterValues(settingsFrom({}))));
    // Write permission comes back before the check and before TearDown.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(fileText(ini_), before);
}

} // namespace

// A byte-order mark, a comment line, CRLF line ends, blanks inside the section brackets and blanks
// around '=' must all be accepted.
TEST_F(ProfileFile, AHandWrittenProfileWithAMarkAndBlanksIsRead) {
    // As an editor that writes a byte-order mark and a person who spaces
    // out the '=' leave it.
    std::ofstream(ini_, std::ios::binary) << "\xEF\xBB\xBF; my settings\r\n"
                                             "[ Twinsift ]\r\n"
                                             "Version = 2.50\r\n"
                                             "Drives = 11\r\n"
                                             "CrossHits = 1\r\n"
                                             "MinSize =  4096\r\n"
                                             "ZipView = /usr/bin/unzip\r\n"
                                             "X = 100\r\n";
    SettingsHolder settings = readSettings();
    EXPECT_EQ(settings.version, "2.50");
    EXPECT_EQ(settings.drives, 0b11u); // C: and D:
    EXPECT_EQ(settings.crossHits, 1);
    // The two blanks after '=' are skipped because numbers are read as decimal prefixes after
    // leading blanks.
    EXPECT_EQ(settings.minSize, 4096);
    EXPECT_EQ(settings.zipView, "/usr/bin/unzip");
    EXPECT_EQ(readWindow().x, 100);
}
