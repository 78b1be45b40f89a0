/*
 * Checks that a DirListing, which read() fills from a directory handle under a byte limit, gives
 * searches the same records as a DirSearch reading the directory itself. The helpers run one
 * search each way and print every field of every record, so a difference in any field shows up as
 * a string mismatch. The tests search a varied tree with several patterns and attribute words.
 * They also cover a listing too large for its limit and one read from an invalid handle. Mount
 * points are made inside a private mount namespace and must stay hidden from listings too.
 */
#include "platform/dir_listing.h"

#include "mount_namespace.h"
#include "platform/dir_search.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <sys/stat.h>

namespace {

// Every record a search returns, one line each, with all it carries.
std::string records(DirSearch& search, bool found, FindRecord& r) {
    // Each record becomes one line holding its name, attributes, size, device and inode, write
    // date and creation month, so two searches compare as strings, field by field.
    std::ostringstream out;
    for (; found; found = search.next(r))
        out << r.name << ' ' << r.attributes << ' ' << r.size << ' ' << r.identity.device << ':'
            << r.identity.inode << ' ' << r.lastWrite.year1980 << '-' << r.lastWrite.month << '-'
            << r.lastWrite.day << ' ' << r.lastWrite.twoSeconds << ' ' << r.creation.month << '\n';
    return out.str();
}

// This is the reference: a search that reads the open directory directly.
std::string searchOfDirectory(const DirHandle& directory, const char* pattern, uint32_t word) {
    DirSearch search;
    FindRecord r;
    const bool found = search.first(directory, pattern, word, r);
    return records(search, found, r);
}

std::string searchOfListing(const DirListing& listing, const char* pattern, uint32_t word) {
    DirSearch search;
    FindRecord r;
    const bool found = search.first(listing, pattern, word, r);
    return records(search, found, r);
}

} // namespace

TEST(DirListing, ASearchOfTheListingFindsWhatASearchOfTheDirectoryFinds) {
    TempTree tree;
    tree.file("plain.txt", "four");
    tree.file("NOTES.TXT");
    tree.file(".dotfile");
    tree.dir(".dotdir");
    tree.dir("sub");
    tree.dir("sub.d");
    ASSERT_EQ(chmod(tree.file("readonly").c_str(), 0444), 0);
    // Names with a backslash, an arrow or non-ASCII bytes, a FIFO and links let the comparison
    // cover the entries the search leaves out as well as those it returns.
    tree.file("back\\slash.txt");
    tree.file("report->notes.txt");
    tree.file("caf\xe9-\xff.txt");
    ASSERT_EQ(mkfifo(tree.path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("sub", tree.path("link-to-dir").c_str()), 0);
    ASSERT_EQ(symlink("plain.txt", tree.path("link-to-file").c_str()), 0);
    const DirHandle directory = DirHandle::open(tree.root(), false);
    DirListing listing;
    ASSERT_TRUE(listing.read(directory, DirListing::defaultMostBytes));

    struct stat self {};
    ASSERT_EQ(fstat(directory.fd(), &self), 0);
    // The listing keeps the device and inode of the directory it read, which are the values fstat
    // gives for the handle.
    EXPECT_EQ(listing.identity(), (FileIdentity{self.st_dev, self.st_ino}));

    // clang-format off
    const std::pair<const char*, uint32_t> searches[] = {
        {"*",     attr::directory | attr::mustHave(attr::directory)}, // the walk's subdirectories
        {"*",     0x27},                                              // every file
        {"*",     0x37},
        {"*",     0},
        {"*.TXT", 0x27},
        {"*.*",   0x37},
        {"CAF?*", 0x27},
        {"*",     attr::mustHave(attr::readOnly)},
    };
    // clang-format on
    for (const auto& [pattern, word] : searches) {
        // Each pattern and word starts a fresh search on both sides, so filtering is compared as
        // well as reading.
        const std::string expected = searchOfDirectory(directory, pattern, word);
        EXPECT_EQ(searchOfListing(listing, pattern, word), expected)
            << "pattern " << pattern << " word " << word;
        // A listing serves any number of searches, each from its start.
        EXPECT_EQ(searchOfListing(listing, pattern, word), expected)
            << "again: pattern " << pattern << " word " << word;
    }
}

TEST(DirListing, ADirectoryLargerThanAListingMayBeIsLeftToTheSearches) {
    TempTree tree;
    // The 200 names run from 6 to 8 bytes, so together they take over 1200 bytes, which is past
    // the 1024-byte limit below before any per-entry cost is counted.
    for (int n = 0; n < 200; ++n)
        tree.file("file-" + std::to_string(n));
    const DirHandle directory = DirHandle::open(tree.root(), false);

    DirListing small;
    EXPECT_FALSE(small.read(directory, 1024));
    EXPECT_EQ(small.error(), 0); // too large, not unreadable
    DirSearch search;
    FindRecord r;
    EXPECT_FALSE(search.first(small, "*", 0x27, r)); // nothing kept to search

    DirListing whole;
    ASSERT_TRUE(whole.read(directory, DirListing::defaultMostBytes));
    const std::string found = searchOfListing(whole, "*", 0x27);
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 200);

    DirListing none;
    // A default DirHandle has no descriptor, so the read fails with a nonzero error, unlike the
    // too-large case.
    EXPECT_FALSE(none.read(DirHandle(), DirListing::defaultMostBytes));
    EXPECT_NE(none.error(), 0);
}

TEST(DirListing, MountPointsAreNotReturnedFromTheListingEither) {
    TempTree tree;
    tree.dir("mnt");
    tree.dir("bound");
    tree.dir("plain");
    // The mounts are made in a private mount namespace; a result of 77 leads to a skip, and any
    // other nonzero result to a failure.
    const int result = inOwnMountNamespace(
        [&] { return mountTmpfsAndBind(tree.path("mnt"), tree.path("plain"), tree.path("bound")); },
        [&] {
            const DirHandle directory = DirHandle::open(tree.root(), false);
            DirListing listing;
            return listing.read(directory, DirListing::defaultMostBytes) &&
                   searchOfListing(listing, "*", attr::directory).find("mnt") ==
                       std::string::npos &&
                   searchOfListing(listing, "*", attr::directory).find("bound") ==
                       std::string::npos &&
                   searchOfListing(listing, "*", attr::directory).find("plain") !=
                       std::string::npos;
        });
    if (result == 77)
        GTEST_SKIP() << "cannot mount here";
    EXPECT_EQ(result, 0);
}
