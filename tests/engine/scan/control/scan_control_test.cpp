#include "tests/engine/address_space.h"
#include "tests/engine/descriptor_limit.h"
#include "tests/engine/page_cache.h"
#include "tests/engine/scan_fixture.h"

#include "engine/list/list_counters.h"
#include "engine/list/status_lines.h"
#include "engine/scan/members/crc32.h"
#include "engine/scan/members/folder_handles.h"
#include "engine/state/worker_table.h"
#include "platform/beep.h"
#include "platform/threads.h"
#include "tests/platform/mount_namespace.h"
#include "tests/platform/ordinary_user.h"
#include "tests/wait_until.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include <fcntl.h>
#include <latch>
#include <malloc.h>
#include <sched.h>
#include <set>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;

class Scan : public ScanFixture {
protected:
    // Three groups of two: the 20-byte group is inserted first and is the
    // root, the 30-byte group its greater side, the 10-byte group its less side.
    void writeThreeGroups() {
        write("c/a/b/q", std::string(20, 'x'));
        write("c/a/r", std::string(20, 'x'));
        write("c/a/s", std::string(30, 'y'));
        write("c/t", std::string(30, 'y'));
        write("c/a/v", std::string(10, 'z'));
        write("c/u", std::string(10, 'z'));
    }
};

TEST_F(Scan, SizeOnlyListsLargestGroupFirstDeeperMembersFirst) {
    write("c/a.txt", "hello");
    write("c/sub/b.txt", "hello");
    write("c/sub/deep/c.txt", "world");
    write("c/x.bin", "12345678");
    write("c/sub/y.bin", "abcdefgh");
    write("c/solo", "z");
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("8", "C:\\sub\\y.bin"),
                              entry("8", "C:\\x.bin"),
                              "/* Group 2 (3 - 5) */",
                              entry("5", "C:\\sub\\deep\\c.txt"),
                              entry("5", "C:\\sub\\b.txt"),
                              entry("5", "C:\\a.txt"),
                              "/* Drive C:         5 Files,            31 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
    EXPECT_EQ(statistics.text(),
              statusLineText("4 Dirs, 6 Files, 3  Duplicates")); // D:\ is a directory too
    EXPECT_EQ(status.text(), statusLineText("0 Files Tagged (0 bytes), 0 Files Deleted (0 bytes)"));
    EXPECT_EQ(list.selection(), 1);
    EXPECT_TRUE(list.updatesEnabled());
    EXPECT_EQ(workerTable.scanThread.load(), 0u);
    EXPECT_FALSE(workerTable.isBusy());
}

TEST_F(Scan, NothingFoundStillFramesTheList) {
    write("c/one", "1");
    write("c/two", "22");
    EXPECT_EQ(scanBody(),
              (Lines{"/****** Sorted List ******/", "/****** End Of Sorted List ******/"}));
}

// Scans that differ only in their files, their settings and what a test does
// on the way: each lists one group, the lines the list shows after its
// header, and its last line.
class OneGroupScan;
struct OneGroupCase {
    const char* name;
    std::function<void(OneGroupScan&)> arrange;
    Lines shown; // from the group's header to the line before the last
    const char* last = "/****** End Of Sorted List ******/";
};

class OneGroupScan : public Scan, public ::testing::WithParamInterface<OneGroupCase> {
public:
    using Scan::entry;
    using Scan::fixtureDate;
    using Scan::host;
    using Scan::onEvent;
    using Scan::settings;
    using Scan::write;
};

void PrintTo(const OneGroupCase& c, std::ostream* out) {
    *out << c.name;
}

// clang-format off
const OneGroupCase oneGroupCases[] = {
    {"NameOnlyGroupsByNameWithoutRegardToCase",
     [](OneGroupScan& t) {
         t.settings.sameSize = 0;
         t.settings.sameName = 1;
         t.write("c/dup.txt", "a");
         t.write("c/sub/DUP.TXT", "bb");
         t.write("c/other", "a");
     },
     {"/* Group 1 (1 - 2) */",
      OneGroupScan::entry("2", "C:\\sub\\DUP.TXT"),
      OneGroupScan::entry("1", "C:\\dup.txt"),
      "/* Drive C:         2 Files,             3 Bytes */"}},
    {"CrcColumnWithoutTheCrcPassShowsUnknownForAVanishedFile",
     [](OneGroupScan& t) {
         t.settings.showCrc = 1;
         t.write("c/a.txt", "hello");
         t.write("c/sub/b.txt", "hello");
         t.write("c/sub/deep/c.txt", "hello");
         t.onEvent = [&t](ScanEvent event) {
             if (event == ScanEvent::walkDone)
                 std::filesystem::remove(t.host("c/sub/b.txt"));
         };
     },
     {"/* Group 1 (1 - 3) */",
      OneGroupScan::entry("5", "C:\\sub\\deep\\c.txt", "3610A686"),
      std::string(" ") + OneGroupScan::fixtureDate + "         5 ?? C:\\sub\\b.txt",
      OneGroupScan::entry("5", "C:\\a.txt", "3610A686"),
      "/* Drive C:         3 Files,            15 Bytes */"}},
    {"HiddenGroupLines",
     [](OneGroupScan& t) {
         t.settings.minDupsInGroup = 3;
         t.settings.maxDupsInGroup = 3;
         t.settings.crossHits = 1;
         for (const char* path : {"c/two/a", "c/two/b/a"})
             t.write(path, "22");
         for (const char* path : {"c/four/a", "c/four/b/a", "c/four/b/c/a", "c/four/b/c/d/a"})
             t.write(path, "4444");
         for (const char* path : {"c/three/a", "c/three/b/a", "c/three/b/c/a"})
             t.write(path, "333");
         for (const char* path : {"c/x/a", "c/x/b/a", "d/a"})
             t.write(path, "55555");
     },
     {"/* Group 1 (1 - 3) */",
      OneGroupScan::entry("5", "C:\\x\\b\\a"),
      OneGroupScan::entry("5", "C:\\x\\a"),
      OneGroupScan::entry("5", "D:\\a"),
      "/* Drive C:         2 Files,            10 Bytes */",
      "/* Drive D:         1 Files,             5 Bytes */",
      "/* 1 Non Cross Drive Hit Groups Not Shown */",
      "/* 1 Groups Smaller Than 3 Not Shown */",
      "/* 1 Groups Larger Than 3 Not Shown */"}},
    {"OnlySelectedDrivesAreWalked",
     [](OneGroupScan& t) {
         t.settings.drives = 0b10; // D: only
         t.write("c/a", "xx");
         t.write("c/b/a", "xx");
         t.write("d/a", "yy");
         t.write("d/b/a", "yy");
     },
     {"/* Group 1 (1 - 2) */",
      OneGroupScan::entry("2", "D:\\b\\a"),
      OneGroupScan::entry("2", "D:\\a"),
      "/* Drive D:         2 Files,             4 Bytes */"}},
    {"DuplicateLimitStopsTheScanWithItsText",
     [](OneGroupScan& t) {
         t.settings.stopCount = 2;
         for (const char* path : {"c/a", "c/1/a", "c/1/2/a", "c/1/2/3/a", "c/1/2/3/4/a"})
             t.write(path, "1234");
     },
     {"/* Group 1 (1 - 3) */",
      OneGroupScan::entry("4", "C:\\1\\2\\3\\4\\a"),
      OneGroupScan::entry("4", "C:\\1\\2\\3\\a"),
      OneGroupScan::entry("4", "C:\\1\\2\\a"),
      "/* Drive C:         3 Files,            12 Bytes */"},
     "/* Stopped 2 Duplicates Found (Limit = 2) */"},
    {"SpecialFilesAndLinksAreLeftAloneAndNothingHangs",
     [](OneGroupScan& t) {
         t.settings.sameCrc = 1;
         t.write("c/a", "same");
         t.write("c/sub/a", "same");
         ASSERT_EQ(::mkfifo(t.host("c/fifo").c_str(), 0644), 0);
         ASSERT_EQ(::mkfifo(t.host("c/sub/fifo").c_str(), 0644), 0);
         std::filesystem::create_directory_symlink(t.host("c"), t.host("c/sub/loop"));
         std::filesystem::create_symlink(t.host("c/a"), t.host("c/sub/link"));
     },
     {"/* Group 1 (1 - 2) */",
      OneGroupScan::entry("4", "C:\\sub\\a", "FC50F144"),
      OneGroupScan::entry("4", "C:\\a", "FC50F144"),
      "/* Drive C:         2 Files,             8 Bytes */"}},
    {"OddNamesKeepTheirBytes",
     [](OneGroupScan& t) {
         t.settings.sameCrc = 1;
         t.write("c/caf\xe9 -x \"q\" $y", "same"); // not UTF-8, blanks, quotes, '-', '$'
         t.write("c/s/a", "same");
         t.write("c/back\\slash", "same"); // no drive path can name it: not found
     },
     {"/* Group 1 (1 - 2) */",
      OneGroupScan::entry("4", "C:\\s\\a", "FC50F144"),
      OneGroupScan::entry("4", "C:\\caf\xe9 -x \"q\" $y", "FC50F144"),
      "/* Drive C:         2 Files,             8 Bytes */"}},
    // "->" in a line parts an archive from its member: files and folders
    // whose names hold one are left out, so no line can be read two ways.
    {"FileAndFolderNamesWithAnArrowAreLeftOut",
     [](OneGroupScan& t) {
         t.settings.sameCrc = 1;
         for (const char* path : {"c/a->x", "c/s->t/b", "c/s/a", "c/s/b"})
             t.write(path, "hello");
     },
     {"/* Group 1 (1 - 2) */",
      OneGroupScan::entry("5", "C:\\s\\b", "3610A686"),
      OneGroupScan::entry("5", "C:\\s\\a", "3610A686"),
      "/* Drive C:         2 Files,            10 Bytes */"}},
};
// clang-format on

TEST_P(OneGroupScan, ListsItsOneGroup) {
    const OneGroupCase& c = GetParam();
    c.arrange(*this);
    if (HasFatalFailure())
        return;
    Lines expected{"/****** Sorted List ******/"};
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    expected.push_back(c.last);
    EXPECT_EQ(scanBody(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneGroupScan, ::testing::ValuesIn(oneGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scan, SettingsAppliedDuringTheScanWaitForTheNextOne) {
    write("c/dup.txt", "a");
    write("c/sub/DUP.TXT", "b");
    write("d/other", "cc");
    // The scan waits at the end of its walk until the record has been
    // written as the notebook's Apply writes it, on another thread.
    std::latch applied(1);
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone)
            applied.wait();
    };
    beginScan();
    settings.sameSize = 0;
    settings.sameName = 1;
    settings.sameCrc = 1;
    settings.showCrc = 1;
    settings.stopCount = 1;
    settings.minDupsInGroup = 3;
    settings.zipView = "another-unzip";
    settings.fileMasks[0] = "*.none";
    settings.drives = 0;
    applied.count_down();
    waitForScan();
    Lines lines = list.lines();
    lines.resize(lines.size() - 2); // the finish and scan time lines
    EXPECT_EQ(lines, (Lines{
                         "/****** Sorted List ******/",
                         "/* Group 1 (1 - 2) */",
                         entry("1", "C:\\sub\\DUP.TXT"),
                         entry("1", "C:\\dup.txt"),
                         "/* Drive C:         2 Files,             2 Bytes */",
                         "/****** End Of Sorted List ******/",
                     }));
}

TEST_F(Scan, ADriveSelectionAppliedDuringTheWalkWaitsForTheNextScan) {
    write("c/dup.txt", "a");
    write("d/dup.txt", "b");
    bool applied = false;
    onEvent = [&](ScanEvent event) {
        // In C:'s first directory, before D: is walked: C: alone from now on.
        if (event == ScanEvent::directoryEntered && !applied) {
            applied = true;
            settings.drives = 1;
        }
    };
    const Lines lines = scanBody();
    EXPECT_TRUE(applied);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), entry("1", "D:\\dup.txt")), 1)
        << ::testing::PrintToString(lines);
}

TEST_F(Scan, SizeAndCrcSplitsSameSizedFilesThatDiffer) {
    settings.sameCrc = 1;
    settings.showCrc = 1;
    write("c/a.txt", "hello");
    write("c/sub/b.txt", "world");
    write("c/sub/deep/c.txt", "hello");
    write("d/d.txt", "world");
    write("c/odd", "abcde"); // same size, alone in its CRC group
    Lines duringPass;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::crcPassDone)
            duringPass = list.lines();
    };
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("5", "C:\\sub\\b.txt", "3A771143"),
                              entry("5", "D:\\d.txt", "3A771143"),
                              "/* Group 2 (3 - 4) */",
                              entry("5", "C:\\sub\\deep\\c.txt", "3610A686"),
                              entry("5", "C:\\a.txt", "3610A686"),
                              "/* Drive C:         3 Files,            15 Bytes */",
                              "/* Drive D:         1 Files,             5 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
    EXPECT_EQ(duringPass, (Lines{"/* 4 Possible Duplicates */"}));
    EXPECT_EQ(statistics.text(), statusLineText("4 Dirs, 5 Files, 2  Duplicates"));
}

// The files read from the cache and, dropped from it once the walk is done,
// from the disk: the pass then reads the first bytes of all in the order of
// the disk before it takes the groups.
class ScanReadFrom : public Scan, public ::testing::WithParamInterface<bool> {
protected:
    bool fromDisk() const { return GetParam(); }
    // After the walk's changes: the files leave the cache when read from the disk.
    void leaveTheCacheIfAsked() {
        if (fromDisk())
            dropped_ = dropTreeFromPageCache(host("c"));
    }
    void skipWhereNothingLeftTheCache() {
        if (fromDisk() && !dropped_)
            GTEST_SKIP() << "this file system keeps its files in memory";
    }
    // One CRC group of three files, C:\s\b among them.
    void writeAGroupOfThree() {
        settings.sameCrc = 1;
        write("c/a", "same");
        write("c/s/b", "same");
        write("c/s/t/c", "same");
    }
    // That group's list once C:\s\b is left out.
    static Lines theGroupWithoutB() {
        return {
            "/****** Sorted List ******/",
            "/* Group 1 (1 - 2) */",
            entry("4", "C:\\s\\t\\c", "FC50F144"),
            entry("4", "C:\\a", "FC50F144"),
            "/* Drive C:         2 Files,             8 Bytes */",
            "/* 1 File Could Not Be Read Or Changed During The Scan */",
            "/****** End Of Sorted List ******/",
        };
    }

private:
    bool dropped_ = false;
};

INSTANTIATE_TEST_SUITE_P(CacheAndDisk, ScanReadFrom, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "disk" : "cache"; });

TEST_P(ScanReadFrom, FilesChangedBeforeTheCrcPassAreInNoGroupAndCounted) {
    // Of one 4-byte group: one file gone, one replaced by another file with
    // the same bytes, one truncated, one grown, one written again in place
    // with the same bytes; only the two left untouched are compared. The
    // files changed would have formed a CRC group of their own (the same
    // bytes, or CRC 0), which a user could trust; the one written in place is
    // no longer the file the walk saw (its size and date are the list's).
    settings.sameCrc = 1;
    write("c/a", "same");
    write("c/s1/b", "same");
    write("c/s1/s2/c", "same");
    write("c/s1/s2/s3/d", "same");
    write("c/s1/s2/s3/e", "same");
    write("c/s1/s2/s3/s4/f", "same");
    write("c/s1/s2/s3/s4/g", "same");
    onEvent = [&](ScanEvent event) {
        if (event != ScanEvent::walkDone)
            return;
        std::filesystem::remove(host("c/s1/b"));
        // The new file exists before the old one goes, so it cannot be given
        // the old one's inode number again.
        write("c/s1/s2/s3/d.new", "same");
        std::filesystem::rename(host("c/s1/s2/s3/d.new"), host("c/s1/s2/s3/d"));
        std::filesystem::resize_file(host("c/s1/s2/s3/e"), 0);
        std::filesystem::resize_file(host("c/s1/s2/s3/s4/f"), 40000);
        // Its date moved for certain, whatever the clock's steps.
        write("c/s1/s2/s3/s4/g", "same");
        std::filesystem::last_write_time(host("c/s1/s2/s3/s4/g"),
                                         std::filesystem::last_write_time(host("c/a")) -
                                             std::chrono::hours(24));
        leaveTheCacheIfAsked();
    };
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("4", "C:\\s1\\s2\\c", "FC50F144"),
                              entry("4", "C:\\a", "FC50F144"),
                              "/* Drive C:         2 Files,             8 Bytes */",
                              "/* 5 Files Could Not Be Read Or Changed During The Scan */",
                              "/****** End Of Sorted List ******/",
                          }));
    skipWhereNothingLeftTheCache();
}

TEST_P(ScanReadFrom, TheBarMovesForwardOnlyAndFillsWithTheLastGroup) {
    // One group of files that differ in their first bytes: no duplicate is
    // ever found, so only the bytes can move the bar. From a disk the first
    // bytes of all are read first and may take long; the bar must show that
    // read without standing full at its end, and never go back.
    settings.sameCrc = 1;
    for (int i = 0; i < 100; ++i) {
        std::string bytes(20000, 'x');
        bytes.replace(0, 3, std::to_string(100 + i));
        write("c/f" + std::to_string(i), bytes);
    }
    size_t movesBefore = 0;
    std::vector<int> duringThePass;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone)
            leaveTheCacheIfAsked();
        if (event == ScanEvent::crcPassReading)
            movesBefore = progress.moves().size();
        if (event == ScanEvent::crcPassDone) {
            const std::vector<int> moves = progress.moves();
            duringThePass.assign(moves.begin() + static_cast<long>(movesBefore), moves.end());
        }
    };
    (void)scanBody();
    skipWhereNothingLeftTheCache();
    ASSERT_FALSE(duringThePass.empty());
    EXPECT_TRUE(std::is_sorted(duringThePass.begin(), duringThePass.end()))
        << ::testing::PrintToString(duringThePass);
    // Moves are made only where the tick changes: full is the last.
    EXPECT_EQ(duringThePass.back(), progress.numberOfTicks() - 1)
        << ::testing::PrintToString(duringThePass);
}

TEST_F(Scan, AbortDuringTheWalkEndsTheWalkButNotTheCrcPass) {
    settings.sameCrc = 1;
    for (const char* sibling : {"s1", "s2"}) {
        write(std::string("c/") + sibling + "/a", "same");
        write(std::string("c/") + sibling + "/deep/a", "same");
    }
    write("c/a", "same");
    std::vector<std::string> siblings; // in the order the file system gives them
    onEvent = [&](ScanEvent event) {
        if (event != ScanEvent::directoryEntered)
            return;
        const std::string directory = walkPosition.directory.get();
        if (directory == "C:\\s1" || directory == "C:\\s2") {
            siblings.push_back(directory);
            if (siblings.size() == 2)
                abortScan(); // the first sibling is done, files and all
        }
    };
    const Lines lines = scanBody();
    ASSERT_EQ(siblings.size(), 2u);
    const std::string first = siblings[0].substr(3); // "s1" or "s2"
    EXPECT_EQ(lines, (Lines{
                         "/****** Sorted List ******/",
                         "/* Group 1 (1 - 2) */",
                         entry("4", "C:\\" + first + "\\deep\\a", "FC50F144"),
                         entry("4", "C:\\" + first + "\\a", "FC50F144"),
                         "/* Drive C:         2 Files,             8 Bytes */",
                         "/* Aborted By User */",
                     }));
}

TEST_P(ScanReadFrom, AbortDuringTheCrcPassEntersNoFurtherGroup) {
    settings.sameCrc = 1;
    writeThreeGroups();
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone)
            leaveTheCacheIfAsked();
    };
    bool aborted = false;
    status.onText = [&](const std::string& text) {
        if (!aborted && text.rfind("Pass 2:", 0) == 0) {
            aborted = true;
            abortScan();
        }
    };
    // The 30-byte group is being read when the Abort comes; the root, which
    // the pass is inside of, is still handled; the 10-byte group is never
    // entered.
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("30", "C:\\a\\s", "BD89A27A"),
                              entry("30", "C:\\t", "BD89A27A"),
                              "/* Group 2 (3 - 4) */",
                              entry("20", "C:\\a\\b\\q", "27AD4247"),
                              entry("20", "C:\\a\\r", "27AD4247"),
                              "/* Drive C:         4 Files,           100 Bytes */",
                              "/* Aborted By User */",
                          }));
    EXPECT_TRUE(aborted);
    skipWhereNothingLeftTheCache();
}

TEST_P(ScanReadFrom, AbortTakesEffectWhileALargeFileIsRead) {
    // Two identical files of 4 MiB, whose reads wait between two blocks
    // until the Abort has come: the reads must end there, at the next
    // block, the files in no group. Cut short, they are not unreadable
    // either: nothing says they could not be read.
    settings.sameCrc = 1;
    for (const char* name : {"c/big", "c/sub/big"})
        write(name, std::string(4 << 20, 'b'));
    static std::atomic<bool> reading;
    reading = false;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone)
            leaveTheCacheIfAsked();
    };
    setBetweenBlocksHook([](int) {
        reading = true;
        (void)waitUntil([] { return stopRequests.aborts.load() != 0; }, std::chrono::seconds(60));
    });
    beginScan();
    ASSERT_TRUE(waitUntil([&] { return reading || workerTable.scanRunning.load() == 0; },
                          std::chrono::seconds(60)));
    abortScan();
    waitForScan();
    setBetweenBlocksHook(nullptr);
    EXPECT_TRUE(reading);
    const Lines lines = list.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "/****** Sorted List ******/");
    EXPECT_EQ(lines[lines.size() - 3], "/* Aborted By User */");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("big"), std::string::npos) << line;
        EXPECT_EQ(line.find("Could Not Be Read"), std::string::npos) << line;
    }
    skipWhereNothingLeftTheCache();
}

TEST_P(ScanReadFrom, ALargeFileBeingReadMovesTheBarAndIsNamedOnTheStatusLine) {
    // Two identical files of 1 MiB, whose reads wait between two blocks
    // until the test has looked: the bar stands where the bytes read so far
    // put it, above empty and below full, and the status line, still for a
    // moment, names the file being read. Let go, the pass ends with its group.
    settings.sameCrc = 1;
    const std::string bytes(1 << 20, 'b');
    write("c/big", bytes);
    write("c/sub/big", bytes);
    static std::atomic<bool> held, letGo;
    held = false;
    letGo = false;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone)
            leaveTheCacheIfAsked();
    };
    setBetweenBlocksHook([](int) {
        held = true;
        (void)waitUntil([] { return letGo.load(); }, std::chrono::seconds(60));
    });
    const std::string named = "Pass 2: Reading 1048576 C:\\";
    beginScan();
    (void)waitUntil(
        [&] { return status.text().rfind(named, 0) == 0 || workerTable.scanRunning.load() == 0; },
        std::chrono::seconds(60));
    const std::string line = status.text();
    const int tick = progress.armTickOffset();
    letGo = true;
    waitForScan();
    setBetweenBlocksHook(nullptr);
    EXPECT_TRUE(held);
    EXPECT_TRUE(line == statusLineText(named + "big") || line == statusLineText(named + "sub\\big"))
        << line;
    EXPECT_GT(tick, 0);
    EXPECT_LT(tick, progress.numberOfTicks() - 1);
    const Lines lines = list.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "/* Group 1 (1 - 2) */");
    skipWhereNothingLeftTheCache();
}

TEST_P(ScanReadFrom, AFileWrittenInPlaceWhileItIsReadIsInNoGroupAndCounted) {
    // Two identical files of 1 MiB; while the first read of the pass is
    // between two blocks, the start of one is written over, its size kept:
    // behind the read, where no test of the bytes still to come sees it.
    settings.sameCrc = 1;
    write("c/a", std::string(1 << 20, 'w'));
    write("c/s/b", std::string(1 << 20, 'w'));
    static std::string written;
    written = host("c/a").string();
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone)
            leaveTheCacheIfAsked();
    };
    setBetweenBlocksHook([](int) {
        setBetweenBlocksHook(nullptr);
        overwriteStart(written, "not the same any more");
    });
    const Lines lines = scanBody();
    setBetweenBlocksHook(nullptr);
    EXPECT_EQ(lines, (Lines{
                         "/****** Sorted List ******/",
                         "/* 1 File Could Not Be Read Or Changed During The Scan */",
                         "/****** End Of Sorted List ******/",
                     }));
    skipWhereNothingLeftTheCache();
}

TEST_P(ScanReadFrom, APathReplacedByALinkToAFifoIsNotOpened) {
    // A FIFO opened for reading, even without waiting, lets a writer that
    // waits for a reader go on: the pass must not open it at all. inotify
    // tells every open of it.
    writeAGroupOfThree();
    const std::string fifo = host("fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone) {
            std::filesystem::remove(host("c/s/b"));
            std::filesystem::create_symlink(fifo, host("c/s/b"));
            leaveTheCacheIfAsked();
        }
    };
    EXPECT_EQ(scanBody(), theGroupWithoutB());
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the FIFO was opened";
    ::close(watch);
    skipWhereNothingLeftTheCache();
}

TEST_P(ScanReadFrom, AFolderSwappedForALinkCountsItsMembersAsChanged) {
    // After the walk C:\s moves off the drive and a link to another folder,
    // with a file b of the same size, takes its place: the walk's handle of
    // C:\s still holds the files it saw, but C:\s\b names no file of them
    // now. Its members are changed, and what the link leads to is never read.
    writeAGroupOfThree();
    write("outside/b", "diff");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, host("outside/b").c_str(), IN_OPEN), 0);
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone) {
            std::filesystem::rename(host("c/s"), host("moved"));
            std::filesystem::create_directory_symlink(host("outside"), host("c/s"));
            leaveTheCacheIfAsked();
        }
    };
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* 2 Files Could Not Be Read Or Changed During The Scan */",
                              "/****** End Of Sorted List ******/",
                          }));
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the file behind the link was opened";
    ::close(watch);
    skipWhereNothingLeftTheCache();
}

// A folder changed after the walk, before the CRC pass reads its members.
// Of the group C:\a, C:\d\e and C:\p\q\b, each case changes C:\p\q or a
// folder above it, and C:\p\q\b is listed only where its path still leads
// to the folder the walk read, without a link or a mount on the way. A
// member read through the walk's handle of its folder, and one read by its
// path (no handle kept), give the same list.
using Host = std::function<std::filesystem::path(const std::string&)>;
struct FolderChange {
    const char* name;
    // After the walk; false where this process may not make the change.
    bool (*change)(const Host& host);
    bool bListed;
};

void writeDated(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
    setFixtureDate(file);
}

namespace fs = std::filesystem;

// clang-format off
const FolderChange folderChanges[] = {
    {"MovedAwayWithANewFolderOfTheSameNameInItsPlace", [](const Host& host) {
         fs::rename(host("c/p/q"), host("off"));
         fs::create_directory(host("c/p/q"));
         writeDated(host("c/p/q/b"), "diff"); // the same size and date
         return true;
     }, false},
    {"Renamed", [](const Host& host) {
         fs::rename(host("c/p/q"), host("c/p/r"));
         return true;
     }, false},
    {"ItsParentMovedAwayWithANewOneInItsPlace", [](const Host& host) {
         fs::rename(host("c/p"), host("off"));
         fs::create_directories(host("c/p/q"));
         writeDated(host("c/p/q/b"), "diff");
         return true;
     }, false},
    {"ItsParentSwappedForALinkToItself", [](const Host& host) {
         fs::rename(host("c/p"), host("c/p2"));
         fs::create_directory_symlink("p2", host("c/p"));
         return true;
     }, false},
    {"ItsParentSwappedForANewOneThatItWasMovedInto", [](const Host& host) {
         fs::rename(host("c/p"), host("off"));
         fs::create_directory(host("c/p"));
         fs::rename(host("off/q"), host("c/p/q"));
         return true;
     }, true},
    {"MountedOverByAFolderWithAnotherB", [](const Host& host) {
         fs::create_directory(host("other"));
         writeDated(host("other/b"), "diff");
         return bindOnThisThread(host("other"), host("c/p/q"));
     }, false},
    {"BoundBackInItsPlaceFromOffTheDrive", [](const Host& host) {
         fs::rename(host("c/p/q"), host("off"));
         fs::create_directory(host("c/p/q"));
         return bindOnThisThread(host("off"), host("c/p/q"));
     }, false},
};
// clang-format on

void PrintTo(const FolderChange& c, std::ostream* out) {
    *out << c.name;
}

// The change, whether the files come from the disk, and whether the walk
// keeps the handles of folders.
class ScanAfterAFolderChange
    : public Scan,
      public ::testing::WithParamInterface<std::tuple<FolderChange, bool, bool>> {};

TEST_P(ScanAfterAFolderChange, ListsAMemberOnlyWhereItsFolderIsStillWhatItsPathNames) {
    const auto& [folderChange, fromDisk, handlesKept] = GetParam();
    if (handlesKept && FolderHandles::usualBound() == 0)
        GTEST_SKIP() << "too low a limit on open files to hold folders";
    settings.sameCrc = 1;
    write("c/a", "same");
    write("c/d/e", "same");
    write("c/p/q/b", "same");
    bool changed = false, dropped = false;
    onEvent = [&](ScanEvent event) {
        if (event != ScanEvent::walkDone)
            return;
        changed =
            folderChange.change([this](const std::string& relative) { return host(relative); });
        if (fromDisk)
            dropped = dropTreeFromPageCache(host("c"));
    };
    // Fewer than 1,024 descriptors free: the walk keeps no handle.
    std::optional<DescriptorLimit> byPath;
    if (!handlesKept)
        byPath.emplace(512);
    const Lines lines = scanBody();
    byPath.reset();
    if (!changed)
        GTEST_SKIP() << "this process may not make the change";
    if (fromDisk && !dropped)
        GTEST_SKIP() << "this file system keeps its files in memory";
    if (folderChange.bListed)
        EXPECT_EQ(lines, (Lines{
                             "/****** Sorted List ******/",
                             "/* Group 1 (1 - 3) */",
                             entry("4", "C:\\p\\q\\b", "FC50F144"),
                             entry("4", "C:\\d\\e", "FC50F144"),
                             entry("4", "C:\\a", "FC50F144"),
                             "/* Drive C:         3 Files,            12 Bytes */",
                             "/****** End Of Sorted List ******/",
                         }));
    else
        EXPECT_EQ(lines, (Lines{
                             "/****** Sorted List ******/",
                             "/* Group 1 (1 - 2) */",
                             entry("4", "C:\\d\\e", "FC50F144"),
                             entry("4", "C:\\a", "FC50F144"),
                             "/* Drive C:         2 Files,             8 Bytes */",
                             "/* 1 File Could Not Be Read Or Changed During The Scan */",
                             "/****** End Of Sorted List ******/",
                         }));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanAfterAFolderChange,
                         ::testing::Combine(::testing::ValuesIn(folderChanges), ::testing::Bool(),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_disk" : "_cache") +
                                    (std::get<2>(info.param) ? "_handles" : "_byPath");
                         });

TEST_P(ScanReadFrom, AFifoPutInAFilesPlaceGivesUpNoneOfItsBytes) {
    // A FIFO renamed over a member after the walk, with bytes waiting in it
    // for another reader: the pass may open it (without waiting), but takes
    // none of them, and leaves the member out.
    writeAGroupOfThree();
    const std::string fifo = host("fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::write(held, "sent", 4), 4);
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone) {
            std::filesystem::rename(fifo, host("c/s/b"));
            leaveTheCacheIfAsked();
        }
    };
    EXPECT_EQ(scanBody(), theGroupWithoutB());
    char bytes[8] = {};
    EXPECT_EQ(::read(held, bytes, sizeof bytes), 4);
    EXPECT_EQ(std::string(bytes, 4), "sent");
    ::close(held);
    skipWhereNothingLeftTheCache();
}

TEST_F(Scan, RunningOutOfMemoryStopsTheScanWithItsMemoryError) {
    if (!addressSpaceLimitWorks)
        GTEST_SKIP() << "no address-space limit under the address or thread sanitizer";
    // Under ever wider address-space limits, from too little for the scan
    // thread to more than the scan needs: each scan ends, as completed, as
    // stopped by its memory failure with what it has listed, or (with too
    // little to start the scan thread) with the list left as it was. The
    // process never ends on an allocation failure.
    settings.sameCrc = 1;
    for (int group = 0; group < 60; ++group)
        for (int member = 0; member < 25; ++member)
            write("c/g" + std::to_string(group) + "/" + std::string(120, 'm') +
                      std::to_string(member),
                  std::string(static_cast<size_t>(group + 1), 'x'));
    enum Outcome { completed = 0, memoryError = 1, notStarted = 2, other = 3 };
    std::set<int> outcomes;
    for (size_t headroom = 0; headroom <= (48u << 20); headroom += (2u << 20)) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::alarm(30); // a scan that never ends fails the test, not the run
            // What earlier tests of this process freed goes back to the
            // system, so that the limit means about the same in any process.
            ::malloc_trim(0);
            // One arena for every thread: with a new arena per thread, each
            // allocation of a thread whose arena could not be reserved asks
            // the system again, and a scan takes seconds instead of milliseconds.
            ::mallopt(M_ARENA_MAX, 1);
            const rlimit limit{addressSpaceInUse() + headroom, RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &limit);
            try {
                beginScan();
            } catch (...) {
                ::_exit(other); // beginning a scan must not throw either
            }
            if (!waitUntil(
                    [] {
                        return workerTable.scanRunning.load() == 0 &&
                               workerTable.progressThread.load() == 0;
                    },
                    std::chrono::seconds(20)))
                ::_exit(other);
            // The scan is over: the limit is lifted for looking at its list.
            const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &unlimited);
            const Lines lines = list.lines();
            if (lines.size() == 1 && lines[0] == "Please Wait -- Building Directory Tree")
                ::_exit(notStarted);
            const bool finished =
                lines.size() >= 3 && lines[lines.size() - 2].rfind("/* Scan Finished ", 0) == 0;
            if (finished && lines[lines.size() - 3] == "/****** End Of Sorted List ******/")
                ::_exit(completed);
            if (std::find(lines.begin(), lines.end(), "/* Memory Error !!! */") != lines.end())
                ::_exit(memoryError);
            ::_exit(other);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "headroom " << headroom << ": signal "
                                       << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_NE(WEXITSTATUS(status), other) << "headroom " << headroom;
        outcomes.insert(WEXITSTATUS(status));
    }
    EXPECT_TRUE(outcomes.count(memoryError)) << "no limit failed inside the scan";
    EXPECT_TRUE(outcomes.count(completed)) << "no limit let the scan complete";
}

TEST_F(Scan, ClosingDuringTheCrcPassListsNoGroupAndEnds) {
    settings.sameCrc = 1;
    writeThreeGroups();
    bool closed = false;
    status.onText = [&](const std::string& text) {
        if (!closed && text.rfind("Pass 2:", 0) == 0) {
            closed = true;
            // What the main window's close does: abort, then the quiet stop.
            abortScan();
            workerTable.report = 0;
            stopRequests.closing = 1;
            CritSecGuard guard;
            workerTable.requestStop();
        }
    };
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Aborted By User */",
                          }));
    EXPECT_TRUE(closed);
}

TEST_F(Scan, CrcPassStopsAtTheDuplicateLimitWithItsStopLine) {
    settings.sameCrc = 1;
    settings.stopCount = 1;
    writeThreeGroups();
    // The 30-byte group reaches the limit; the root is still handled on the
    // way back; the list says that it stopped there.
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("30", "C:\\a\\s", "BD89A27A"),
                              entry("30", "C:\\t", "BD89A27A"),
                              "/* Group 2 (3 - 4) */",
                              entry("20", "C:\\a\\b\\q", "27AD4247"),
                              entry("20", "C:\\a\\r", "27AD4247"),
                              "/* Drive C:         4 Files,           100 Bytes */",
                              "/* Stopped 1 Duplicates Found (Limit = 1) */",
                          }));
    EXPECT_EQ(workerTable.scanThread.load(), 0u);
}

TEST_F(Scan, ThreeGibibyteFileKeepsItsTrueSize) {
    for (const char* name : {"c/big", "c/sub/big"}) {
        write(name, "");
        const int fd = ::open(host(name).c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, int64_t(3) << 30), 0);
        ::close(fd);
        setDate(host(name));
    }
    write("c/small", std::string(5000000, 'a'));
    write("c/sub/small", std::string(5000000, 'a'));
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("3,221,225,472", "C:\\sub\\big"),
                              entry("3,221,225,472", "C:\\big"),
                              "/* Group 2 (3 - 4) */",
                              entry("5,000,000", "C:\\sub\\small"),
                              entry("5,000,000", "C:\\small"),
                              "/* Drive C:         4 Files, 6,452,450,944 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
}

TEST_F(Scan, UnreadableDirectoryIsSkippedQuietly) {
    write("c/a", "same");
    write("c/open/a", "same");
    write("c/closed/a", "same");
    std::filesystem::permissions(host("c"), std::filesystem::perms(0755));
    std::filesystem::permissions(host("c/open"), std::filesystem::perms(0755));
    std::filesystem::permissions(host("c/closed"), std::filesystem::perms::none);
    // As root every directory reads; the scan runs as an ordinary user.
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        const Lines lines = scan();
        const Lines expected{
            "/****** Sorted List ******/",
            "/* Group 1 (1 - 2) */",
            entry("4", "C:\\open\\a"),
            entry("4", "C:\\a"),
            "/* Drive C:         2 Files,             8 Bytes */",
            "/****** End Of Sorted List ******/",
        };
        return lines.size() == 8 && Lines(lines.begin(), lines.begin() + 6) == expected;
    }));
}

TEST_F(Scan, UnreadableFilesAreInNoGroupAndCounted) {
    // Two different files that the user cannot read: no CRC tells them
    // apart, so they are no duplicates of anything.
    settings.sameCrc = 1;
    write("c/a", "same");
    write("c/open/a", "same");
    write("c/secret", "abcd");
    write("c/open/secret", "wxyz");
    std::filesystem::permissions(host("c"), std::filesystem::perms(0755));
    std::filesystem::permissions(host("c/open"), std::filesystem::perms(0755));
    std::filesystem::permissions(host("c/secret"), std::filesystem::perms::none);
    std::filesystem::permissions(host("c/open/secret"), std::filesystem::perms::none);
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        const Lines lines = scan();
        const Lines expected{
            "/****** Sorted List ******/",
            "/* Group 1 (1 - 2) */",
            entry("4", "C:\\open\\a", "FC50F144"),
            entry("4", "C:\\a", "FC50F144"),
            "/* Drive C:         2 Files,             8 Bytes */",
            "/* 2 Files Could Not Be Read Or Changed During The Scan */",
            "/****** End Of Sorted List ******/",
        };
        return lines.size() == 9 && Lines(lines.begin(), lines.begin() + 7) == expected;
    }));
}

TEST_F(Scan, DeepTreesWalkWithoutRecursion) {
    std::string deep = "c";
    for (int level = 0; level < 300; ++level)
        deep += "/d";
    write(deep + "/a", "same");
    write("c/a", "same");
    const Lines lines = scanBody();
    ASSERT_EQ(lines.size(), 6u);
    std::string drivePath = "C:";
    for (int level = 0; level < 300; ++level)
        drivePath += "\\d";
    EXPECT_EQ(lines[2], entry("4", drivePath + "\\a"));
    EXPECT_EQ(lines[3], entry("4", "C:\\a"));
}

TEST_F(Scan, TheTransientLinesOfAScan) {
    settings.sameCrc = 1;
    write("c/a", "same");
    Lines afterWalk;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone)
            afterWalk = list.lines();
    };
    scan();
    ASSERT_EQ(afterWalk.size(), 3u);
    EXPECT_EQ(afterWalk[0], "Please Wait -- Building Directory Tree");
    EXPECT_EQ(afterWalk[1].rfind("/****** Scan Started ", 0), 0u);
    EXPECT_EQ(afterWalk[1].size(), std::string("/****** Scan Started  ******/").size() + 24);
    EXPECT_EQ(afterWalk[2], "/****** Scan Done ******/");
    const auto texts = status.history();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Updating ListBox -- Please Wait --"),
              texts.end());
}

TEST_F(Scan, EndBoxAndTonesWhenReporting) {
    workerTable.report = 1;
    settings.beepOnStop = 1;
    clearRecordedTones();
    clearRecordedMessageBoxes();
    scriptMessageBoxAnswers({});
    write("c/a", "same");
    scan();
    const auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "    Done    ");
    EXPECT_EQ(boxes[0].text,
              "Scan Completed.\nYou May Now Want To Save The List Box Contents\n"
              "[Menu: FILE->ListBox->SaveContents]\nOr Use The Find / Tag Function.\n");
    EXPECT_EQ(boxes[0].icon, boxicon::information);
    EXPECT_EQ(boxes[0].owner, core.windowHandle());
    EXPECT_EQ(recordedTones(), (std::vector<Tone>{{880, 150}, {440, 150}, {660, 150}}));
}

TEST_F(Scan, StoppedScanReportsAbortedAndStaysBusyUntilItsLastLine) {
    workerTable.report = 1;
    clearRecordedMessageBoxes();
    scriptMessageBoxAnswers({});
    write("c/a", "same");
    write("c/b/a", "same");
    bool busyAtEnd = false;
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::directoryEntered)
            abortScan();
        if (event == ScanEvent::scanDone) {
            busyAtEnd = workerTable.isBusy();
            beginScan(); // a second scan now starts nothing
        }
    };
    const Lines lines = scan();
    EXPECT_TRUE(busyAtEnd);
    ASSERT_EQ(lines.size(), 4u); // stopped at the first directory: nothing to list
    EXPECT_EQ(lines[1], "/* Aborted By User */");
    const auto boxes = recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Scan Stopped");
    EXPECT_EQ(boxes[0].title, "Aborted");
}

TEST_F(Scan, ProgressThreadShowsDirectoryMaskAndCounters) {
    settings.sameCrc = 1;
    write("c/sub/a", "same");
    write("c/a", "same");
    std::string shown, counted;
    onEvent = [&](ScanEvent event) {
        if (event != ScanEvent::directoryEntered || walkPosition.directory.get() != "C:\\sub")
            return;
        // The progress thread refreshes every 110 ms; wait for it here, on
        // the scan thread, with a bound.
        waitUntil([&] { return status.text() == statusLineText("C:\\sub\\*"); },
                  std::chrono::seconds(5));
        shown = status.text();
        counted = statistics.text();
    };
    scan();
    EXPECT_EQ(shown, statusLineText("C:\\sub\\*"));
    EXPECT_EQ(counted, statusLineText("0 Dirs, 0 Files, 0 Possible Duplicates"));
    // After the walk the progress thread is gone before the final line.
    EXPECT_EQ(statistics.text(), statusLineText("3 Dirs, 2 Files, 1  Duplicates"));
    EXPECT_EQ(workerTable.progressThread.load(), 0u);
}

TEST_F(Scan, ClosingTheWindowSkipsPassAndListingButNotTheClosingLines) {
    settings.sameCrc = 1;
    write("c/a", "same");
    write("c/s/a", "same");
    onEvent = [&](ScanEvent event) {
        if (event == ScanEvent::walkDone) {
            workerTable.report = 0;
            stopRequests.closing = 1;
            abortScan();
        }
    };
    const Lines lines = scanBody();
    stopRequests.closing = 0;
    EXPECT_EQ(lines, (Lines{"/****** Sorted List ******/", "/* Aborted By User */"}));
}

TEST_F(Scan, DeletedCountersSurviveAScanTaggedOnesDoNot) {
    listCounters.restore({3, 30, 2, 20});
    write("c/a", "same");
    scan();
    EXPECT_EQ(listCounters.taggedCount(), 0);
    EXPECT_EQ(listCounters.taggedBytes(), 0);
    EXPECT_EQ(listCounters.deletedCount(), 2);
    EXPECT_EQ(listCounters.deletedBytes(), 20);
    EXPECT_EQ(status.text(),
              statusLineText("0 Files Tagged (0 bytes), 2 Files Deleted (20 bytes)"));
    listCounters.clear();
}

TEST(ApplyPriority, ClassFromTheSetting) {
    SettingsHolder settings;
    SettingsHolder* old = settingsHolder;
    settingsHolder = &settings;
    workerTable.clearAll();
    workerTable.listThread = currentThreadId();
    settings.currentPriority = 0;
    applyPriority();
    // An ordinary user who could never leave idle time is left where it was.
    EXPECT_EQ(::sched_getscheduler(0), canRaisePriorityAgain() ? SCHED_IDLE : SCHED_OTHER);
    settings.currentPriority = 7; // any other value is the regular class
    applyPriority();
    EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
    workerTable.clearAll();
    settingsHolder = old;
}

// Workers that find no settings (an engine test that set none): the progress
// thread writes its last statistics line as for a scan without a CRC pass,
// and the scan thread ends without a line and frees its slots.
TEST(ScanWorkers, WithoutSettingsEndQuietly) {
    SettingsHolder* const oldSettings = settingsHolder;
    TextPort* const oldStatistics = statisticsText;
    ListBoxPort* const oldList = listBox;
    MemoryText statistics;
    MemoryListBox list;
    settingsHolder = nullptr;
    statisticsText = &statistics;
    listBox = &list;
    scanStats.clearForScan();
    workerTable.clearAll(); // the progress slot clear: one last line, then the end
    progressWorker();
    EXPECT_EQ(statistics.text(), statusLineText("0 Dirs, 0 Files, 0  Duplicates"));
    workerTable.scanThread = workerTable.scanRunning = currentThreadId();
    scanWorker();
    EXPECT_TRUE(list.lines().empty());
    EXPECT_EQ(workerTable.scanThread.load(), 0u);
    EXPECT_EQ(workerTable.scanRunning.load(), 0u);
    settingsHolder = oldSettings;
    statisticsText = oldStatistics;
    listBox = oldList;
}

TEST(ScanTimeLine, HoursMinutesSeconds) {
    EXPECT_EQ(scanTimeLine(1000, 4700), "/* Scan Time 01:01:40 */");
    EXPECT_EQ(scanTimeLine(0, 0), "/* Scan Time 00:00:00 */");
    EXPECT_EQ(scanTimeLine(0, 100 * 3600 + 59), "/* Scan Time 100:00:59 */");
}

} // namespace
