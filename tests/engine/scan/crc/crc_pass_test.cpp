#include "engine/files/host_path.h"
#include "engine/profile/settings_holder.h"
#include "engine/scan/context/group_inserts.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/crc/crc_pass.h"
#include "engine/scan/listing/listing.h"
#include "engine/scan/members/crc32.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/state/engine_state.h"
#include "engine/state/window_refs.h"
#include "platform/drive_map.h"
#include "platform/memory_ports.h"
#include "tests/engine/mapped_drives.h"
#include "tests/engine/page_cache.h"
#include "tests/engine/temp_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The CRC pass reads only what can make a difference and reads with helper
// threads; these tests hold it against the pass as written plainly (one
// thread, every member read whole) on the same trees, and compare what the
// listing then shows and counts.

namespace {

struct Member {
    std::string path;
    int64_t size;
    uint32_t crc = 0; // listed CRC of an archive member
    bool archiveMember = false;
};
struct Group {
    std::string key;
    std::vector<Member> members;
};

// What one pass and the listing after it gave.
struct Outcome {
    std::vector<std::string> lines;
    int32_t duplicates, small, large, nonCross, groups, entries;
    std::string shape;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << o.lines.size() << " lines, dup " << o.duplicates << " small " << o.small << " large "
        << o.large << " noncross " << o.nonCross << " groups " << o.groups << " entries "
        << o.entries << "\n";
    for (size_t i = 0; i < o.lines.size() && i < 40; ++i)
        out << o.lines[i] << "\n";
    return out;
}

std::string crcKey(std::string_view key, uint32_t crc) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "?%X", crc);
    return std::string(key) + hex;
}

// The pass as written: recursive, every member of a qualifying group read
// whole on this thread; a file that cannot be read is in no group.
void plainPass(ScanContext& scan, GroupNode& node) {
    const SettingsHolder& s = scan.settings;
    if (stopRequests.closing != 0 || stopRequests.aborts != 0)
        return;
    if (s.stopCount > 0 && scanStats.duplicates.load() >= s.stopCount)
        return;
    if (node.greater)
        plainPass(scan, *node.greater);
    if (node.count >= s.minDupsInGroup && node.count > 0) {
        for (FileEntry* e = &node.entries; e; e = e->next) {
            uint32_t crc = e->crc;
            int64_t size = e->size;
            if (!e->archiveMember && !crcFile(e->path(scan.texts), crc, &size))
                continue;
            insertFile(scan, scan.crcTree, crcKey(node.key, crc), e->path(scan.texts), size,
                       e->dateText(scan.texts), crc, e->archiveMember);
        }
        FileEntry::clear(node.entries);
    }
    if (node.less)
        plainPass(scan, *node.less);
}

// The tree in preorder with its members; iterative, since the CRC pass
// inserts in descending key order and crcTree is mostly a chain.
std::string shapeOf(const MemberTexts& texts, const GroupNode* root) {
    std::string text;
    std::vector<const GroupNode*> stack{root};
    while (!stack.empty()) {
        const GroupNode* node = stack.back();
        stack.pop_back();
        if (!node) {
            text += "-";
            continue;
        }
        text += "(" + std::string(node->key);
        for (const FileEntry* e = &node->entries; e; e = e->next)
            text += " " + e->path(texts) + "/" + std::to_string(e->size);
        text += ")";
        stack.push_back(node->greater);
        stack.push_back(node->less);
    }
    return text;
}

class CrcPass : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDirectory("twinsift-pass");
        std::filesystem::create_directories(dir_ / "c");
        std::filesystem::create_directories(dir_ / "d");
        drives_.emplace(
            std::vector<DriveMapping>{{'C', (dir_ / "c").string()}, {'D', (dir_ / "d").string()}});
        settings.sameSize = 1;
        settings.sameCrc = 1;
        settings.minDupsInGroup = 2;
        settings.maxDupsInGroup = 10000;
    }
    void TearDown() override {
        scan_.reset();
        drives_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A file of the pool on drive C: or D:; gives its drive path.
    std::string file(const std::string& name, const std::string& content, char drive = 'C') {
        const auto host = dir_ / std::string(1, char(drive + 32)) / name;
        std::ofstream(host, std::ios::binary) << content;
        return std::string(1, drive) + ":\\" + name;
    }

    Outcome run(const std::vector<Group>& groups, bool plain) {
        ScanContext& scan = scan_.emplace(settings, ScanPorts{nullptr, &list, nullptr, nullptr});
        stopRequests.closing = 0;
        stopRequests.aborts = 0;
        scan.phase = 1;
        scanStats.duplicates = 0;
        for (const Group& group : groups)
            for (const Member& member : group.members) {
                GroupNode* node =
                    insertFileInto(scan, scan.fileTree, group.key, member.path, member.size,
                                   " 1-Jan-2020 00:00:00", member.crc, member.archiveMember);
                // The file as a walk would have seen it.
                struct stat status {};
                if (node != nullptr && !member.archiveMember &&
                    ::stat(hostPathFor(member.path).c_str(), &status) == 0)
                    node->last->identity = {status.st_dev, status.st_ino};
            }
        scan.counts.pass1Duplicates = scanStats.duplicates.load();
        scan.phase = 2;
        scanStats.duplicates = 0;
        scan.counts.linesExpected = 1;
        if (plain) {
            plainPass(scan, scan.fileTree);
        } else {
            // From the disk the pass reads the first bytes of all files in
            // the order of the disk before it takes the groups.
            if (fromDisk)
                leftTheCache = dropTreeFromPageCache(dir_) || leftTheCache;
            crcPass(scan);
        }
        Outcome outcome;
        outcome.shape = shapeOf(scan.texts, &scan.crcTree);
        list.removeAll();
        list.addAsLast("/****** Sorted List ******/");
        scan.counts.nextGroupNumber = scan.counts.nextEntryNumber = 1;
        scan.counts.linesAdded = 0;
        scanStats.smallGroupsHidden = scanStats.largeGroupsHidden = scanStats.nonCrossHidden = 0;
        listCrcGroups(scan);
        outcome.lines = list.lines();
        outcome.duplicates = scanStats.duplicates.load();
        outcome.small = scanStats.smallGroupsHidden.load();
        outcome.large = scanStats.largeGroupsHidden.load();
        outcome.nonCross = scanStats.nonCrossHidden.load();
        outcome.groups = scan.counts.nextGroupNumber;
        outcome.entries = scan.counts.nextEntryNumber;
        return outcome;
    }

    void expectSameAsPlain(const std::vector<Group>& groups, bool sameShape = false) {
        Outcome fast = run(groups, false);
        Outcome plain = run(groups, true);
        if (!sameShape) {
            fast.shape.clear();
            plain.shape.clear();
        }
        EXPECT_EQ(fast, plain);
    }

    SettingsHolder settings;
    MemoryListBox list;
    std::filesystem::path dir_;
    bool fromDisk = false;     // the files leave the cache before each pass
    bool leftTheCache = false; // and some did

private:
    std::optional<MappedDrives> drives_;
    std::optional<ScanContext> scan_; // one per pass
};

// Files that differ where a comparison of first bytes can and cannot see it.
struct Pool {
    std::vector<Member> members;
};

class CrcPassReadFrom : public CrcPass, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(CacheAndDisk, CrcPassReadFrom, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "disk" : "cache"; });

TEST_P(CrcPassReadFrom, RandomTreesListAndCountAsThePlainPass) {
    fromDisk = GetParam();
    std::mt19937 random(11);
    std::string big(40000, 'b');
    std::string bigHeadDiffers = big;
    bigHeadDiffers[10] = 'X';
    std::string bigTailDiffers = big;
    bigTailDiffers[39990] = 'X';
    const std::vector<Member> pool = {
        {file("s1", "small"), 5},
        {file("s2", "small"), 5},
        {file("s3", "small"), 5, 0},
        {file("t1", "other"), 5},
        {file("e1", ""), 0},
        {file("e2", ""), 0},
        {file("b1", big), 40000},
        {file("b2", big), 40000},
        {file("b3", big, 'D'), 40000},
        {file("h1", bigHeadDiffers), 40000},
        {file("h2", bigHeadDiffers), 40000},
        {file("x1", bigTailDiffers), 40000},
        {file("x2", bigTailDiffers, 'D'), 40000},
        {file("odd", std::string(39999, 'b')), 39999},
        {"C:\\missing1", 40000},
        {"C:\\missing2", 5},
        {"C:\\A.ZIP->m1", 5, 0x12345678, true},
        {"C:\\A.ZIP->m2", 5, 0x12345678, true},
        {"C:\\B.ZIP->m3", 40000, 0x0BADF00D, true},
    };
    // clang-format off
    const struct { int minDups; int maxDups; int crossHits; int stopCount; } settingsCases[] = {
        {2, 10000, 0, 0},
        {2, 3,     0, 0},
        {3, 10000, 0, 0},
        {1, 10000, 0, 0},
        {2, 0,     0, 0},
        {2, 10000, 1, 0},
        {2, 10000, 0, 4},
        {3, 4,     1, 6},
    };
    // clang-format on
    for (const auto& c : settingsCases) {
        settings.minDupsInGroup = c.minDups;
        settings.maxDupsInGroup = c.maxDups;
        settings.crossHits = c.crossHits;
        settings.stopCount = c.stopCount;
        for (int round = 0; round < 6; ++round) {
            std::vector<Group> groups;
            const int groupCount = 1 + static_cast<int>(random() % 30);
            for (int g = 0; g < groupCount; ++g) {
                Group group;
                group.key = "K" + std::to_string(random() % 1000);
                const int members = 1 + static_cast<int>(random() % 7);
                for (int m = 0; m < members; ++m)
                    group.members.push_back(pool[random() % pool.size()]);
                groups.push_back(group);
            }
            SCOPED_TRACE("minDups " + std::to_string(c.minDups) + " maxDups " +
                         std::to_string(c.maxDups) + " round " + std::to_string(round));
            expectSameAsPlain(groups);
        }
    }
    if (fromDisk && !leftTheCache)
        GTEST_SKIP() << "this file system keeps its files in memory";
}

TEST_F(CrcPass, AFullListWithHiddenGroupsLeftGetsTheExactTree) {
    // Enough listed lines to fill the list box, groups above maxDupsInGroup
    // spread through the tree, and in every group a large file no other
    // member can match: the pass must read those after all, so that the
    // groups counted after the list is full are the plain pass's.
    settings.maxDupsInGroup = 2;
    const std::string a = file("a", "pair");
    const std::string b = file("b", "pair");
    const std::string c = file("c", "pair");
    const std::string big = file("big", std::string(50000, 'q'));
    std::mt19937 random(5);
    std::vector<Group> groups;
    for (int g = 0; g < 13000; ++g) {
        Group group;
        group.key = "K" + std::to_string(random());
        group.members = {{a, 4}, {b, 4}, {big, 50000}};
        if (g % 10 == 0)
            group.members.push_back({c, 4});
        groups.push_back(group);
    }
    const Outcome fast = run(groups, false);
    const Outcome plain = run(groups, true);
    EXPECT_EQ(fast, plain);
    EXPECT_EQ(fast.lines.back(), "/* List Box Is FULL */");
    EXPECT_GT(fast.large, 0);
}

TEST_F(CrcPass, AFullListWithNothingToCountKeepsTheUnmatchedAside) {
    const std::string a = file("a", "pair");
    const std::string b = file("b", "pair");
    const std::string big = file("big", std::string(50000, 'q'));
    std::mt19937 random(6);
    std::vector<Group> groups;
    for (int g = 0; g < 13000; ++g)
        groups.push_back({"K" + std::to_string(random()), {{a, 4}, {b, 4}, {big, 50000}}});
    Outcome fast = run(groups, false);
    Outcome plain = run(groups, true);
    EXPECT_NE(fast.shape, plain.shape); // the lone large files stayed out
    fast.shape.clear();
    plain.shape.clear();
    EXPECT_EQ(fast, plain);
}

TEST_F(CrcPass, AscendingKeysOfTwentyThousandGroups) {
    const std::string a = file("a", "pair");
    const std::string b = file("b", "pair");
    std::vector<Group> groups;
    for (int g = 0; g < 20000; ++g) {
        char key[32];
        std::snprintf(key, sizeof key, "%019d?", g);
        groups.push_back({key, {{a, 4}, {b, 4}}});
    }
    const Outcome fast = run(groups, false);
    ASSERT_EQ(fast.lines.size(), 32703u);
    EXPECT_EQ(fast.lines[1], "/* Group 1 (1 - 2) */");
    EXPECT_EQ(fast.lines.back(), "/* List Box Is FULL */");
    EXPECT_EQ(fast.duplicates, 20000);
}

} // namespace

namespace {

TEST_F(CrcPass, LargeFilesReadInPiecesGroupAsReadWhole) {
    // Files long enough to be read in pieces by several threads: two pairs
    // of equals, and files that differ from them in one byte of the first
    // piece, of a middle one and at the very end, in two groups at once,
    // so that pieces of both are in flight together.
    const size_t size = (17 << 20) + 5;
    std::string content(size, '\0');
    std::mt19937 random(9);
    for (char& c : content)
        c = static_cast<char>(random());
    auto variant = [&](size_t at) {
        std::string changed = content;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        return changed;
    };
    const auto length = static_cast<int64_t>(size);
    std::vector<Group> groups{
        {"A",
         {{file("a1", content), length},
          {file("a2", content, 'D'), length},
          {file("a3", variant(20000)), length},
          {file("a4", variant(9u << 20)), length}}},
        {"B",
         {{file("b1", variant(size - 1)), length},
          {file("b2", variant(size - 1), 'D'), length},
          {file("b3", content), length}}},
    };
    expectSameAsPlain(groups);
    const Outcome fast = run(groups, false);
    ASSERT_EQ(fast.lines.size(), 7u) << fast;
}

} // namespace
