#include "tests/engine/scan_fixture.h"

#include "engine/list/status_lines.h"
#include "engine/messages/error_log.h"
#include "engine/scan/walk/walk.h"
#include "engine/scan/walk/walk_rules.h"
#include "tests/engine/descriptor_limit.h"
#include "tests/platform/mount_namespace.h"
#include "tests/platform/scoped_env.h"

#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

class Walk : public ScanFixture {
protected:
    // The listed paths of a scan, in list order.
    Lines listedPaths() {
        Lines paths;
        for (const std::string& line : scan()) {
            const size_t at = line.find(":\\", 20);
            if (line.rfind("/*", 0) != 0 && at != std::string::npos)
                paths.push_back(line.substr(at - 1));
        }
        return paths;
    }
    int32_t count(const std::atomic<int32_t>& counter) { return counter.load(); }
};

TEST_F(Walk, ExcludedDirectoryTakesItsSubtreeAlong) {
    settings.exDirs[0] = "";
    settings.exDirs[1] = "c:\\temp\\*"; // typed in any case, empty patterns skipped
    write("c/TEMP/a", "xx");
    write("c/TEMP/sub/a", "xx");
    write("c/keep/a", "xx");
    write("c/a", "xx");
    EXPECT_EQ(listedPaths(), (Lines{"C:\\keep\\a", "C:\\a"}));
    EXPECT_EQ(count(scanStats.dirsExcluded), 1);
}

TEST_F(Walk, ExcludingTheRootSkipsTheDrive) {
    settings.exDirs[0] = "C:\\";
    write("c/a", "xx");
    write("c/b/a", "xx");
    write("d/a", "xx");
    write("d/b/a", "xx");
    EXPECT_EQ(listedPaths(), (Lines{"D:\\b\\a", "D:\\a"}));
    EXPECT_EQ(count(scanStats.dirsExcluded), 1);
}

TEST_F(Walk, WithoutIncludePatternsNothingIsExaminedButAllIsWalked) {
    settings.incDirs[0] = "";
    write("c/a", "xx");
    write("c/b/a", "xx");
    std::vector<std::string> entered;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::directoryEntered)
            entered.push_back(walkPosition.directory.get());
    };
    EXPECT_EQ(listedPaths(), Lines{});
    EXPECT_EQ(count(scanStats.dirsScanned), 0);
    EXPECT_EQ(count(scanStats.filesExamined), 0);
    EXPECT_EQ(entered, (Lines{"C:\\", "C:\\b", "D:\\"}));
}

TEST_F(Walk, IncludePatternLimitsTheFilesNotTheWalk) {
    settings.incDirs[0] = "C:\\KEEP\\*";
    write("c/keep/a", "xx");
    write("c/keep/deep/a", "xx");
    write("c/other/a", "xx");
    EXPECT_EQ(listedPaths(), (Lines{"C:\\keep\\deep\\a", "C:\\keep\\a"}));
    EXPECT_EQ(count(scanStats.dirsScanned), 2);
}

TEST_F(Walk, MasksInOrderRemSkippedEmptyEnds) {
    settings.fileMasks[0] = "*.txt";
    settings.fileMasks[1] = "REM *";
    settings.fileMasks[2] = "*.DAT";
    settings.fileMasks[3] = "";
    settings.fileMasks[4] = "*";
    write("c/a.TXT", "xx");
    write("c/s/b.txt", "xx");
    write("c/c.dat", "xx");
    write("c/d.bin", "xx");
    write("c/s/e.bin", "xx");
    EXPECT_EQ(listedPaths(), (Lines{"C:\\s\\b.txt", "C:\\a.TXT", "C:\\c.dat"}));
    EXPECT_EQ(count(scanStats.filesExamined), 3);
}

// However many masks find a file, it is examined, excluded and listed once.
TEST_F(Walk, AFileFoundByTwoMasksIsCountedAndListedOnce) {
    write("c/a.txt", "xx");
    write("c/s/a.txt", "xx");
    write("c/s/b.log", "xx");
    write("c/c.dat", "yyy");
    struct Case {
        const char* name;
        std::vector<std::string> masks;
        int examined;
    };
    const Case cases[] = {
        {"everything, then the text files again", {"*", "*.txt"}, 4},
        // The Filemasks page after "Insert Example Masks" in an empty edit:
        // the empty first line is stored as "*".
        {"the example block", {"*", "REM - All Files", "*"}, 4},
        {"two masks that overlap", {"*.txt", "a*", "*.LOG"}, 3},
    };
    for (const Case& c : cases) {
        settings.fileMasks = {};
        std::copy(c.masks.begin(), c.masks.end(), settings.fileMasks.begin());
        settings.excludeFiles[0] = "*.log";
        Lines paths = listedPaths();
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, (Lines{"C:\\a.txt", "C:\\s\\a.txt"})) << c.name;
        EXPECT_EQ(count(scanStats.filesExamined), c.examined) << c.name;
        EXPECT_EQ(count(scanStats.filesExcluded), 1) << c.name;
        EXPECT_EQ(count(scanStats.duplicates), 1) << c.name;
        EXPECT_EQ(count(scanStats.filesReachedTwice), 0) << c.name;
    }
}

TEST_F(Walk, AttributeFilter) {
    write("c/plain", "xx");
    write("c/.dot", "xx");
    write("c/s/plain", "xx");
    write("c/.hiddendir/a", "xx");
    write("c/s/ro", "xx");
    ::chmod(host("c/s/ro").c_str(), 0444);
    // clang-format off
    const struct { int32_t fileAttr; Lines paths; } cases[] = {
        {39,   {"C:\\s\\plain", "C:\\s\\ro", "C:\\plain", "C:\\.dot"}},
        {0x25, {"C:\\s\\plain", "C:\\s\\ro", "C:\\plain"}},   // not hidden: no dot file
        {0x26, {"C:\\s\\plain", "C:\\plain", "C:\\.dot"}},    // not read-only
        {6,    {}},                                           // every file here is archived
    };
    // clang-format on
    for (const auto& c : cases) {
        settings.fileAttr = c.fileAttr;
        Lines paths = listedPaths();
        // The order of two files of one directory is the file system's.
        std::sort(paths.begin(), paths.end());
        Lines expected = c.paths;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(paths, expected) << c.fileAttr;
    }
}

TEST_F(Walk, SambaAttributesFilterWhereTheWordLeavesThemOut) {
    write("c/plain", "xx");
    write("c/samba-hidden", "xx");
    write("c/samba-system", "xx");
    if (::setxattr(host("c/samba-hidden").c_str(), "user.DOSATTRIB", "0x22", 4, 0) != 0)
        GTEST_SKIP() << "no user extended attributes on this file system";
    ASSERT_EQ(::setxattr(host("c/samba-system").c_str(), "user.DOSATTRIB", "0x24", 4, 0), 0);
    // clang-format off
    const struct { int32_t fileAttr; Lines paths; } cases[] = {
        {39,   {"C:\\plain", "C:\\samba-hidden", "C:\\samba-system"}}, // every one admitted
        {0x23, {"C:\\plain", "C:\\samba-hidden"}},                      // no system files
        {0x25, {"C:\\plain", "C:\\samba-system"}},                      // no hidden files
        {0x07, {}},                        // Samba's archived bit is the host's guess here
    };
    // clang-format on
    for (const auto& c : cases) {
        settings.fileAttr = c.fileAttr;
        Lines paths = listedPaths();
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, c.paths) << c.fileAttr;
    }
}

TEST_F(Walk, ExcludedFilesAreCountedAndLeftOut) {
    settings.excludeFiles[3] = "*.LOG";
    write("c/a.log", "xx");
    write("c/s/a.log", "xx");
    write("c/b", "xx");
    write("c/s/b", "xx");
    EXPECT_EQ(listedPaths(), (Lines{"C:\\s\\b", "C:\\b"}));
    EXPECT_EQ(count(scanStats.filesExcluded), 2);
    EXPECT_EQ(count(scanStats.filesExamined), 4);
}

TEST_F(Walk, SizeRangeIsInclusive) {
    for (int size : {3, 4, 5, 6, 7})
        for (const char* dir : {"c/", "c/s/"})
            write(dir + std::to_string(size), std::string(size, 'x'));
    settings.minSize = 4;
    settings.maxSize = 6;
    const Lines paths = listedPaths();
    EXPECT_EQ(paths, (Lines{"C:\\s\\6", "C:\\6", "C:\\s\\5", "C:\\5", "C:\\s\\4", "C:\\4"}));
}

TEST_F(Walk, DateRangeIsInclusive) {
    write("c/a", "xx");
    write("c/s/a", "xx");
    // clang-format off
    const struct { DateLimit low, high; bool listed; } cases[] = {
        {{3, 4, 2021}, {3, 4, 2021},  true},
        {{3, 5, 2021}, {12, 31, 2099}, false},
        {{1, 1, 1980}, {3, 3, 2021},  false},
        {{4, 1, 2021}, {12, 31, 2021}, false},
        {{1, 1, 2020}, {2, 28, 2021}, false},
        {{1, 1, 2022}, {1, 1, 2023},  false},
        {{12, 31, 2020}, {1, 1, 2022}, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        settings.minDate = c.low;
        settings.maxDate = c.high;
        EXPECT_EQ(listedPaths().size(), c.listed ? 2u : 0u)
            << c.low.month << "/" << c.low.day << "/" << c.low.year;
    }
}

TEST_F(Walk, SameDateSplitsBySecondsInTwoSecondUnits) {
    settings.sameDate = 1;
    write("c/a", "xx");
    write("c/s/a", "xx");
    write("c/s/t/a", "xx");
    // Two seconds later: another key.
    const timespec later[2] = {{0, UTIME_OMIT}, {0, 0}};
    struct stat status {};
    ::stat(host("c/s/t/a").c_str(), &status);
    timespec times[2] = {later[0], {status.st_mtime + 2, 0}};
    ::utimensat(AT_FDCWD, host("c/s/t/a").c_str(), times, 0);
    EXPECT_EQ(listedPaths(), (Lines{"C:\\s\\a", "C:\\a"}));
}

TEST_F(Walk, WithoutAHookTheReadingSideRunsAheadAndTheResultStaysTheSame) {
    // Enough files for many of the feed's batches, in many directories; with
    // no hook the reading side is never held back, so it runs ahead of the
    // inserts, also past a stop that an insert makes.
    for (int dir = 0; dir < 30; ++dir)
        for (int file = 0; file < 60; ++file)
            write("c/d" + std::to_string(dir) + "/f" + std::to_string(file) + ".txt",
                  std::string(static_cast<size_t>(1 + file % 20), 'x'));
    write("c/skip/a.txt", "x");
    write("c/d3/a.log", "x");
    settings.exDirs[0] = "C:\\SKIP\\";
    settings.excludeFiles[0] = "*.LOG";
    struct Counts {
        int32_t dirs, files, excluded, dirsExcluded, duplicates;
        bool operator==(const Counts&) const = default;
    };
    auto counts = [&] {
        return Counts{count(scanStats.dirsScanned), count(scanStats.filesExamined),
                      count(scanStats.filesExcluded), count(scanStats.dirsExcluded),
                      count(scanStats.duplicates)};
    };
    for (int32_t stopCount : {0, 700}) {
        settings.stopCount = stopCount;
        const Lines watched = scanBody();
        const Counts watchedCounts = counts();
        setScanEventHook(nullptr);
        const Lines unwatched = scanBody();
        const Counts unwatchedCounts = counts();
        setScanEventHook(hookOfThisFixture());
        EXPECT_EQ(unwatched, watched) << stopCount;
        EXPECT_TRUE(unwatchedCounts == watchedCounts) << stopCount;
        EXPECT_EQ(watchedCounts.dirsExcluded, 1);
        EXPECT_GE(watched.size(), stopCount == 0 ? 1800u : 700u);
        const bool stopped =
            std::find(watched.begin(), watched.end(),
                      "/* Stopped 700 Duplicates Found (Limit = 700) */") != watched.end();
        EXPECT_EQ(stopped, stopCount != 0);
    }
}

// Without a hook the walk has directories read ahead on other threads; with
// one it reads each itself as it comes to it. Both must find the same, for
// every filter, in the same order: a tree with a leaf directory larger than
// what is read ahead at once, one with many files beside a subdirectory,
// many siblings, a chain, an excluded and a hidden directory.
TEST_F(Walk, ReadingAheadFindsWhatTheWalkFindsItself) {
    auto sized = [](int n) { return std::string(static_cast<size_t>(1 + n % 23), 'x'); };
    for (int file = 0; file < 2100; ++file)
        write("c/wide/w" + std::to_string(file) + (file % 3 == 0 ? ".txt" : ".log"), sized(file));
    for (int file = 0; file < 300; ++file)
        write("c/big/b" + std::to_string(file) + ".txt", sized(file));
    write("c/big/sub/b0.txt", sized(0));
    for (int sibling = 0; sibling < 40; ++sibling)
        for (int file = 0; file <= sibling % 4; ++file)
            write("c/s" + std::to_string(sibling) + (sibling % 5 == 0 ? "/in/" : "/") + "f" +
                      std::to_string(file) + ".txt",
                  sized(sibling + file));
    std::string chain = "c/chain";
    for (int level = 0; level < 30; ++level, chain += "/l")
        write(chain + "/f.txt", sized(level));
    write("c/skip/f.txt", sized(1));
    write("c/skip/below/f.txt", sized(1));
    write("c/.hidden/f.txt", sized(2));
    write("c/.dot.txt", sized(3));
    write("c/ro.txt", sized(4));
    ::chmod(host("c/ro.txt").c_str(), 0444);
    write("d/f.txt", sized(5));
    write("d/e/f.log", sized(6));

    struct Counts {
        int32_t dirs, files, excluded, dirsExcluded, duplicates, twice;
        bool operator==(const Counts&) const = default;
    };
    auto counts = [&] {
        return Counts{count(scanStats.dirsScanned),   count(scanStats.filesExamined),
                      count(scanStats.filesExcluded), count(scanStats.dirsExcluded),
                      count(scanStats.duplicates),    count(scanStats.filesReachedTwice)};
    };
    const SettingsHolder plain = settings;
    // clang-format off
    const struct { const char* name; std::function<void(SettingsHolder&)> set; } rows[] = {
        {"every file",        [](SettingsHolder&) {}},
        {"masks and a rem",   [](SettingsHolder& s) { s.fileMasks[0] = "*.TXT"; s.fileMasks[1] = "REM -";
                                                      s.fileMasks[2] = "*"; s.fileMasks[3] = "w1*"; }},
        {"an empty mask ends",[](SettingsHolder& s) { s.fileMasks[0] = "*.log"; s.fileMasks[1] = "";
                                                      s.fileMasks[2] = "*"; }},
        {"excluded dirs",     [](SettingsHolder& s) { s.exDirs[0] = "C:\\SKIP\\"; s.exDirs[1] = "*\\L\\L\\*";
                                                      s.exDirs[2] = "c:\\wide\\"; }},
        {"included dirs",     [](SettingsHolder& s) { s.incDirs[0] = "C:\\S1*"; s.incDirs[1] = "*\\BIG\\*"; }},
        {"no included dir",   [](SettingsHolder& s) { s.incDirs[0] = ""; }},
        {"excluded files",    [](SettingsHolder& s) { s.excludeFiles[0] = "*.LOG"; s.excludeFiles[1] = "B1*"; }},
        {"not hidden",        [](SettingsHolder& s) { s.fileAttr = 0x25; }},
        {"not read-only",     [](SettingsHolder& s) { s.fileAttr = 0x26; }},
        {"names",             [](SettingsHolder& s) { s.sameSize = 0; s.sameName = 1; }},
        {"stop at 100",       [](SettingsHolder& s) { s.stopCount = 100; }},
    };
    // clang-format on
    for (const auto& row : rows) {
        settings = plain;
        row.set(settings);
        const Lines walkedAlone = scanBody();
        const Counts walkedAloneCounts = counts();
        setScanEventHook(nullptr);
        const Lines readAhead = scanBody();
        const Counts readAheadCounts = counts();
        setScanEventHook(hookOfThisFixture());
        EXPECT_EQ(readAhead, walkedAlone) << row.name;
        EXPECT_TRUE(readAheadCounts == walkedAloneCounts) << row.name;
    }
}

TEST_F(Walk, ADirectoryRenamedDuringTheWalkLosesNothingAfterIt) {
    // Renamed while the walk is inside one of its subdirectories: the walk
    // goes on with its other subdirectories, its files and the rest of the
    // drive, under the names it saw.
    for (const char* file : {"c/a/b/f1", "c/a/c/f2", "c/a/f3", "c/z/f4", "d/f5"})
        write(file, "same");
    bool renamed = false;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::directoryEntered && !renamed &&
            walkPosition.directory.get().rfind("C:\\a\\", 0) == 0) {
            renamed = true;
            std::filesystem::rename(host("c/a"), host("c/renamed"));
        }
    };
    Lines paths = listedPaths();
    std::sort(paths.begin(), paths.end());
    EXPECT_TRUE(renamed);
    EXPECT_EQ(paths, (Lines{"C:\\a\\b\\f1", "C:\\a\\c\\f2", "C:\\a\\f3", "C:\\z\\f4", "D:\\f5"}));
}

TEST_F(Walk, ADirectorySwappedForALinkIsNotFollowedOutOfTheDrive) {
    // While the walk is inside C:\p\x or C:\p\y, C:\p becomes a link to a
    // tree outside the drive with the same names in it.
    for (const char* file : {"c/p/x/mine", "c/p/y/mine", "c/p/mine"})
        write(file, "same");
    for (const char* file : {"outside/x/theirs", "outside/y/theirs", "outside/theirs"})
        write(file, "same");
    bool swapped = false;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::directoryEntered && !swapped &&
            walkPosition.directory.get().rfind("C:\\p\\", 0) == 0) {
            swapped = true;
            std::filesystem::rename(host("c/p"), host("c/p-old"));
            std::filesystem::create_directory_symlink(host("outside"), host("c/p"));
        }
    };
    Lines paths = listedPaths();
    std::sort(paths.begin(), paths.end());
    EXPECT_TRUE(swapped);
    EXPECT_EQ(paths, (Lines{"C:\\p\\mine", "C:\\p\\x\\mine", "C:\\p\\y\\mine"}));
}

TEST_F(Walk, OneFileReachedByTwoPathsIsOneMember) {
    // Hard links, and a drive whose root lies inside another drive: the
    // first path reached stays, the others are counted.
    write("c/a", "same");
    write("c/s/b", "same");
    ::link(host("c/a").c_str(), host("c/s/hard").c_str());
    write("c/inner/i", "same");
    drives_.reset();
    drives_.emplace(
        std::vector<DriveMapping>{{'C', host("c").string()}, {'D', host("c/inner").string()}});
    const Lines paths = listedPaths();
    EXPECT_EQ(paths.size(), 3u);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "D:\\i"), 0);
    const bool oneOfTheLinks = std::count(paths.begin(), paths.end(), "C:\\a") +
                                   std::count(paths.begin(), paths.end(), "C:\\s\\hard") ==
                               1;
    EXPECT_TRUE(oneOfTheLinks);
    EXPECT_EQ(count(scanStats.filesReachedTwice), 2);
    EXPECT_EQ(count(scanStats.duplicates), 2);
    EXPECT_NE(statistics.text().find(", 2 Reached Twice,"), std::string::npos) << statistics.text();
}

TEST_F(Walk, ABindMountInsideADriveIsNotEntered) {
    write("c/real/f", "same");
    write("c/g", "same");
    std::filesystem::create_directories(host("c/bound"));
    const int result = inOwnMountNamespace(
        [&] {
            return ::mount(host("c/real").c_str(), host("c/bound").c_str(), nullptr, MS_BIND,
                           nullptr) == 0;
        },
        [&] {
            Lines paths = listedPaths();
            std::sort(paths.begin(), paths.end());
            return paths == Lines{"C:\\g", "C:\\real\\f"};
        });
    if (result == 77)
        GTEST_SKIP() << "cannot mount here";
    EXPECT_EQ(result, 0);
}

// Removes the directory `name` in `parent` with everything in it, by handles.
void removeBelow(int parent, const std::string& name) {
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        if (DIR* dir = ::fdopendir(fd)) {
            std::vector<std::string> entries;
            while (const dirent* e = ::readdir(dir))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    entries.emplace_back(e->d_name);
            for (const std::string& entry : entries)
                if (::unlinkat(::dirfd(dir), entry.c_str(), 0) != 0)
                    removeBelow(::dirfd(dir), entry);
            ::closedir(dir);
        }
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

TEST_F(Walk, PathsLongerThanTheSystemLimitAreWalkedAndRead) {
    // Deeper than a host path can name: the walk and the CRC pass reach
    // every level through handles.
    settings.sameCrc = 1;
    std::string deep = "c";
    std::string drivePath = "C:";
    const std::string name(100, 'n');
    while (deep.size() < PATH_MAX + 200) {
        deep += "/" + name;
        drivePath += "\\" + name;
    }
    // Made level by level: the host path is too long for one call.
    int fd = ::open(host("c").c_str(), O_RDONLY | O_DIRECTORY);
    for (size_t level = 0; level * (name.size() + 1) + 1 < deep.size(); ++level) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    const int file = ::openat(fd, "a", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(file, "same", 4), 4);
    ::close(file);
    ::close(fd);
    write("c/a", "same");
    for (const ScanEventHook hook : {hookOfThisFixture(), ScanEventHook(nullptr)}) {
        setScanEventHook(hook);
        const Lines paths = listedPaths();
        EXPECT_EQ(paths, (Lines{drivePath + "\\a", "C:\\a"}));
    }
    setScanEventHook(hookOfThisFixture());
    // Taken apart by handles: the fixture's removal goes by whole paths.
    const int top = ::open(host("c").c_str(), O_RDONLY | O_DIRECTORY);
    removeBelow(top, name);
    ::close(top);
    EXPECT_FALSE(std::filesystem::exists(host("c/" + name)));
}

TEST_F(Walk, ATreeDeeperThanTheDescriptorLimitLosesNoLevel) {
    // A file on every level of a chain deeper than the process may hold
    // descriptors: every one is listed, the deepest first, and every level
    // is scanned, as in a shallow tree.
    DescriptorLimit limit(40);
    const size_t depth = limit.limit() + 8;
    std::string relative = "c";
    std::string drivePath = "C:";
    Lines expected;
    for (size_t level = 0; level <= depth; ++level) {
        write(relative + "/f", "same");
        expected.insert(expected.begin(), drivePath + "\\f");
        relative += "/l";
        drivePath += "\\l";
    }
    // Walked alone, and with directories read ahead (few: the limit leaves
    // room for few), which must give their descriptors back in time.
    for (const ScanEventHook hook : {hookOfThisFixture(), ScanEventHook(nullptr)}) {
        setScanEventHook(hook);
        EXPECT_EQ(listedPaths(), expected) << (hook != nullptr ? "alone" : "read ahead");
        EXPECT_EQ(count(scanStats.dirsScanned), static_cast<int32_t>(depth + 2)); // and D:'s root
    }
    setScanEventHook(hookOfThisFixture());
}

TEST_F(Walk, RunningOutOfDescriptorsWhileReadingAheadLosesNothing) {
    // Many wide levels and hardly a descriptor to spare: the threads that
    // read ahead run out, then the walk; what they hold is given back and
    // every directory is still walked, as by the walk alone.
    for (int top = 0; top < 12; ++top)
        for (int sub = 0; sub < 6; ++sub)
            write("c/t" + std::to_string(top) + "/s" + std::to_string(sub) + "/f",
                  std::string(static_cast<size_t>(1 + (top + sub) % 5), 'x'));
    const Lines alone = listedPaths();
    ASSERT_EQ(alone.size(), 72u);
    for (const rlim_t room : {6, 10, 16, 24}) {
        DescriptorLimit limit(room);
        setScanEventHook(nullptr);
        const Lines readAhead = listedPaths();
        setScanEventHook(hookOfThisFixture());
        EXPECT_EQ(readAhead, alone) << room;
        EXPECT_EQ(count(scanStats.dirsScanned), 12 * 7 + 2) << room;
    }
}

TEST_F(Walk, FolderHandlesAreGivenBackWhenTheWalkRunsShort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need descriptors this test takes away";
#endif
    // The walk holds the folders it found files in for the CRC pass. When
    // something else takes every descriptor left halfway through, the walk
    // gives those back and reads the rest: every file is still listed with
    // its twin, and no directory is said to be unread.
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    if (saved.rlim_max < 2048)
        GTEST_SKIP() << "a hard limit on open files below 2048";
    rlimit lower = saved;
    lower.rlim_cur = 2048;
    ::setrlimit(RLIMIT_NOFILE, &lower);
    settings.sameCrc = 1;
    constexpr int folders = 300;
    Lines expected;
    for (int folder = 0; folder < folders; ++folder) {
        char name[8];
        std::snprintf(name, sizeof name, "%03d", folder);
        write(std::string("c/f") + name + "/f", std::string("twin") + name);
        write(std::string("d/f") + name + "/f", std::string("twin") + name);
    }
    std::vector<int> taken;
    int entered = 0;
    onEvent = [&](ScanEvent event) {
        if (event != ScanEvent::directoryEntered || ++entered != folders / 2)
            return;
        for (int fd; (fd = ::dup(0)) >= 0;)
            taken.push_back(fd);
    };
    const Lines listed = listedPaths();
    for (const int fd : taken)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(taken.empty());
    EXPECT_EQ(listed.size(), 2u * folders);
    EXPECT_EQ(count(scanStats.dirsUnreadable), 0);
    EXPECT_EQ(count(scanStats.filesUnreadable), 0);
}

// Leaves exactly `left` descriptors free below the process's limit, for as
// long as it lives: the limit is the lowest free descriptor plus that many.
class DescriptorsLeft {
public:
    explicit DescriptorsLeft(rlim_t left) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowest = ::dup(0);
        ::close(lowest);
        rlimit lower = saved_;
        lower.rlim_cur = static_cast<rlim_t>(lowest) + left;
        ::setrlimit(RLIMIT_NOFILE, &lower);
    }
    ~DescriptorsLeft() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(Walk, WhatCannotBeOpenedForWantOfDescriptorsIsLoggedAndCounted) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers test memory through a pipe of their own before they
    // trust an object's type: with no descriptor left they find none and
    // report every virtual call as made on a broken object.
    GTEST_SKIP() << "the sanitizers' own checks need descriptors this test takes away";
#endif
    // So few descriptors that even after giving back what it holds the walk
    // cannot open some directories: each is named in the error log with its
    // reason, and the closing lines say how many, so that every directory is
    // either listed or named. Never a list that merely looks whole.
    std::filesystem::create_directories(host("home"));
    const ScopedEnv home("TWINSIFT_HOME", host("home").string());
    const std::filesystem::path log = host("home") / errorLogName;
    // Every file has its twin on D:, so that each one found is listed.
    Lines directories{"C:\\", "D:\\"};
    write("c/f", "same");
    write("d/f", "same");
    for (int top = 0; top < 4; ++top) {
        const std::string name = "t" + std::to_string(top);
        write("c/" + name + "/f", "same");
        directories.push_back("C:\\" + name);
    }
    std::string relative = "c/deep";
    std::string drivePath = "C:\\deep";
    for (int level = 0; level < 12; ++level) {
        write(relative + "/f", "same");
        directories.push_back(drivePath);
        relative += "/l";
        drivePath += "\\l";
    }
    const std::string reason = "'Directory Not Read: Too Many Open Files' opendir \"";
    for (const rlim_t left : {1, 2, 3, 4}) {
        for (const ScanEventHook hook : {hookOfThisFixture(), ScanEventHook(nullptr)}) {
            const std::string what =
                std::to_string(left) + (hook != nullptr ? " alone" : " read ahead");
            std::filesystem::remove(log);
            Lines lines;
            {
                DescriptorsLeft limit(left);
                setScanEventHook(hook);
                if (hook != nullptr)
                    onEvent = [](ScanEvent) {};
                lines = scan();
                onEvent = nullptr;
            }
            setScanEventHook(hookOfThisFixture());
            Lines named;
            std::ifstream in(log);
            for (std::string entry; std::getline(in, entry);) {
                const size_t at = entry.find(reason);
                ASSERT_NE(at, std::string::npos) << what << ": " << entry;
                const size_t from = at + reason.size();
                named.push_back(entry.substr(from, entry.find("\" (see HELP SYS024)") - from));
            }
            auto coveredByLog = [&](const std::string& directory) {
                for (const std::string& name : named) {
                    const std::string below = name.back() == '\\' ? name : name + "\\";
                    if (directory == name || directory.rfind(below, 0) == 0)
                        return true;
                }
                return false;
            };
            for (const std::string& directory : directories) {
                const std::string file =
                    (directory.back() == '\\' ? directory : directory + "\\") + "f";
                const bool listed = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
                    return line.size() > file.size() &&
                           line.compare(line.size() - file.size(), file.size(), file) == 0 &&
                           line[line.size() - file.size() - 1] == ' ';
                });
                EXPECT_TRUE(listed || coveredByLog(directory)) << what << ": " << directory;
            }
            EXPECT_EQ(count(scanStats.dirsUnreadable), static_cast<int32_t>(named.size())) << what;
            const std::string closing =
                named.size() == 1 ? "/* 1 Directory Could Not Be Read During The Scan */"
                                  : "/* " + std::to_string(named.size()) +
                                        " Directories Could Not Be Read During The Scan */";
            EXPECT_EQ(std::count(lines.begin(), lines.end(), closing), named.empty() ? 0 : 1)
                << what;
            if (left == 1) {
                EXPECT_FALSE(named.empty()) << what << ": not even the drives could be read";
            }
        }
    }
}

TEST_F(Walk, AMappedDriveWhoseFolderCannotBeOpenedIsLoggedAndCounted) {
    // A drive whose folder was never there, is a file, or went away after
    // the map was read: the list lacks the whole drive and says so, as for a
    // directory that could not be read. A letter the map does not name is
    // skipped without a word.
    std::filesystem::create_directories(host("home"));
    const ScopedEnv home("TWINSIFT_HOME", host("home").string());
    const std::filesystem::path log = host("home") / errorLogName;
    write("c/a", "same");
    write("c/b", "same");
    const std::string plain = write("plain", "x").string();
    const std::string never = host("never").string();
    const std::string gone = host("gone").string();
    const std::string locked = host("locked").string();
    std::filesystem::create_directories(gone);
    std::filesystem::create_directories(locked);
    ::chmod(locked.c_str(), 0);
    drives_.emplace(std::vector<DriveMapping>{
        {'C', host("c").string()}, {'D', never}, {'E', plain}, {'F', gone}, {'H', locked}});
    std::filesystem::remove(gone);
    settings.drives = 0b111111; // C: to H:; G: is not mapped
    const Lines lines = scan();

    Lines expected{
        "'Directory Not Read: Folder Not Found' opendir \"D:\\\" \"" + never +
            "\" (see HELP SYS002)",
        "'Directory Not Read: Not A Folder' opendir \"E:\\\" \"" + plain + "\" (see HELP SYS020)",
        "'Directory Not Read: Folder Not Found' opendir \"F:\\\" \"" + gone +
            "\" (see HELP SYS002)",
    };
    if (geteuid() != 0) // the owner of every file reads this one too
        expected.push_back("'Directory Not Read: Access Denied' opendir \"H:\\\" \"" + locked +
                           "\" (see HELP SYS013)");
    Lines logged;
    std::ifstream in(log);
    for (std::string entry; std::getline(in, entry);)
        logged.push_back(entry.size() > 25 ? entry.substr(25) : entry);
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(count(scanStats.dirsUnreadable), static_cast<int32_t>(expected.size()));
    const std::string closing = "/* " + std::to_string(expected.size()) +
                                " Directories Could Not Be Read During The Scan */";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), closing), 1) << closing;
    EXPECT_NE(std::find(lines.begin(), lines.end(), entry("4", "C:\\a")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), entry("4", "C:\\b")), lines.end());
}

TEST_F(Walk, PatternsAndNameKeysTakeUtf8NamesAsCharacters) {
    // "?:\\ÜMLAUT DIR\\" is the directory "ümlaut dir"; "??" is two
    // characters, not the two bytes of "ü".
    write("c/\xc3\xbcmlaut dir/\xc3\x84.txt", "a");
    write("c/other/\xc3\xa4.TXT", "bb");
    write("c/x/a", "a");
    settings.sameSize = 0;
    settings.sameName = 1;
    settings.exDirs[0] = "?:\\??MLAUT DIR\\";
    Lines paths = listedPaths();
    std::sort(paths.begin(), paths.end()); // the order of two directories is the file system's
    EXPECT_EQ(paths, (Lines{"C:\\other\\\xc3\xa4.TXT", "C:\\\xc3\xbcmlaut dir\\\xc3\x84.txt"}));
    EXPECT_EQ(count(scanStats.dirsExcluded), 0);
    settings.exDirs[0] = "?:\\\xc3\x9cMLAUT DIR\\";
    EXPECT_EQ(listedPaths(), Lines{});
    EXPECT_EQ(count(scanStats.dirsExcluded), 1);
}

TEST(ChosenDate, FallsBackToTheLastWrite) {
    FileDateTime none, access, write;
    access.month = 2;
    write.month = 3;
    EXPECT_EQ(&chosenDate(0, none, access, write), &write); // no creation date kept
    EXPECT_EQ(&chosenDate(2, none, access, write), &access);
    EXPECT_EQ(&chosenDate(2, none, none, write), &write);
    EXPECT_EQ(&chosenDate(7, access, access, write), &write);
    FileDateTime created;
    created.month = 1;
    EXPECT_EQ(&chosenDate(0, created, access, write), &created);
}

} // namespace
