/*
 * Checks the text of listing and status lines, then lists small duplicate trees into an in-memory
 * list box. The format tests call the line builders directly, swapping the global settings and
 * counters they read and restoring them afterwards. The Listing fixture builds groups with
 * insertFile and runs listGroups or listCrcGroups. These walk the tree from the greatest key down,
 * number groups and entries, stop at a fixed line count with a FULL line, and keep drive totals
 * and hidden-group counts as they go.
 */
#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/list/status_lines.h"
#include "engine/profile/settings_holder.h"
#include "engine/scan/context/group_inserts.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/context/statistics_line.h"
#include "engine/scan/listing/listing.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/engine_state.h"
#include "engine/state/window_refs.h"
#include "platform/memory_ports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
constexpr const char* date = " 4-Mar-2021 05:06:08";

TEST(EntryLine, TheThreeFormats) {
    EXPECT_EQ(entryLine(date, 1234, CrcColumn::none, 0, "C:\\A"),
              "  4-Mar-2021 05:06:08     1,234 - C:\\A");
    EXPECT_EQ(entryLine(date, 12345678, CrcColumn::known, 0xABC, "C:\\B"),
              "  4-Mar-2021 05:06:08 12,345,678 00000ABC C:\\B");
    EXPECT_EQ(entryLine(date, 0, CrcColumn::unknown, 5, "C:\\C"),
              "  4-Mar-2021 05:06:08         0 ?? C:\\C");
}

TEST(CommentLines, GroupAndDriveTotals) {
    EXPECT_EQ(groupLine(3, 10, 12), "/* Group 3 (10 - 12) */");
    // The count sits right-aligned in a nine-column field and the byte sum in a thirteen-column
    // one, each after a space, so 1,234,567,890 keeps only its first nine characters.
    EXPECT_EQ(driveTotalLine('D', 12, 3221225472),
              "/* Drive D:        12 Files, 3,221,225,472 Bytes */");
    // The count is cut to its field as its format says (a list
    // never holds that many lines); a byte sum of 10 GB and more widens its
    // field rather than show a wrong number.
    EXPECT_EQ(driveTotalLine('C', 1234567890, 12345678901234),
              "/* Drive C: 1,234,567 Files, 12,345,678,901,234 Bytes */");
    // 9,999,999,999 is thirteen characters, the most the byte field holds; 10,000,000,000 in the
    // next case needs fourteen and widens the field by one.
    EXPECT_EQ(driveTotalLine('E', 3, 9999999999),
              "/* Drive E:         3 Files, 9,999,999,999 Bytes */");
    EXPECT_EQ(driveTotalLine('F', 3, 10000000000),
              "/* Drive F:         3 Files, 10,000,000,000 Bytes */");
}

// Shorter text is padded with spaces to 76 columns, and longer text keeps its first 76.
TEST(StatusLines, CutOrPaddedToSeventySixColumns) {
    EXPECT_EQ(statusLineText("abc"), "abc" + std::string(73, ' '));
    EXPECT_EQ(statusLineText(std::string(80, 'x')), std::string(76, 'x'));
}

// Points the global settingsHolder at a local one and clears the global counters, restoring both
// at the end.
TEST(StatusLines, StatisticsAndTagSummary) {
    SettingsHolder settings;
    SettingsHolder* old = settingsHolder;
    settingsHolder = &settings;
    scanStats.clearForScan();
    listCounters.clear();
    scanStats.dirsScanned = 1024;
    scanStats.filesExamined = 18311;
    scanStats.duplicates = 96;
    EXPECT_EQ(statisticsLineText(0), "1,024 Dirs, 18,311 Files, 96  Duplicates");
    settings.sameCrc = 1;
    // Possible appears only with sameCrc set and an argument of 1; otherwise a blank stands in its
    // place, leaving two spaces.
    EXPECT_EQ(statisticsLineText(1), "1,024 Dirs, 18,311 Files, 96 Possible Duplicates");
    EXPECT_EQ(statisticsLineText(0), "1,024 Dirs, 18,311 Files, 96  Duplicates");
    // ExDirs, ExFiles and the zip part are absent while their counts are zero. The zip part shows
    // once zipMembers is set, even with no zips listed.
    scanStats.dirsExcluded = 2;
    scanStats.filesExcluded = 3000;
    scanStats.zipMembers = 12;
    EXPECT_EQ(
        statisticsLineText(0),
        "1,024 Dirs, 2 ExDirs, 18,311 Files, 3,000 ExFiles, (12 Files In 0 Zips) 96  Duplicates");
    // restore takes tagged files, tagged bytes, deleted files and deleted bytes, in the order the
    // text shows them. A count of 1 gives File, while 0 and 1,234 give Files.
    listCounters.restore({1, 2048, 0, 0});
    EXPECT_EQ(tagSummaryText(), "1 File Tagged (2,048 bytes), 0 Files Deleted (0 bytes)");
    listCounters.restore({1234, 2048, 1, 3221225472});
    EXPECT_EQ(tagSummaryText(),
              "1,234 Files Tagged (2,048 bytes), 1 File Deleted (3,221,225,472 bytes)");
    scanStats.clearForScan();
    listCounters.clear();
    settingsHolder = old;
}

// showStatistics writes through the global statisticsText. The last case, every counter at
// INT32_MAX, is far longer than statusLineWidth and must arrive whole.
TEST(StatusLines, TheStatisticsLineIsPaddedButNeverCut) {
    SettingsHolder settings;
    settings.sameCrc = 1;
    SettingsHolder* oldSettings = settingsHolder;
    TextPort* oldText = statisticsText;
    MemoryText shown;
    settingsHolder = &settings;
    statisticsText = &shown;
    // clang-format off
    const struct {
        int32_t dirs, exDirs, files, exFiles, members, zips, duplicates; int possible;
        const char* text;
    } cases[] = {
        {3,      0,      5,       0,      0,       0,     2,      0,
         "3 Dirs, 5 Files, 2  Duplicates"},
        {84213,  0,      2917630, 0,      0,       0,     691202, 1,
         "84,213 Dirs, 2,917,630 Files, 691,202 Possible Duplicates"},
        {84213,  1204,   2917630, 48113,  0,       0,     691202, 0,
         "84,213 Dirs, 1,204 ExDirs, 2,917,630 Files, 48,113 ExFiles, 691,202  Duplicates"},
        {2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 1,
         "2,147,483,647 Dirs, 2,147,483,647 ExDirs, 2,147,483,647 Files, "
         "2,147,483,647 ExFiles, (2,147,483,647 Files In 2,147,483,647 Zips) "
         "2,147,483,647 Possible Duplicates"},
    };
    // clang-format on
    for (const auto& c : cases) {
        scanStats.clearForScan();
        scanStats.dirsScanned = c.dirs;
        scanStats.dirsExcluded = c.exDirs;
        scanStats.filesExamined = c.files;
        scanStats.filesExcluded = c.exFiles;
        scanStats.zipMembers = c.members;
        scanStats.zipsListed = c.zips;
        scanStats.duplicates = c.duplicates;
        showStatistics(c.possible);
        std::string expected = c.text;
        if (expected.size() < statusLineWidth)
            expected.resize(statusLineWidth, ' ');
        EXPECT_EQ(shown.text(), expected);
    }
    scanStats.clearForScan();
    statisticsText = oldText;
    settingsHolder = oldSettings;
}

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.sameSize = 1;
        settings_.minDupsInGroup = 2;
        settings_.maxDupsInGroup = 100000;
        scanStats.duplicates = 0;
        scan_.phase = 1;
        list_.addAsLast("/****** Sorted List ******/");
    }
    // A group of the first tree, or of the one given.
    void group(const std::string& key, int members, char drive = 'C', GroupTree* tree = nullptr) {
        // Every member goes under the same key, so F0 onward form one group node of that many
        // 10-byte entries.
        for (int i = 0; i < members; ++i)
            insertFile(scan_, tree != nullptr ? *tree : scan_.fileTree, key,
                       std::string(1, drive) + ":\\F" + std::to_string(i), 10, date, 0);
    }

    SettingsHolder settings_;
    MemoryListBox list_;
    MemoryText status_;
    MemoryProgress progress_;
    FinderCore core_{&progress_};
    ScanContext scan_{settings_, {&core_, &list_, &status_, nullptr}};
};

TEST_F(Listing, FullInTheMiddleOfAGroup) {
    // Listing runs from the greatest key down, so B is group 1 with entries 1 to 3. A is group 2,
    // whose line announces all 40000 entries though the list fills first. Indexes 6 to 32700 hold
    // F0 to F32694, so drive C gets 3 + 32695 = 32698 files and 326980 bytes; only listed files
    // are counted.
    group("B", 3);
    group("A", 40000);
    listGroups(scan_);
    const Lines lines = list_.lines();
    ASSERT_EQ(lines.size(), 32702u);
    EXPECT_EQ(lines[1], "/* Group 1 (1 - 3) */");
    EXPECT_EQ(lines[5], "/* Group 2 (4 - 40003) */");
    EXPECT_EQ(lines[32700], entryLine(date, 10, CrcColumn::none, 0, "C:\\F32694"));
    EXPECT_EQ(lines[32701], "/* List Box Is FULL */");
    EXPECT_EQ(scan_.driveTotals.files['C' - 'A'], 32698);
    EXPECT_EQ(scan_.driveTotals.bytes['C' - 'A'], 326980);
}

TEST_F(Listing, CrcListingHoldsOneLineMore) {
    // After the header and group line, the CRC listing fits the 32700 entries F0 to F32699,
    // showing the 0 given at insertion as a known CRC.
    group("A", 40000, 'C', &scan_.crcTree);
    listCrcGroups(scan_);
    const Lines lines = list_.lines();
    ASSERT_EQ(lines.size(), 32703u);
    EXPECT_EQ(lines[32701], entryLine(date, 10, CrcColumn::known, 0, "C:\\F32699"));
    EXPECT_EQ(lines[32702], "/* List Box Is FULL */");
}

TEST_F(Listing, AFullListStillCountsTheGroupsItIsInside) {
    // The root's greater side fills the list; the root (a small group) is
    // still counted on the way back, its less side never entered.
    settings_.minDupsInGroup = 3;
    // M, inserted first, is the root; Z goes to its greater side and A to its less side.
    group("M", 2);
    group("Z", 40000);
    group("A", 2);
    listGroups(scan_);
    EXPECT_EQ(list_.lines().back(), "/* List Box Is FULL */");
    EXPECT_EQ(scanStats.smallGroupsHidden.load(), 1);
    scanStats.smallGroupsHidden = 0;
}

TEST_F(Listing, ProgressEveryFthLine) {
    // A group line and 200 entries make 201 added lines, and every third gives a status, 67 in
    // all. The first shows 3 of 202 as 1%, the percentage truncated.
    group("A", 200);
    listGroups(scan_);
    // 202 lines expected: every third added line shows progress.
    EXPECT_EQ(scan_.counts.linesExpected, 1 + 3 + 198);
    const auto texts = status_.history();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), statusLineText("Busy... Adding Entry 3 of 202 (1%)"));
    EXPECT_EQ(texts.size(), 201u / 3);
    EXPECT_EQ(progress_.moves().back(), 31); // 201 of 202; the scan fills the bar after the listing
}

TEST_F(Listing, EveryNodeIsFreedAndEmptyRootListsNothing) {
    listGroups(scan_);
    EXPECT_EQ(list_.lines(), Lines{"/****** Sorted List ******/"});
    settings_.minDupsInGroup = 0; // even so, an empty tree has no group
    listGroups(scan_);
    EXPECT_EQ(list_.lines(), Lines{"/****** Sorted List ******/"});
}

// D is set before C, yet C is listed first: the lines follow letter order, and letters with no
// files give no line.
TEST(ListDriveTotals, LettersWithListedFilesInOrder) {
    MemoryListBox list;
    DriveStatistics statistics;
    statistics.files['D' - 'A'] = 2;
    statistics.bytes['D' - 'A'] = 2048;
    statistics.files['C' - 'A'] = 1;
    statistics.bytes['C' - 'A'] = 5;
    listDriveTotals(ScanPorts{nullptr, &list, nullptr, nullptr}, statistics);
    EXPECT_EQ(list.lines(), (Lines{"/* Drive C:         1 Files,             5 Bytes */",
                                   "/* Drive D:         2 Files,         2,048 Bytes */"}));
}

} // namespace
