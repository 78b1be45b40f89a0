/*
 * Checks how CrcPassProgress places the bar and fills the status line during the CRC pass. The bar
 * position comes from three sources: bytes read by threads registered through a ReadingThread, the
 * byte sizes of groups reported to tookGroup against the total given to willTake, and duplicates
 * found so far against the count from the walk. start and stop run the display. A file that a
 * registered thread is reading is named in the status line once the line has stood still for
 * CrcPassProgress::moment, and fittedPath, which shortens that path, is checked on its own.
 */
#include "engine/scan/crc/crc_progress.h"

#include "engine/list/status_lines.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/members/crc32.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/engine_state.h"
#include "engine/state/window_refs.h"
#include "platform/memory_ports.h"
#include "tests/engine/temp_files.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// A pass's progress written into the in-memory bar and status line; the
// bytes read are read from real files on the test's thread, as a reader of
// the pass reads them.
class CrcProgress : public TempFiles {
protected:
    // scanStats and stopRequests are globals shared by every test, so a duplicates count or an
    // abort set by one test is cleared both before and after each.
    void SetUp() override {
        TempFiles::SetUp();
        scanStats.clearForScan();
        stopRequests.aborts = 0;
    }
    void TearDown() override {
        scanStats.clearForScan();
        stopRequests.aborts = 0;
        TempFiles::TearDown();
    }

    // Writes a fresh file of the given size and reads it through readFileCrc, so the bytes count
    // as a pass reader's would. Zero or less reads nothing, which the NothingReadYet case needs.
    void readBytes(int64_t bytes) {
        if (bytes <= 0)
            return;
        const std::string path = file("read" + std::to_string(files_++), std::string(bytes, 'x'));
        ASSERT_EQ(readFileCrc(path, -1).bytesRead, bytes);
    }
    // Maps the progress's parts onto the bar. With the cases' ticks running 0 to 32, half of
    // wholeParts (500 of 1000 bytes read) gives tick 16.
    int tickOf(const CrcPassProgress& progress) {
        return static_cast<int>(progress.parts() * (bar.numberOfTicks() - 1) /
                                CrcPassProgress::wholeParts);
    }

    MemoryProgress bar;
    FinderCore core{&bar};
    MemoryText status;
    ScanPorts ports{&core, nullptr, &status, nullptr};
    MemberTexts texts;

private:
    int files_ = 0;
};

// The cases show the rules. Reads alone stop a tick short at 31, even when more bytes are read
// than expected. Groups taken count as their bytes, so 750 of 1000 gives 24, and only all groups
// taken reach 32. Two of four walk duplicates lift 100 bytes read from tick 3 to 16.
struct BarCase {
    const char* name;
    int64_t toTake; // the bytes of the groups' members
    int64_t read;
    int64_t taken; // of the groups done with
    int32_t walkDuplicates;
    int32_t duplicates;
    int tick; // of 0 to 32
};

void PrintTo(const BarCase& c, std::ostream* out) {
    *out << c.name;
}

class CrcProgressBar : public CrcProgress, public ::testing::WithParamInterface<BarCase> {};

// clang-format off
const BarCase barCases[] = {
    {"NothingReadYet",                       1000,    0,    0, 3, 0,  0},
    {"FollowsTheBytesRead",                  1000,  500,    0, 3, 0, 16},
    {"AllReadButNotTakenStaysATickShort",    1000, 1000,    0, 3, 0, 31},
    {"AFileGrownSinceTheWalkStaysATickShort",1000, 3000,    0, 3, 0, 31},
    {"FollowsGroupsTakenAheadOfTheReads",    1000,  100,  750, 3, 0, 24},
    {"FullOnceEveryGroupIsTaken",            1000,  100, 1000, 3, 0, 32},
    {"NeverBelowTheDuplicatesFound",         1000,  100,    0, 4, 2, 16},
    {"NothingToTake",                           0,    0,    0, 0, 0,  0},
};
// clang-format on

TEST_P(CrcProgressBar, StandsWhereTheBytesOrTheDuplicatesPutIt) {
    // Bytes count only while the ReadingThread lives, and the duplicates are set just before the
    // tick is taken, so parts() sees them.
    const BarCase& c = GetParam();
    CrcPassProgress progress(ports, texts, c.walkDuplicates);
    progress.willTake(c.toTake);
    {
        const CrcPassProgress::ReadingThread reading(progress);
        readBytes(c.read);
    }
    progress.tookGroup(c.taken);
    scanStats.duplicates = c.duplicates;
    EXPECT_EQ(tickOf(progress), c.tick);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrcProgressBar, ::testing::ValuesIn(barCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Of the 1200 bytes read, only the 500 inside the ReadingThread scope count, giving tick 16 of the
// 1000 expected.
TEST_F(CrcProgress, AThreadCountsOnlyWhileItReadsForThePass) {
    CrcPassProgress progress(ports, texts, 1);
    progress.willTake(1000);
    readBytes(300); // before
    {
        const CrcPassProgress::ReadingThread reading(progress);
        readBytes(500);
    }
    readBytes(400); // after: the listing's reads, long after the pass
    EXPECT_EQ(tickOf(progress), 16);
}

// Each round has its own bar so its moves are recorded apart. The abort is raised after start, and
// only a pass not aborted moves the bar to 32 on stop. TearDown clears the abort left set here.
TEST_F(CrcProgress, ThePassEndMovesTheBarUnlessItWasAborted) {
    for (const bool aborted : {false, true}) {
        SCOPED_TRACE(aborted ? "aborted" : "ended");
        MemoryProgress shown;
        FinderCore window{&shown};
        const ScanPorts to{&window, nullptr, &status, nullptr};
        CrcPassProgress progress(to, texts, 1);
        progress.willTake(1000);
        progress.start();
        stopRequests.aborts = aborted ? 1 : 0;
        progress.tookGroup(1000);
        progress.stop();
        const std::vector<int> moves = aborted ? std::vector<int>{0} : std::vector<int>{0, 32};
        EXPECT_EQ(shown.moves(), moves);
    }
}

TEST_F(CrcProgress, AFileReadWhileTheLineStandsStillForAMomentIsNamed) {
    FileEntry entry;
    entry.folder = texts.folders.folderOf("C:\\" + std::string(80, 'd') + "\\");
    entry.name = texts.names.keep("last.bin");
    entry.size = 123;
    CrcPassProgress progress(ports, texts, 1);
    progress.willTake(123);
    const CrcPassProgress::ReadingThread reading(progress);
    // With ReadingMember marking the entry as the one this thread reads, the expected line fills
    // 76 columns: 20 for the prefix and 56 for the path, cut to the drive, the ellipsis, the last
    // 41 folder characters and the name.
    const ReadingMember member(entry);
    // The path fitted into the line: its drive, and its end with the name.
    const std::string named =
        statusLineText("Pass 2: Reading 123 C:\\..." + std::string(41, 'd') + "\\last.bin");
    const auto started = std::chrono::steady_clock::now();
    progress.start();
    ASSERT_TRUE(waitUntil([&] { return status.text() == named; }, std::chrono::seconds(10)))
        << status.text();
    EXPECT_GE(std::chrono::steady_clock::now() - started, CrcPassProgress::moment);

    // A member's line takes its place; the read still goes on, and once the
    // line stands still again it is named again.
    progress.memberShown();
    ports.showStatus("Pass 2: CRC-32 1 1 C:\\other");
    ASSERT_TRUE(waitUntil([&] { return status.text() == named; }, std::chrono::seconds(10)))
        << status.text();
    progress.stop();
}

struct FitCase {
    const char* name;
    const char* path;
    size_t room;
    const char* fitted;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class FittedPath : public ::testing::TestWithParam<FitCase> {};

// clang-format off
const FitCase fitCases[] = {
    {"FitsWhole",                  "C:\\a\\b.txt",             10, "C:\\a\\b.txt"},
    {"KeepsTheDriveAndTheEnd",     "C:\\abcdefghij\\name.txt", 16, "C:\\...j\\name.txt"},
    {"WithoutADriveOnlyTheEnd",    "abcdefghij",                8, "...fghij"},
    {"NeverCutsIntoACharacter",    "C:\\dir\\\xC3\x96lm\xC3\xBChle.txt", 14, "C:\\...hle.txt"},
    {"TooLittleRoomLeavesItWhole", "C:\\abcdefghij\\name.txt",  6, "C:\\abcdefghij\\name.txt"},
};
// clang-format on

TEST_P(FittedPath, ShowsWhatNamesTheFile) {
    // Room counts bytes. In the UTF-8 case a 14th byte would end inside the two-byte ü, so the fit
    // keeps 13 bytes. With room 6 only the drive and ellipsis would fit, so the path stays whole.
    EXPECT_EQ(fittedPath(GetParam().path, GetParam().room), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(Cases, FittedPath, ::testing::ValuesIn(fitCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
