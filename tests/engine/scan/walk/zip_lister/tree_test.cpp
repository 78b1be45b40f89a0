/*
 * Calls listZipFile directly on archives built by ZipFixture, with the test's own SettingsHolder
 * installed as the global settingsHolder, and reads the result back out of the scan's fileTree.
 * groups walks every keyed group node and collects its entries as Member records under the node's
 * key, so one map comparison checks keys, paths, sizes, CRCs and date texts together.
 * reportedDateText runs the lister on the archive and rewrites the date it prints into the list's
 * form, so expectations follow whatever date the archive got when it was built. Global counters
 * are cleared in SetUp, and the tree is cleared by tests that list more than once.
 */
#include "engine/profile/settings_holder.h"
#include "engine/scan/context/group_inserts.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/scan/tree/group_tree_walk.h"
#include "engine/scan/walk/zip_lister.h"

#include "tests/engine/zip_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// One entry as groups reads it; the defaulted == lets whole group maps compare.
struct Member {
    std::string path;
    int64_t size;
    uint32_t crc;
    std::string dateText;
    bool operator==(const Member&) const = default;
};

// Archives listed straight into the scan's first tree, with the settings of a scan.
class ZipTree : public ZipFixture {
protected:
    void SetUp() override {
        ZipFixture::SetUp();
        // The global is saved here and restored in TearDown, so later tests see the settings they
        // had before.
        saved_ = settingsHolder;
        settingsHolder = &settings_;
        settings_.zipView = "unzip.exe";
        settings_.unzipNameColumn = 58;
        // The date range is wide enough that members dated when the archive was built pass the
        // date filter.
        settings_.minDate = {1, 1, 1980};
        settings_.maxDate = {12, 31, 2107};
        // The counters are global; clearing them makes the counts this test checks its own.
        scanStats.clearForScan();
    }
    void TearDown() override {
        settingsHolder = saved_;
        ZipFixture::TearDown();
    }

    // Every group, key to members in insertion order.
    std::map<std::string, std::vector<Member>> groups() {
        std::map<std::string, std::vector<Member>> result;
        walkDescending(
            scan_.fileTree, [] { return true; },
            [&](GroupNode& node) {
                if (node.key.empty())
                    return;
                std::vector<Member>& members = result[std::string(node.key)];
                // A group's entries start at the node's own first entry and follow next to the
                // end.
                for (FileEntry* entry = &node.entries; entry != nullptr; entry = entry->next)
                    members.push_back({entry->path(scan_.texts), entry->size, entry->crc,
                                       entry->dateText(scan_.texts)});
            });
        return result;
    }

    // The date and time unzip itself reports for a member, as "DD-Mon-YYYY HH:MM   ".
    std::string reportedDateText(const std::string& archive, const std::string& member) {
        static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        std::string text = listing(archive);
        // Matching two blanks, the name and a newline finds the line that ends in exactly this
        // name. "  a.txt\n" does not match "dir/sub/a.txt", because a slash comes before that
        // "a.txt".
        std::size_t at = text.find("  " + member + "\n");
        EXPECT_NE(at, std::string::npos) << text;
        std::size_t lineStart = text.rfind('\n', at) + 1;
        std::string line = text.substr(lineStart, at - lineStart);
        // "       6  Stored        6   0% 2026-12-16 06:13 363a3020"
        std::size_t date = line.find_first_of("0123456789", line.find('%') + 1);
        int year = std::stoi(line.substr(date, 4));
        int month = std::stoi(line.substr(date + 5, 2));
        int day = std::stoi(line.substr(date + 8, 2));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%2d-%s-%d %s   ", day, months[month - 1], year,
                      line.substr(date + 11, 5).c_str());
        return buffer;
    }

    // Lists the archive as the walk hands over the file it found there.
    void listArchive(const std::string& relative) {
        struct stat status {};
        // Hands over the archive's device and inode numbers together with its drive path, as the
        // walk does.
        ASSERT_EQ(::stat(host(relative).c_str(), &status), 0);
        listZipFile(scan_, drive(relative),
                    {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)});
    }

    SettingsHolder settings_;
    // Declared after settings_, so settings_ is constructed before the context that takes it.
    ScanContext scan_{settings_, {}};

private:
    SettingsHolder* saved_ = nullptr;
};

} // namespace

TEST_F(ZipTree, MembersEnterTheTreeUnderTheirKeys) {
    writeFile("a.txt", "hello\n");
    writeFile("empty.txt", "");
    writeFile("dir/sub/a.txt", "hello\n");
    writeFile("with blank.txt", "sp\n");
    zip({"t.zip", "a.txt", "empty.txt", "dir/sub/a.txt", "with blank.txt"});
    settings_.sameName = 1;
    settings_.sameSize = 1;

    listArchive("t.zip");
    std::string date = reportedDateText("t.zip", "a.txt");
    EXPECT_EQ(date.size(), 20u);
    // Keys are the last name part, "?" and the size. Both a.txt members share "a.txt?6" and form
    // the only group of two, which is why duplicates is 1 while zipMembers counts all 4.
    std::map<std::string, std::vector<Member>> expected = {
        {"a.txt?6",
         {{"C:\\t.zip->a.txt", 6, 0x363a3020u, date},
          {"C:\\t.zip->dir/sub/a.txt", 6, 0x363a3020u,
           reportedDateText("t.zip", "dir/sub/a.txt")}}},
        {"empty.txt?0", {{"C:\\t.zip->empty.txt", 0, 0, reportedDateText("t.zip", "empty.txt")}}},
        {"with blank.txt?3",
         {{"C:\\t.zip->with blank.txt", 3, 0x661c9ff3u,
           reportedDateText("t.zip", "with blank.txt")}}},
    };
    EXPECT_EQ(groups(), expected);
    EXPECT_EQ(scanStats.zipsListed.load(), 1);
    EXPECT_EQ(scanStats.zipMembers.load(), 4);
    EXPECT_EQ(scanStats.duplicates.load(), 1);
}

TEST_F(ZipTree, AMemberJoinsAFileByNameOnly) {
    writeFile("a.txt", "hello\n");
    zip({"t.zip", "a.txt"});
    // clang-format off
    const struct { int name, size, date; bool joins; } cases[] = {
        {1, 0, 0, true},   // the only comparison whose parts look alike
        {1, 1, 0, false},
        {0, 1, 0, false},
        {1, 0, 1, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case starts from an empty tree, so no earlier case's entries can join.
        scan_.fileTree.clear();
        settings_.sameName = c.name;
        settings_.sameSize = c.size;
        settings_.sameDate = c.date;
        // The walk's key of the file on disk: "%09lld?" size, name, "?" date.
        std::string fileKey = std::string(c.size ? "000000006?" : "") + (c.name ? "A.TXT" : "") +
                              (c.date ? "?121620260613" : "");
        insertFile(scan_, scan_.fileTree, fileKey, "C:\\A.TXT", 6, "16-Dec-2026 06:13:00", 0);
        listArchive("t.zip");
        bool joined = false;
        for (const auto& [key, members] : groups())
            joined = joined || members.size() == 2;
        EXPECT_EQ(joined, c.joins) << c.name << c.size << c.date;
    }
}

TEST_F(ZipTree, SizeAndDateFiltersDropMembers) {
    writeFile("small.txt", "1");
    writeFile("large.txt", std::string(100, 'x'));
    zip({"t.zip", "small.txt", "large.txt"});
    settings_.sameName = 1;
    // small.txt is 1 byte and falls below the minimum of 2; large.txt passes.
    settings_.minSize = 2;
    listArchive("t.zip");
    EXPECT_EQ(groups().count("large.txt"), 1u);
    EXPECT_EQ(groups().count("small.txt"), 0u);

    scan_.fileTree.clear();
    settings_.minSize = 0;
    settings_.maxDate = {12, 31, 1999}; // the members are dated now
    listArchive("t.zip");
    EXPECT_TRUE(groups().empty());
    // zipMembers is not cleared between the two listings: the 1 is large.txt from the first, and
    // the second listing added nothing.
    EXPECT_EQ(scanStats.zipMembers.load(), 1); // only the one that entered
}

TEST_F(ZipTree, FolderEntriesDoNotGroupByName) {
    writeFile("d1/x/readme.txt", "r");
    writeFile("d2/x/readme.txt", "r");
    // -r also stores folder entries for d1, d2 and their x subfolders. The two "x/" entries share
    // a name, yet they form no group.
    std::string command = "cd '" + root_.string() + "' && zip -q -r t.zip d1 d2";
    ASSERT_EQ(std::system(command.c_str()), 0);
    settings_.sameName = 1;
    listArchive("t.zip");
    auto found = groups();
    ASSERT_EQ(found.size(), 1u);
    // The only group is the two readme.txt members under their last name part.
    EXPECT_EQ(found.begin()->first, "readme.txt");
    EXPECT_EQ(found.begin()->second.size(), 2u);
}

TEST_F(ZipTree, TheOldDateFormGivesTheSameKeyAsTheNewOne) {
    // The two scripts print one listing line each, one with a month-first two-digit-year date and
    // one with a year-first date. The archive passed to each is only there to be listed.
    std::string old = script("old-unzip", "printf '       6  Stored        6   0%% 12-16-26 06:13 "
                                          "363a3020  a.txt\\n'");
    std::string now = script("new-unzip", "printf '       6  Stored        6   0%% 2026-12-16 "
                                          "06:13 363a3020  b/a.txt\\n'");
    // Each lister prints one member; the archives beside them hold one each.
    writeFile("x", "x");
    zip({"a.zip", "x"});
    zip({"b.zip", "x"});
    settings_.sameDate = 1;
    settings_.sameName = 1;
    settings_.zipView = old;
    listArchive("a.zip");
    settings_.zipView = now;
    listArchive("b.zip");
    std::map<std::string, std::vector<Member>> expected = {
        {"a.txt?12162026",
         {{"C:\\a.zip->a.txt", 6, 0x363a3020u, "16-Dec-2026 06:13   "},
          {"C:\\b.zip->b/a.txt", 6, 0x363a3020u, "16-Dec-2026 06:13   "}}}};
    EXPECT_EQ(groups(), expected);
}
