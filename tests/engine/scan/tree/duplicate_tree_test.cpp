#include "engine/profile/settings_holder.h"
#include "engine/scan/context/group_inserts.h"
#include "engine/scan/context/scan_context.h"
#include "engine/scan/context/scan_statistics.h"
#include "engine/scan/tree/duplicate_tree.h"
#include "engine/scan/tree/group_linker.h"
#include "engine/scan/tree/group_tree_walk.h"
#include "engine/state/engine_state.h"
#include "engine/state/worker_table.h"
#include "engine/text/date_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

class DuplicateTree : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.sameSize = 1;
        settings_.stopCount = 0;
        scanStats.duplicates = 0;
        scan_.phase = 1;
        workerTable.clearAll();
        workerTable.scanThread = workerTable.progressThread = 1;
    }
    void TearDown() override { workerTable.clearAll(); }
    void add(const std::string& key, const std::string& path, int64_t size = 1) {
        insertFile(scan_, root_, key, path, size, " 1-Jan-2020 00:00:00", 0);
    }
    std::vector<std::string> membersOf(const std::string& key) {
        std::vector<std::string> paths;
        walkDescending(
            root_, [] { return true; },
            [&](GroupNode& node) {
                if (compareKeys(node.key, key) == 0)
                    for (const FileEntry* e = &node.entries; e; e = e->next)
                        paths.push_back(e->path(scan_.texts));
            });
        return paths;
    }
    std::vector<std::string> keysInOrder() {
        std::vector<std::string> keys;
        walkDescending(
            root_, [] { return true; }, [&](GroupNode& node) { keys.emplace_back(node.key); });
        return keys;
    }

    SettingsHolder settings_;
    ScanContext scan_{settings_, {}};
    GroupTree& root_ = scan_.fileTree;
};

// The tree as plain descending from the root builds it, for comparing shapes.
struct PlainNode {
    std::string key;
    int count = 1;
    std::unique_ptr<PlainNode> less, greater;
};

void plainInsert(std::unique_ptr<PlainNode>& root, const std::string& key) {
    std::unique_ptr<PlainNode>* at = &root;
    while (*at) {
        const int order = compareKeys(key, (*at)->key);
        if (order == 0) {
            ++(*at)->count;
            return;
        }
        at = order < 0 ? &(*at)->less : &(*at)->greater;
    }
    *at = std::make_unique<PlainNode>();
    (*at)->key = key;
}

std::string shapeOf(const PlainNode* node) {
    if (!node)
        return "-";
    return "(" + node->key + ":" + std::to_string(node->count) + " " + shapeOf(node->less.get()) +
           " " + shapeOf(node->greater.get()) + ")";
}

std::string shapeOf(const GroupNode* node) {
    if (!node)
        return "-";
    return "(" + std::string(node->key) + ":" + std::to_string(node->count) + " " +
           shapeOf(node->less) + " " + shapeOf(node->greater) + ")";
}

// Linked at once, or by a linker on its own thread while the inserts go on:
// the same shape, also where an ascending run makes the tree deep enough for
// the ordered look-up.
TEST_F(DuplicateTree, ShapeIsThatOfPlainDescendingWithOrWithoutALinker) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "with a linker" : "linked at once");
        root_.clear();
        std::mt19937 random(7);
        std::unique_ptr<PlainNode> plain;
        {
            std::optional<GroupLinker> linker;
            if (linked)
                linker.emplace(root_);
            for (int i = 0; i < 3000; ++i) {
                std::string key = "k" + std::to_string(random() % 700);
                if (random() % 3 == 0)
                    key[0] = 'K'; // the same key in other capitals
                if (i >= 1000 && i < 1300)
                    key = "m" + std::to_string(100000 + i); // ascending: a chain
                add(key, "C:\\F" + std::to_string(i));
                plainInsert(plain, key);
                // Keys that differ in a character between 'Z' and 'a' are ordered by one rule.
                if (i % 100 == 0) {
                    add("k_" + std::to_string(i), "C:\\U" + std::to_string(i));
                    plainInsert(plain, "k_" + std::to_string(i));
                }
            }
        }
        EXPECT_EQ(root_.linker, nullptr);
        EXPECT_EQ(shapeOf(&root_), shapeOf(plain.get()));
    }
}

TEST_F(DuplicateTree, SamePathTwiceIsOneMemberAndNoDuplicate) {
    add("A", "C:\\X\\ONE");
    add("A", "C:\\X\\ONE");
    EXPECT_EQ(membersOf("A"), (std::vector<std::string>{"C:\\X\\ONE"}));
    EXPECT_EQ(scanStats.duplicates.load(), 0);
    // Paths that differ in case are two files here.
    add("a", "C:\\X\\one");
    EXPECT_EQ(membersOf("A"), (std::vector<std::string>{"C:\\X\\ONE", "C:\\X\\one"}));
    EXPECT_EQ(scanStats.duplicates.load(), 1);
}

TEST_F(DuplicateTree, SamePathFoundLateInALargeGroup) {
    for (int i = 0; i < 40; ++i)
        add("BIG", "C:\\M" + std::to_string(i));
    add("BIG", "C:\\M3");
    add("BIG", "C:\\M39");
    add("BIG", "C:\\M40");
    EXPECT_EQ(membersOf("BIG").size(), 41u);
    EXPECT_EQ(scanStats.duplicates.load(), 40);
}

TEST_F(DuplicateTree, KeysDifferingInCaseAreOneGroupUnderTheFirstSpelling) {
    add("Readme.TXT", "C:\\A");
    add("README.txt", "C:\\B");
    add("readme.txt", "C:\\C");
    EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"Readme.TXT"}));
    EXPECT_EQ(membersOf("x"), std::vector<std::string>{});
    EXPECT_EQ(membersOf("README.TXT"), (std::vector<std::string>{"C:\\A", "C:\\B", "C:\\C"}));
}

TEST_F(DuplicateTree, KeysOfUtf8NamesFoldEveryCasedLetter) {
    // clang-format off
    const struct { const char* a; const char* b; bool oneGroup; } cases[] = {
        {"5?\xc3\xbcmlaut",    "5?\xc3\x9cMLAUT",    true},  // ümlaut / ÜMLAUT
        {"5?\xce\xa3\xce\xbf",  "5?\xcf\x83\xce\x9f",  true},  // Σο / σΟ
        {"5?\xe2\x84\xaa",     "5?k",               true},  // Kelvin sign / k: lengths differ
        {"5?stra\xc3\x9f" "e", "5?STRASSE",          false}, // no one-character form of ß
        {"5?\xfcmlaut",       "5?\xc3\xbcmlaut",    false}, // Latin-1 byte / UTF-8 character
        {"5?\xfcmlaut",       "5?\xfcMLAUT",        true},  // not UTF-8: ASCII folded
        {"5?\xfcmlaut",       "5?\xdcMLAUT",        false}, // ... and its other bytes as they are
    };
    // clang-format on
    for (const auto& c : cases) {
        root_.clear();
        add(c.a, "C:\\A");
        add(c.b, "C:\\B");
        EXPECT_EQ(keysInOrder().size(), c.oneGroup ? 1u : 2u) << c.a << " / " << c.b;
        EXPECT_EQ(compareKeys(c.a, c.b) == 0, c.oneGroup) << c.a << " / " << c.b;
    }
    // One order throughout: antisymmetric and transitive over a mix of
    // ASCII, UTF-8 and other bytes, so the tree and its look-up agree.
    const std::vector<std::string> keys = {
        "a",
        "B",
        "\xc3\xbc",
        "\xc3\x9c",
        "\xfc",
        "\xdc",
        "\xe2\x84\xaa",
        "k",
        "z\xc3\xbc",
        "Z\xfc",
        "\xce\xa3",
        "\xcf\x82",
        "",
        "_",
        "\xc3\xbc"
        "a",
        "\xc3\x9c"
        "B",
    };
    auto sign = [](int x) { return (x > 0) - (x < 0); };
    for (const auto& x : keys)
        for (const auto& y : keys) {
            EXPECT_EQ(sign(compareKeys(x, y)), -sign(compareKeys(y, x))) << x << " / " << y;
            for (const auto& z : keys) {
                if (compareKeys(x, y) <= 0 && compareKeys(y, z) <= 0) {
                    EXPECT_LE(compareKeys(x, z), 0) << x << " / " << y << " / " << z;
                }
            }
        }
}

TEST_F(DuplicateTree, LinesExpectedGrowsByThreeThenOne) {
    add("A", "C:\\1");
    EXPECT_EQ(scan_.counts.linesExpected, 1);
    add("A", "C:\\2");
    EXPECT_EQ(scan_.counts.linesExpected, 4);
    add("A", "C:\\3");
    EXPECT_EQ(scan_.counts.linesExpected, 5);
}

TEST_F(DuplicateTree, DuplicateLimitAddsTheLastAndStops) {
    settings_.stopCount = 100;
    add("G", "C:\\0");
    for (int i = 1; i <= 150; ++i)
        add("G", "C:\\" + std::to_string(i));
    EXPECT_EQ(scanStats.duplicates.load(), 100);
    EXPECT_EQ(membersOf("G").size(), 101u);
    EXPECT_EQ(stopRequests.reason.get(), "/* Stopped 100 Duplicates Found (Limit = 100) */");
    EXPECT_EQ(workerTable.scanThread.load(), 0u);
    EXPECT_EQ(workerTable.progressThread.load(), 0u);
    add("NEW", "C:\\N"); // nothing more enters, not even a new group
    EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"G"}));
}

TEST_F(DuplicateTree, NoLimitInPassOneWithTheCrcPass) {
    settings_.stopCount = 2;
    settings_.sameCrc = 1;
    for (int i = 0; i < 10; ++i)
        add("G", "C:\\" + std::to_string(i));
    EXPECT_EQ(scanStats.duplicates.load(), 9);
    EXPECT_NE(workerTable.scanThread.load(), 0u);
}

TEST_F(DuplicateTree, AscendingKeysMakeAChainThatWalksAndClears) {
    // Keys arriving sorted give a chain as deep as the number of groups.
    for (int i = 0; i < 20000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%06d", i);
        add(key, "C:\\A");
        add(key, "C:\\B");
    }
    const auto keys = keysInOrder();
    ASSERT_EQ(keys.size(), 20000u);
    EXPECT_EQ(keys.front(), "019999");
    EXPECT_EQ(keys.back(), "000000");
    EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend()));
    root_.clear();
    EXPECT_TRUE(root_.empty());
    add("again", "C:\\A");
    EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"again"}));
}

TEST_F(DuplicateTree, LongMemberChainsAppendAndFreeWithoutRecursion) {
    for (int i = 0; i < 200000; ++i)
        add("", "C:\\" + std::to_string(i)); // the empty key: the root holds it
    EXPECT_EQ(root_.count, 200000);
    FileEntry::clear(root_.entries);
    EXPECT_EQ(root_.entries.next, nullptr);
    EXPECT_TRUE(root_.entries.path(scan_.texts).empty());
}

TEST_F(DuplicateTree, SamePathIsTheTextWhereverItsFolderEnds) {
    // A member keeps its folder and name apart; two members whose folders end
    // at different places are still the same path when the texts are.
    insertFile(scan_, root_, "K", "C:\\X.ZIP->a\\b", 1, "d", 0, true); // folder "C:\X.ZIP->"
    add("K", "C:\\X.ZIP->a\\b");                                       // folder "C:\X.ZIP->a\"
    add("K", "C:\\X.ZIP->a\\c");
    insertFile(scan_, root_, "K", "C:\\X.ZIP->a\\c", 1, "d", 0, true);
    add("K", "NOFOLDER");
    add("K", "NOFOLDER");
    EXPECT_EQ(membersOf("K"),
              (std::vector<std::string>{"C:\\X.ZIP->a\\b", "C:\\X.ZIP->a\\c", "NOFOLDER"}));
    EXPECT_EQ(scanStats.duplicates.load(), 2);
}

TEST_F(DuplicateTree, AFileKeepsTheDateTheWalkFoundAndListsItAsText) {
    // clang-format off
    const FileDateTime dates[] = {
        {46, 12, 16, 18, 42, 29},  // 2026, the last two seconds of a minute
        {0,  1,  1,  0,  0,  0},   // the first day of 1980
        {127, 12, 31, 23, 59, 29}, // the last the packed form holds (2107)
        {128, 1,  1,  0,  0,  0},  // 2108 on, kept as text
        {-5, 1,  1,  0,  0,  0},   // 1975
        {44, 0,  0,  0,  0,  0},   // no such date: month 0
        {1,  2,  40, 99, 99, 49},  // no calendar's, in the widest text form
        {99999999, 5, 2000000000, 5, 5, 5}, // a text longer than the field
    };
    // clang-format on
    for (const FileDateTime& date : dates) {
        root_.clear();
        const std::string name = "F" + std::to_string(date.year1980);
        GroupNode* group = insertNewFile(scan_, root_, "K", foldedKeyHash("K"), "C:\\DIR\\", name,
                                         7, date, {1, 2}, 0);
        ASSERT_NE(group, nullptr);
        const std::string expected = formatFileDate(date).substr(0, 31);
        EXPECT_EQ(group->entries.dateText(scan_.texts), expected) << expected;
        EXPECT_EQ(group->entries.path(scan_.texts), "C:\\DIR\\" + name);
        EXPECT_EQ(group->entries.identity, (FileIdentity{1, 2}));
    }
}

TEST(TreeWalk, StopOnEnteringStillVisitsTheNodesItIsInside) {
    // Root M; greater subtree T with its own greater Z and less P; less A.
    GroupNode root;
    root.key = "M";
    root.greater = new GroupNode;
    root.greater->key = "T";
    root.greater->greater = new GroupNode;
    root.greater->greater->key = "Z";
    root.greater->less = new GroupNode;
    root.greater->less->key = "P";
    root.less = new GroupNode;
    root.less->key = "A";
    std::vector<std::string> visited;
    bool stop = false;
    walkDescending(
        root, [&] { return !stop; },
        [&](GroupNode& node) {
            visited.emplace_back(node.key);
            if (node.key == "Z")
                stop = true;
        });
    // Z stops the walk: T and M, whose greater subtrees were being walked,
    // are still visited; P and A are never entered.
    EXPECT_EQ(visited, (std::vector<std::string>{"Z", "T", "M"}));
}

} // namespace
