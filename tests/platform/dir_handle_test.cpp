#include "platform/dir_handle.h"

#include "mount_namespace.h"
#include "platform/dir_search.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Each test runs with the kernel's resolution and with ours.
class OpenBeneath : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { useKernelResolution(GetParam()); }
    void TearDown() override { useKernelResolution(true); }
};

FileIdentity identityOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return {status.st_dev, status.st_ino};
}

// Whether openFileBeneath gives a descriptor, closing it.
bool opens(const DirHandle& root, const std::string& relative, const FileIdentity& identity) {
    const int fd = openFileBeneath(root, relative, identity);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

TEST_P(OpenBeneath, ChildrenAreOpenedOnlyAsPlainDirectoriesOfTheSameMount) {
    TempTree tree;
    tree.dir("sub");
    tree.dir("outside");
    tree.file("file");
    ASSERT_EQ(symlink(tree.path("outside").c_str(), tree.path("link").c_str()), 0);
    const DirHandle root = DirHandle::open(tree.root(), false);
    ASSERT_TRUE(root.valid());
    // clang-format off
    const struct { const char* name; bool opens; } cases[] = {
        {"sub",     true},
        {"link",    false}, // a link to a directory is never followed
        {"file",    false},
        {"missing", false},
        {".",       false},
        {"..",      false}, // never out of the directory held
        {"sub/..",  false},
        {"",        false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(DirHandle::openChild(root, c.name).valid(), c.opens) << c.name;
    }
    // A drive's root may be a link (the map names it); a walk's other
    // starting points may not.
    EXPECT_TRUE(DirHandle::open(tree.path("link"), true).valid());
    EXPECT_FALSE(DirHandle::open(tree.path("link"), false).valid());
}

TEST_P(OpenBeneath, AChildRenamedOrReplacedKeepsTheHandleOnWhatWasOpened) {
    TempTree tree;
    tree.dir("a");
    tree.dir("a/b");
    tree.file("a/b/x", "first");
    const DirHandle root = DirHandle::open(tree.root(), false);
    const DirHandle a = DirHandle::openChild(root, "a");
    ASSERT_TRUE(a.valid());
    ASSERT_EQ(rename(tree.path("a").c_str(), tree.path("moved").c_str()), 0);
    tree.dir("a"); // a new, empty "a"
    // What "a" was is still reached through its handle.
    const DirHandle b = DirHandle::openChild(a, "b");
    EXPECT_TRUE(b.valid());
    EXPECT_TRUE(opens(b, "x", identityOf(tree.path("moved/b/x"))));
    EXPECT_FALSE(DirHandle::openChild(DirHandle::openChild(root, "a"), "b").valid());
}

TEST_P(OpenBeneath, FilesOpenOnlyWhenStillTheFileTheWalkSaw) {
    TempTree tree;
    tree.dir("d");
    tree.dir("outside");
    const FileIdentity plain = identityOf(tree.file("d/plain", "x"));
    const FileIdentity outside = identityOf(tree.file("outside/secret", "x"));
    ASSERT_EQ(mkfifo(tree.path("outside/fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(tree.path("d/fifo").c_str(), 0644), 0);
    const FileIdentity fifo = identityOf(tree.path("d/fifo"));
    ASSERT_EQ(symlink(tree.path("outside/fifo").c_str(), tree.path("d/tofifo").c_str()), 0);
    ASSERT_EQ(symlink(tree.path("outside/secret").c_str(), tree.path("d/tosecret").c_str()), 0);
    ASSERT_EQ(symlink(tree.path("outside").c_str(), tree.path("dirlink").c_str()), 0);
    const DirHandle root = DirHandle::open(tree.root(), false);
    // clang-format off
    const struct { const char* path; FileIdentity identity; bool opens; } cases[] = {
        {"d/plain",          plain,   true},
        {"d/plain",          outside, false}, // another file than the walk saw
        {"d/tosecret",       outside, false}, // a link, even to that very file
        {"dirlink/secret",   outside, false}, // through a link to a directory
        {"d/../d/plain",     plain,   false}, // names only
        {"../d/plain",       plain,   false},
        {"d//plain",         plain,   false},
        {"d/tofifo",         fifo,    false}, // a link to a FIFO is not opened
        {"d/fifo",           fifo,    false}, // opened without waiting, then refused
        {"/etc/passwd",      plain,   false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(opens(root, c.path, c.identity), c.opens) << c.path;
    }
}

TEST_P(OpenBeneath, APathLeadsToAFolderOnlyThroughPlainNames) {
    TempTree tree;
    tree.dir("a");
    tree.dir("a/b");
    tree.dir("a/other");
    tree.file("file");
    ASSERT_EQ(mkfifo(tree.path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("a", tree.path("toa").c_str()), 0);
    ASSERT_EQ(symlink("b", tree.path("a/tob").c_str()), 0);
    const DirHandle root = DirHandle::open(tree.root(), false);
    const DirHandle b = DirHandle::open(tree.path("a/b"), false);
    ASSERT_TRUE(b.valid());
    // clang-format off
    const struct { const char* path; bool leads; } cases[] = {
        {"a/b",        true},
        {"",           false}, // the root itself, which b is not
        {"a",          false},
        {"a/other",    false},
        {"toa/b",      false}, // a link on the way, even to that very folder
        {"a/tob",      false}, // the folder's own name a link to it
        {"a/../a/b",   false}, // names only
        {"a//b",       false},
        {"file",       false},
        {"fifo",       false}, // refused before anything of it is opened
        {"missing",    false},
        {"/tmp",       false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(pathLeadsTo(root, c.path, b), c.leads) << c.path;
    }
    EXPECT_TRUE(pathLeadsTo(root, "", root));
    EXPECT_FALSE(pathLeadsTo(DirHandle(), "a/b", b));
    EXPECT_FALSE(pathLeadsTo(root, "a/b", DirHandle()));
    // Renamed, the handle holds what the new name leads to.
    ASSERT_EQ(rename(tree.path("a/b").c_str(), tree.path("a/c").c_str()), 0);
    EXPECT_FALSE(pathLeadsTo(root, "a/b", b));
    EXPECT_TRUE(pathLeadsTo(root, "a/c", b));
}

TEST_P(OpenBeneath, PathsLongerThanTheSystemLimitAreWalkedByHandles) {
    TempTree tree;
    DirHandle dir = DirHandle::open(tree.root(), false);
    std::string relative;
    const std::string name(200, 'n');
    while (relative.size() < PATH_MAX + 200) {
        ASSERT_EQ(mkdirat(dir.fd(), name.c_str(), 0755), 0);
        dir = DirHandle::openChild(dir, name);
        ASSERT_TRUE(dir.valid());
        relative += name + "/";
    }
    const int fd = openat(dir.fd(), "deep", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    struct stat status {};
    ASSERT_EQ(fstat(fd, &status), 0);
    close(fd);
    relative += "deep";
    FindRecord record;
    DirSearch search;
    ASSERT_TRUE(search.first(dir, "*", 0, record));
    EXPECT_EQ(record.name, "deep");
    EXPECT_EQ(record.identity, (FileIdentity{status.st_dev, status.st_ino}));
    EXPECT_TRUE(opens(DirHandle::open(tree.root(), false), relative,
                      FileIdentity{status.st_dev, status.st_ino}));
    relative.resize(relative.size() - std::string("/deep").size());
    EXPECT_TRUE(pathLeadsTo(DirHandle::open(tree.root(), false), relative, dir));
}

TEST_P(OpenBeneath, MountPointsAndBindMountsAreNotEntered) {
    TempTree tree;
    tree.dir("mnt");
    tree.dir("bound");
    tree.dir("plain");
    const FileIdentity file = identityOf(tree.file("plain/a", "x"));
    const int result = inOwnMountNamespace(
        [&] { return mountTmpfsAndBind(tree.path("mnt"), tree.path("plain"), tree.path("bound")); },
        [&] {
            const DirHandle root = DirHandle::open(tree.root(), false);
            const DirHandle plain = DirHandle::openChild(root, "plain");
            // "bound" shows the very folder "plain" is, but through a mount.
            return !DirHandle::openChild(root, "mnt").valid() &&
                   !DirHandle::openChild(root, "bound").valid() && plain.valid() &&
                   !opens(root, "bound/a", file) && opens(root, "plain/a", file) &&
                   pathLeadsTo(root, "plain", plain) && !pathLeadsTo(root, "bound", plain);
        });
    if (result == 77) {
        GTEST_SKIP() << "cannot mount here";
    }
    EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(Resolution, OpenBeneath, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "kernel" : "byNames"; });

} // namespace
