// Save Contents and Restore Contents in the running program: the list and its
// counters come back exactly, damage and missing files are answered, and a
// save that fails keeps the list saved before.
#include "tests/mainwindow/app_fixture.h"

#include "engine/list/contents_file.h"
#include "engine/list/list_counters.h"
#include "engine/list/list_lines.h"
#include "engine/list/status_lines.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/context/statistics_line.h"

#include <chrono>
#include <csignal>
#include <iostream>

#include <sys/resource.h>
#include <sys/stat.h>

namespace apptest {
namespace {

const Tone errorTone{201, 250};

class ContentsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeScanProfile({"EnableErrorBeep=1"});
        start();
        clearRecordedTones();
        clearRecordedMessageBoxes();
    }

    void fill(const Lines& list) {
        IListBox& box = *window_->listBox;
        box.removeAll();
        for (const std::string& line : list)
            box.addAsLast(line);
        box.flush();
    }
    static size_t beeps() {
        size_t n = 0;
        for (const Tone& tone : recordedTones())
            n += tone == errorTone;
        return n;
    }
    fs::path savedFile() const { return home_ / contents::fileName; }

    // Each command works on a worker of its own: done once its slots are
    // clear and the screen has what it wrote.
    void waitForContentsWorker() {
        EXPECT_TRUE(app().waitFor(
            [] { return workerTable.listThread == 0 && workerTable.listRunning == 0; },
            scanBoundMs));
        window_->listBox->flush();
        app().processEvents();
    }
    void save() {
        runCommand(CommandId::saveContents);
        waitForContentsWorker();
    }
    void restore() {
        runCommand(CommandId::restoreContents);
        waitForContentsWorker();
    }

    static void setCounters(int32_t base) {
        scanStats.dirsScanned = base + 1;
        scanStats.filesExamined = base + 2;
        scanStats.filesExcluded = base + 3;
        scanStats.dirsExcluded = base + 4;
        scanStats.zipsListed = base + 5;
        scanStats.zipMembers = base + 6;
        scanStats.duplicates = base + 7;
        // awkward() holds no tagged line: the tag counters must say so.
        listCounters.restore({0, 0, base + 10, 6'000'000'000LL + base});
    }
    static std::vector<int64_t> counters() {
        const ScanStatistics& s = scanStats;
        const ListTotals list = listCounters.totals();
        return {s.dirsScanned,    s.filesExamined,   s.filesExcluded,  s.dirsExcluded,
                s.zipsListed,     s.zipMembers,      s.duplicates,     list.taggedCount,
                list.taggedBytes, list.deletedCount, list.deletedBytes};
    }

    // Lines with every pair, drive prefixes C: to Z:, trailing blanks and
    // bytes of every value from 128 up.
    static Lines awkward() {
        Lines list{"/* Twinsift V2.50 -- Scan Started 19-Jan-1996 */", groupLine(1, 1, 26)};
        for (char letter = 'C'; letter <= 'Z'; ++letter) {
            std::string path = std::string(1, letter) + ":\\1996\\**\\x/*y*/  ";
            list.push_back(entry("1,019", path));
        }
        std::string high = " raw ";
        for (int b = 128; b < 256; ++b)
            high += static_cast<char>(b);
        list.push_back(entry("96", "C:\\\xc3\xa9t\xc3\xa9\\" + high));
        list.push_back("/* Scan Finished */  ");
        return list;
    }
};

TEST_F(ContentsTest, SaveAndRestoreGiveBackTheSameListAndCounters) {
    const Lines list = awkward();
    fill(list);
    setCounters(100);
    const auto saved = counters();
    const std::string summary = tagSummaryText();
    save();
    EXPECT_EQ(beeps(), 0u);
    EXPECT_TRUE(recordedMessageBoxes().empty());

    fill({"/* other */", "/* lines */", "/* here */"});
    setCounters(5);
    needSearchDialog = 0;
    restore();
    EXPECT_EQ(lines(), list);
    EXPECT_EQ(counters(), saved);
    EXPECT_EQ(window_->statusText->text(), statusLineText(summary));
    EXPECT_EQ(window_->statisticsText->text(), statisticsLineShown(statisticsLineText(0)));
    EXPECT_EQ(window_->listBox->selection(), 1);
    EXPECT_EQ(needSearchDialog, 1) << "the next Find Next asks for its phrases";
    EXPECT_TRUE(window_->listBox->isUpdateEnabled());
    EXPECT_EQ(beeps(), 0u);
}

TEST_F(ContentsTest, AShortListIsNotSavedAndTheOldFileStays) {
    writeFile(contents::fileName, "old file");
    fill({"/* one */", "/* two */"});
    save();
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(fileText(savedFile()), "old file");
}

TEST_F(ContentsTest, ADamagedFileGivesTheCorruptionLine) {
    fill(awkward());
    setCounters(100);
    save();
    const std::string good = fileText(savedFile());
    const std::string corruption =
        "/* File: " + savedFile().string() + " Is Corrupted And Can Not Be Restored. */";
    std::string changedLine = good;
    changedLine[good.find('\n') + 5] ^= 0x02;
    std::string changedCounter = good;
    const size_t check = good.rfind("###", good.size() - 5);
    changedCounter[check - 2] = changedCounter[check - 2] == '1' ? '2' : '1';
    const std::pair<const char*, std::string> cases[] = {
        {"a changed list byte", changedLine},
        {"a changed counter", changedCounter},
        {"a truncated file", good.substr(0, good.size() / 2)},
        {"an empty file", ""},
    };
    for (const auto& [what, text] : cases) {
        writeFile(contents::fileName, text);
        fill(awkward());
        setCounters(100);
        clearRecordedTones();
        restore();
        EXPECT_EQ(lines(), Lines{corruption}) << what;
        EXPECT_EQ(counters(), std::vector<int64_t>(11, 0)) << what;
        EXPECT_EQ(beeps(), 1u) << what;
    }
}

TEST_F(ContentsTest, CountersTheLinesContradictGiveTheCorruptionLine) {
    // Twelve tagged lines, and counters that say -5 tagged of -1 bytes in a
    // file whose check value matches: no list to work on with such counts.
    Lines saved{"/* Twinsift */", groupLine(1, 1, 12)};
    for (int i = 0; i < 12; ++i)
        saved.push_back("*" + entry("10", "C:\\T" + std::to_string(i)).substr(1));
    contents::Counters stored{1, 12, 0, 0, 0, 0, 12, -5, -1, 0, 0};
    writeFile(contents::fileName, contents::write(saved, stored));
    fill(awkward());
    setCounters(100);
    restore();
    EXPECT_EQ(lines(), Lines{"/* File: " + savedFile().string() +
                             " Is Corrupted And Can Not Be Restored. */"});
    EXPECT_EQ(counters(), std::vector<int64_t>(11, 0));
    EXPECT_EQ(beeps(), 1u);

    stored[7] = 12;
    stored[8] = 120;
    writeFile(contents::fileName, contents::write(saved, stored));
    restore();
    EXPECT_EQ(lines(), saved) << "the same lines with their true counts come back";
    EXPECT_EQ(listCounters.taggedCount(), 12);
}

TEST_F(ContentsTest, RestoreWithoutASavedFileBeepsAndKeepsTheList) {
    fill(awkward());
    restore();
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(lines(), awkward());
}

TEST_F(ContentsTest, AFifoOrAFolderInTheSavedFilesPlaceIsAMissingFileNotAHang) {
    // Opened for reading, a FIFO without a writer would wait for one for good.
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(savedFile());
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(savedFile().c_str(), 0644), 0);
        else
            fs::create_directory(savedFile());
        fill(awkward());
        const std::size_t before = beeps();
        restore();
        EXPECT_EQ(beeps(), before + 1);
        EXPECT_EQ(lines(), awkward());
    }
}

// A write that fails half-way (here: the file size limit, which binds root
// too) keeps the list saved before, byte for byte, and says so.
TEST_F(ContentsTest, AFailedSaveLeavesTheOldFileWholeAndSaysSo) {
    fill(awkward());
    save();
    const std::string before = fileText(savedFile());
    ASSERT_FALSE(before.empty());

    Lines big = awkward();
    for (int i = 0; i < 2000; ++i)
        big.push_back(entry("1", "C:\\MANY\\FILE" + std::to_string(i)));
    fill(big);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = before.size() + 100;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(fileText(savedFile()), before);
    EXPECT_EQ(beeps(), 1u);
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Save Contents");
    EXPECT_NE(recordedMessageBoxes()[0].text.find("Unchanged"), std::string::npos);
    size_t leftovers = 0;
    for (const auto& item : fs::directory_iterator(home_))
        leftovers += item.path().filename().string().rfind(contents::fileName, 0) == 0;
    EXPECT_EQ(leftovers, 1u) << "no temporary file is left behind";

    restore();
    EXPECT_EQ(lines(), awkward());
}

// A full list: the figures go to the test's output.
TEST_F(ContentsTest, AFullListRoundTrips) {
    Lines big{"/* Twinsift V2.50 -- Scan Started */"};
    int group = 0;
    while (big.size() < 32701) {
        ++group;
        big.push_back(groupLine(group, 2 * group - 1, 2 * group));
        big.push_back(
            entry("1,234,567", "C:\\PHOTOS\\1996\\IMG_" + std::to_string(group) + ".JPG"));
        big.push_back(
            entry("1,234,567", "D:\\BACKUP\\PHOTOS\\1996\\IMG_" + std::to_string(group) + ".JPG"));
    }
    big.resize(32701);
    fill(big);
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    save();
    const auto t1 = Clock::now();
    fill({"/* a */", "/* b */", "/* c */"});
    const auto t2 = Clock::now();
    restore();
    const auto t3 = Clock::now();
    EXPECT_EQ(lines(), big);
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::cout << "Save Contents of " << big.size() << " lines: " << ms(t1 - t0)
              << " ms; Restore Contents: " << ms(t3 - t2) << " ms; file "
              << fs::file_size(savedFile()) << " bytes\n";
}

} // namespace
} // namespace apptest
