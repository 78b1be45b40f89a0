/*
 * Tests searching directories by mask and attribute word. The two matchers are checked on their
 * own first. The fixture then maps a temporary tree as D:, resets the current directories and
 * makes D: the default, so masks without a drive search the tree. The search helper runs first()
 * and then next() until false, collecting each name with its attributes and failing on any name
 * returned twice. Tests cover which host entries are skipped (FIFOs, links, names with a
 * backslash, line end or arrow, mount points), where attributes come from (dot names, mode bits,
 * owner, a Samba extended attribute), how the mask picks the folder, and what a record carries.
 */
#include "platform/dir_search.h"

#include "mount_namespace.h"
#include "ordinary_user.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "temp_tree.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/xattr.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// This word admits hidden, system and directory entries on top of ordinary files, so only entries
// the search never returns are missing.
constexpr uint32_t everything = attr::hidden | attr::system | attr::directory;

// Every entry a search returns, name to attributes.
std::map<std::string, uint32_t> search(const std::string& mask, uint32_t word) {
    std::map<std::string, uint32_t> found;
    DirSearch s;
    FindRecord r;
    for (bool ok = s.first(mask, word, r); ok; ok = s.next(r)) {
        // emplace reports false when the name is already a key, which flags an entry returned
        // twice.
        EXPECT_TRUE(found.emplace(r.name, r.attributes).second) << "returned twice: " << r.name;
    }
    return found;
}

// Map keys come out in byte order, so uppercase sorts first: Deep comes before a.txt.
std::vector<std::string> names(const std::map<std::string, uint32_t>& found) {
    std::vector<std::string> out;
    for (const auto& [name, a] : found) {
        out.push_back(name);
    }
    return out;
}

class DirSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        driveMap().set({{'D', tree.root()}});
        resetCurrentDirectories();
        ASSERT_TRUE(setDefaultDisk(4));
    }
    // Resetting after each test keeps a setCurrentDir in one test from carrying into the next.
    void TearDown() override { resetCurrentDirectories(); }

    TempTree tree;
};

} // namespace

// Case is ignored, '?' takes exactly one character, and '*' takes any run, even an empty one, as
// a* matches a; an empty mask matches none of the names tried here.
TEST(SearchMask, MatchesWildcardsWithoutRegardToCase) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    // clang-format off
    const Case cases[] = {
        {"*",           "anything",        true},
        {"*.TXT",       "notes.txt",       true},
        {"*.txt",       "NOTES.TXT",       true},
        {"*.TXT",       "notes.txt.bak",   false},
        {"A?C",         "abc",             true},
        {"A?C",         "ac",              false},
        {"A?C",         "abcd",            false},
        {"*A*B*",       "xxaYYb",          true},
        {"*A*B",        "xxaYYbc",         false},
        {"a*",          "a",               true},
        {"",            "a",               false},
        {"*.*",         "noextension",     false}, // '*' is any run; no dot, no match
        // Valid UTF-8 on both sides: characters, every cased letter folded.
        {"\xc3\xa9*",   "\xc3\x89t\xc3\xa9", true},  // é* / Été
        {"?:\\\xc3\x9cMLAUT DIR\\", "C:\\\xc3\xbcMLAUT DIR\\", true},   // Ü folds with ü
        {"?:\\??MLAUT DIR\\",       "C:\\\xc3\xbcMLAUT DIR\\", false},  // ü is one character
        {"?:\\?MLAUT DIR\\",        "C:\\\xc3\xbcMLAUT DIR\\", true},
        {"\xce\xa3*",   "\xcf\x82\xce\xbf",  true},  // Σ / ςο: final sigma folds with Σ
        {"K*",          "\xe2\x84\xaa" "elvin", true},  // the Kelvin sign is a K
        {"STRASSE",     "stra\xc3\x9f" "e",  false}, // ß has no one-character upper case
        {"?",           "\xf0\x9f\x98\x80",  true},  // one character of four bytes
        // A name that is not valid UTF-8 keeps the byte rules.
        {"\xff?",       "\xff" "a",        true},
        {"??MLAUT",     "\xfcmlaut",       false},
        {"?MLAUT",      "\xfcmlaut",       true},  // one byte
        {"\xc3\x9cMLAUT", "\xfcmlaut",       false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(searchMaskMatches(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
    }
}

// Unlike searchMaskMatches, a mask ending in .* here also admits a name with no dot, as READ*.*
// takes README; other masks keep the plain rule, so *.TXT still refuses notes.
TEST(FileMaskMatches, ATrailingDotStarAlsoFindsNamesWithoutADot) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    // clang-format off
    const Case cases[] = {
        {"*.*",      "noextension", true},
        {"*.*",      "a.b",         true},
        {"READ*.*",  "README",      true},
        {"READ*.*",  "NOTES",       false},
        {"*.TXT",    "notes",       false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(fileMaskMatches(c.mask, c.name), c.matches) << c.mask << " / " << c.name;
    }
}

TEST_F(DirSearchTest, ReturnsOnlyDirectoriesAndRegularFilesAndNeverHangs) {
    tree.file("plain.txt");
    tree.dir("sub");
    ASSERT_EQ(mkfifo(tree.path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(tree.path("sub").c_str(), tree.path("link-to-dir").c_str()), 0);
    // loop-a and loop-b point at each other and loop-self at its own folder. A search that
    // followed links could go round forever, so it must return none of them and still end.
    ASSERT_EQ(symlink("loop-b", tree.path("loop-a").c_str()), 0);
    ASSERT_EQ(symlink("loop-a", tree.path("loop-b").c_str()), 0);
    ASSERT_EQ(symlink(".", tree.path("loop-self").c_str()), 0);
    ASSERT_EQ(symlink("plain.txt", tree.path("link-to-file").c_str()), 0);

    EXPECT_THAT(names(search("*", everything)), ElementsAre("plain.txt", "sub"));
    // Each mask searches inside an entry that is not a plain folder, so it finds nothing. With the
    // two-character \* tail cut off, as fifo\* becomes fifo, the name also cannot become the
    // current directory.
    for (const char* through : {"fifo\\*", "link-to-dir\\*", "loop-a\\*", "loop-self\\*"}) {
        EXPECT_THAT(names(search(through, everything)), IsEmpty()) << through;
        EXPECT_FALSE(setCurrentDir(std::string(through).substr(0, std::string(through).size() - 2)))
            << through;
    }
    // The refused moves leave D: at its root.
    EXPECT_EQ(currentDirectory(), "D:\\");
}

TEST_F(DirSearchTest, ReturnsOddNamesByTheirBytesButNotNamesWithABackslashALineEndOrAnArrow) {
    const std::string notUtf8 = "caf\xe9-\xff.txt";
    tree.file(notUtf8);
    tree.file("back\\slash.txt");
    // A list line of one would end inside it, and the rest read as another line.
    tree.file("two\nC:\\lines");
    tree.file("carriage\rreturn");
    tree.dir("folder\nwith a line end");
    // A line would read the name as an archive and its member.
    tree.file("report->notes.txt");
    tree.dir("folder->member");
    tree.file("-leading-dash");
    tree.file("it's \"quoted\".txt");
    tree.file("arrow-less > and - apart");

    // Names holding a backslash, a CR or LF, or the pair -> are left out, while a lone > or - is
    // kept.
    EXPECT_THAT(names(search("*", everything)),
                UnorderedElementsAre(notUtf8, "it's \"quoted\".txt", "-leading-dash",
                                     "arrow-less > and - apart"));
    // '?' takes a single byte of the name that is not valid UTF-8.
    EXPECT_THAT(names(search("CAF?-*", everything)), ElementsAre(notUtf8));
}

TEST_F(DirSearchTest, AttributeWordAdmitsHiddenSystemAndDirectoriesOnlyWhenAsked) {
    tree.file("plain");
    tree.file(".dotfile");
    tree.dir(".dotdir");
    tree.dir("dir");
    const std::string readOnly = tree.file("readonly");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const std::string system = tree.file("system");
    const std::string systemDir = tree.dir("systemdir");
    // A system account that is not us: uid 1 as root, or root as anyone else.
    const uid_t systemOwner = geteuid() == 0 ? 1 : 0;
    // Giving a file to another account needs privilege; where that fails the test is skipped
    // rather than failed.
    if (chown(system.c_str(), systemOwner, systemOwner) != 0 ||
        chown(systemDir.c_str(), systemOwner, systemOwner) != 0) {
        GTEST_SKIP() << "cannot give files to a system account here";
    }

    // clang-format off
    const std::pair<uint32_t, const char*> table[] = {
        {0,                                  "plain readonly"},
        {attr::readOnly | attr::archived,    "plain readonly"},
        {attr::hidden,                       ".dotfile plain readonly"},
        {attr::system,                       "plain readonly system"},
        {attr::directory,                    "dir plain readonly systemdir"},
        {attr::directory | attr::hidden,     ".dotdir .dotfile dir plain readonly systemdir"},
        {0x27,                               ".dotfile plain readonly system"},
        {0x37,                               ".dotdir .dotfile dir plain readonly system systemdir"},
        // must-have bits
        {0x1010,                             "dir systemdir"},
        {0x1012,                             ".dotdir dir systemdir"},
        {0x0101,                             "readonly"},
        {0x0202,                             ".dotfile"},
        {0x0404,                             "system"},
        {0x2020,                             "plain readonly"},
        {0x2027,                             ".dotfile plain readonly system"},
        {attr::mustHave(attr::hidden),       ".dotfile"}, // must-have admits what it requires
    };
    // clang-format on
    for (const auto& [word, expected] : table) {
        std::string got;
        for (const auto& n : names(search("*", word))) {
            // Names are joined by single spaces in sorted order to match the table's strings.
            got += (got.empty() ? "" : " ") + n;
        }
        EXPECT_EQ(got, expected) << "word " << word;
    }

    // 0x37 returns every entry here, so each entry's full attribute set can be checked.
    const auto all = search("*", 0x37);
    // clang-format off
    EXPECT_EQ(all.at("plain"),     attr::archived);
    EXPECT_EQ(all.at("readonly"),  attr::archived | attr::readOnly);
    EXPECT_EQ(all.at(".dotfile"),  attr::archived | attr::hidden);
    EXPECT_EQ(all.at("system"),    attr::archived | attr::system);
    EXPECT_EQ(all.at("dir"),       attr::directory);
    EXPECT_EQ(all.at(".dotdir"),   attr::directory | attr::hidden);
    EXPECT_EQ(all.at("systemdir"), attr::directory); // never system by its owner
    // clang-format on
}

TEST_F(DirSearchTest, MaskNamesTheDirectoryByDrivePathOrFromTheCurrentDirectory) {
    tree.dir("SUB");
    tree.dir("SUB/Deep");
    tree.file("SUB/a.txt");
    tree.file("SUB/b.TXT");
    tree.file("SUB/c.dat");
    tree.file("SUB/Deep/d.txt");
    tree.file("top.txt");

    // clang-format off
    const std::pair<const char*, std::vector<std::string>> table[] = {
        {"*.txt",            {"top.txt"}},
        {"D:\\SUB\\*.TXT",   {"a.txt", "b.TXT"}},
        {"d:\\sub\\*.TXT",   {}},                 // host names keep their case
        {"\\SUB\\Deep\\*",   {"d.txt"}},
        {"SUB\\*.dat",       {"c.dat"}},
        {"SUB/Deep/*",       {"d.txt"}},
        {"D:*.txt",          {"top.txt"}},        // the current directory of D:
        {"D:\\SUB\\",        {}},                 // no pattern
        {"D:\\..\\*",        {}},                 // above the drive's root
        {"E:\\*",            {}},                 // no such drive
        {"D:\\missing\\*",   {}},
    };
    // clang-format on
    for (const auto& [mask, expected] : table) {
        // Word 0 keeps folders such as Deep out, so each list holds files alone.
        EXPECT_EQ(names(search(mask, 0)), expected) << mask;
    }

    // From \SUB, both unqualified and ..-relative masks resolve against the new current directory.
    ASSERT_TRUE(setCurrentDir("\\SUB"));
    EXPECT_THAT(names(search("*", attr::directory)),
                ElementsAre("Deep", "a.txt", "b.TXT", "c.dat"));
    EXPECT_THAT(names(search("..\\*.txt", 0)), ElementsAre("top.txt"));
}

TEST_F(DirSearchTest, RecordCarriesSizeDatesAndCreationDate) {
    const std::string big = tree.file("big");
    // A sparse file past 4 GiB: the size must not wrap at 32 bits.
    const uint64_t size = (uint64_t(5) << 30) + 7;
    // truncate makes a sparse file of 5 GiB + 7 = 5368709127 bytes without writing any data.
    ASSERT_EQ(truncate(big.c_str(), off_t(size)), 0);
    struct tm when {};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 7;
    // -1 lets mktime decide daylight saving for local time.
    when.tm_isdst = -1;
    const time_t t = mktime(&when);
    // Access (times[0]) is set one day, 86400 seconds, before the write time (times[1]).
    const timespec times[2] = {{t - 86400, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, big.c_str(), times, 0), 0);

    DirSearch s;
    FindRecord r;
    ASSERT_TRUE(s.first("BIG", 0, r));
    EXPECT_EQ(r.name, "big");
    EXPECT_EQ(r.size, size);
    // DOS date fields: 2021 is stored as 41 years past 1980, tm_mon 2 (counted from zero) as month
    // 3, and 7 seconds as 3 two-second units, with the odd second dropped.
    EXPECT_EQ(r.lastWrite.year1980, 41);
    EXPECT_EQ(r.lastWrite.month, 3);
    EXPECT_EQ(r.lastWrite.day, 4);
    EXPECT_EQ(r.lastWrite.hours, 5);
    EXPECT_EQ(r.lastWrite.minutes, 6);
    EXPECT_EQ(r.lastWrite.twoSeconds, 3);
    // The access time, one day before March 4, falls on the 3rd.
    EXPECT_EQ(r.lastAccess.day, 3);
    // Where the file system keeps a birth time it is the creation date; where
    // not, the month is 0.
    struct statx sx {};
    ASSERT_EQ(statx(AT_FDCWD, big.c_str(), 0, STATX_BTIME, &sx), 0);
    if (sx.stx_mask & STATX_BTIME) {
        EXPECT_GE(r.creation.month, 1);
    } else {
        EXPECT_EQ(r.creation.month, 0);
    }
    EXPECT_FALSE(s.next(r));
    EXPECT_FALSE(s.next(r)); // and stays ended
}

TEST_F(DirSearchTest, OnlyTheDatesAskedForAreRead) {
    const std::string file = tree.file("f");
    const timespec times[2] = {{1614834368 - 86400, 0}, {1614834368, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const DirHandle directory = DirHandle::open(tree.root(), false);
    DirSearch all;
    FindRecord whole;
    // A search with the default dates is the reference that each narrower search must agree with.
    ASSERT_TRUE(all.first(directory, "f", 0, whole));
    auto sameDate = [](const FileDateTime& a, const FileDateTime& b) {
        return a.year1980 == b.year1980 && a.month == b.month && a.day == b.day &&
               a.hours == b.hours && a.minutes == b.minutes && a.twoSeconds == b.twoSeconds;
    };
    // clang-format off
    const struct { uint32_t dates; bool creation, access, write; } cases[] = {
        {founddate::lastWrite,                         false, false, true},
        {founddate::lastWrite | founddate::lastAccess, false, true,  true},
        {founddate::creation,                          true,  false, false},
        {0,                                            false, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        DirSearch some;
        FindRecord r;
        // The sixth argument has every bit set and the seventh chooses the dates. Dates not chosen
        // stay at month 0, while the size is filled in every case.
        ASSERT_TRUE(some.first(directory, "f", 0, r, ~uint32_t(0), c.dates));
        EXPECT_EQ(r.size, whole.size);
        EXPECT_TRUE(c.creation ? sameDate(r.creation, whole.creation) : r.creation.month == 0)
            << c.dates;
        EXPECT_TRUE(c.access ? sameDate(r.lastAccess, whole.lastAccess) : r.lastAccess.month == 0)
            << c.dates;
        EXPECT_TRUE(c.write ? sameDate(r.lastWrite, whole.lastWrite) : r.lastWrite.month == 0)
            << c.dates;
    }
    // The write month is 3, not 0, so the month-0 checks above can tell an unread date from a read
    // one.
    EXPECT_EQ(whole.lastWrite.month, 3);
}

TEST_F(DirSearchTest, ASearchWithoutADescriptorSaysSoRatherThanFindingNothing) {
    tree.file("f");
    tree.dir("empty");
    const DirHandle directory = DirHandle::open(tree.root(), false);
    const DirHandle empty = DirHandle::open(tree.root() + "/empty", false);
    DirSearch s;
    FindRecord r;
    EXPECT_FALSE(s.first(empty, "*", 0, r));
    EXPECT_EQ(s.error(), 0); // read, and nothing in it
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit none = saved;
    // With the soft descriptor limit at zero, first() cannot open the directory and must report
    // EMFILE rather than an empty result.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_NOFILE, &none);
    const bool found = s.first(directory, "*", 0, r);
    const int error = s.error();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(found);
    EXPECT_EQ(error, EMFILE);
    // The same DirSearch works again once descriptors are free, and error() is back to 0.
    EXPECT_TRUE(s.first(directory, "*", 0, r));
    EXPECT_EQ(s.error(), 0);
}

TEST_F(DirSearchTest, DirectoriesReportSizeZero) {
    tree.dir("d");
    DirSearch s;
    FindRecord r;
    ASSERT_TRUE(s.first("d", attr::directory, r));
    EXPECT_EQ(r.size, 0u);
}

TEST_F(DirSearchTest, UnreadableDirectoryIsListedByItsParentButCannotBeSearched) {
    tree.dir("locked");
    tree.file("locked/inside");
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0), 0);

    // Mode 0 binds only an ordinary user, since root would read the folder anyway, so the check
    // runs as one.
    EXPECT_TRUE(runAsOrdinaryUser([] {
        DirSearch s;
        FindRecord r;
        const bool parentListsIt = s.first("*", attr::directory, r) && r.name == "locked";
        DirSearch inner;
        // Listing the parent needs only the parent to be readable, while searching inside needs
        // locked itself readable, which mode 0 denies.
        return parentListsIt && !inner.first("locked\\*", 0, r);
    }));
}

TEST_F(DirSearchTest, SambaAttributesReplaceTheHostOnes) {
    const std::string hidden = tree.file("looks-plain");
    const std::string readOnly = tree.file("writable-but-readonly");
    const std::string junk = tree.file("junk-attribute");
    const std::string binary = tree.file("binary-form");
    // The value is four bytes with no NUL; a file system that refuses user attributes makes the
    // test skip.
    if (setxattr(hidden.c_str(), "user.DOSATTRIB", "0x22", 4, 0) != 0) {
        GTEST_SKIP() << "no user extended attributes on this file system";
    }
    ASSERT_EQ(setxattr(readOnly.c_str(), "user.DOSATTRIB", "0x21", 5, 0), 0); // with its NUL
    ASSERT_EQ(setxattr(junk.c_str(), "user.DOSATTRIB", "hello", 5, 0), 0);
    // This binary value is set by its size minus the string literal's closing NUL.
    const char blob[] = "0x4\0\0\0\3\0\3\0\0\0\x11\0\0\0";
    ASSERT_EQ(setxattr(binary.c_str(), "user.DOSATTRIB", blob, sizeof blob - 1, 0), 0);

    const auto found = search("*", 0x37);
    // Word 0 leaves out the two entries the attribute marks hidden or system; the junk value is
    // ignored and the host attributes apply.
    EXPECT_THAT(names(search("*", 0)), ElementsAre("junk-attribute", "writable-but-readonly"));
    EXPECT_EQ(found.at("looks-plain"), attr::hidden | attr::archived);
    EXPECT_EQ(found.at("writable-but-readonly"), attr::readOnly | attr::archived);
    EXPECT_EQ(found.at("junk-attribute"), attr::archived);
    EXPECT_EQ(found.at("binary-form"), attr::system); // Samba says not archived
}

TEST_F(DirSearchTest, MountPointOfAnotherFileSystemIsNotReturned) {
    // The machine's own root holds /proc, always another file system.
    driveMap().set({{'C', "/"}});
    ASSERT_TRUE(setDefaultDisk(3));
    const auto found = search("*", attr::directory);
    EXPECT_EQ(found.count("proc"), 0u);
    EXPECT_EQ(found.count("sys"), 0u);
    // etc, an ordinary folder of the root, is still returned.
    EXPECT_EQ(found.count("etc"), 1u);
}

TEST_F(DirSearchTest, MountedSubdirectoryIsNotReturned) {
    // Another file system, and a bind mount of this one, which shares the
    // device number of the directory searched.
    tree.dir("mnt");
    tree.dir("bound");
    tree.dir("plain");
    tree.file("plain/a");
    const int result = inOwnMountNamespace(
        [&] { return mountTmpfsAndBind(tree.path("mnt"), tree.path("plain"), tree.path("bound")); },
        [&] {
            // Inside the namespace, mnt holds a tmpfs and bound holds a bind mount of plain; only
            // plain may be returned.
            const auto found = search("*", attr::directory);
            return found.count("mnt") == 0 && found.count("bound") == 0 &&
                   found.count("plain") == 1;
        });
    // A result of 77 from inOwnMountNamespace leads to a skip, and any other nonzero result fails.
    if (result == 77) {
        GTEST_SKIP() << "cannot mount here";
    }
    EXPECT_EQ(result, 0);
}

TEST_F(DirSearchTest, NothingToFindAndRestartedSearches) {
    FindRecord r;
    DirSearch s;
    // The tree is still empty, and next() after a failed first() also finds nothing.
    EXPECT_FALSE(s.first("*", everything, r)); // empty directory
    EXPECT_FALSE(s.next(r));
    tree.file("one");
    tree.file("two");
    ASSERT_TRUE(s.first("one", 0, r));
    EXPECT_EQ(r.name, "one");
    ASSERT_TRUE(s.first("two", 0, r)); // a new first ends the old search
    EXPECT_EQ(r.name, "two");
    // close() ends the search, so next() finds nothing.
    s.close();
    EXPECT_FALSE(s.next(r));
}
