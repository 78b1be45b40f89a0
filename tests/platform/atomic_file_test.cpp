/*
 * Checks writeFileAtomically and AtomicFileWriter from outside, through file contents, permission
 * bits and the number of entries left in a TempTree directory. The entry count shows that no
 * temporary file stays beside the target after a success, an abandoned writer or a failure.
 * Symbolic links are tested both at the temporary name and as the target itself. The failing-write
 * case runs in a forked child under a file size limit, so the limit never touches the test
 * process.
 */
#include "platform/atomic_file.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>

TEST(AtomicFile, ReplacesTheContentsAndKeepsThePermissions) {
    TempTree tree;
    const std::string file = tree.file("a.txt", "old");
    // The mode is set to 0600 first, so the later check shows the replaced file kept its mode
    // rather than getting a default one.
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    // The length 9 keeps the bytes after the embedded NUL, so the check fails if the contents are
    // cut at the first zero byte.
    ASSERT_TRUE(writeFileAtomically(file, std::string("new\0bytes", 9)));
    EXPECT_EQ(readFile(file), std::string("new\0bytes", 9));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // One entry: the new contents took the old name and no temporary was left beside it.
    EXPECT_EQ(entriesOf(tree.root()), 1u);

    const std::string fresh = tree.path("new.txt");
    // The file does not exist yet, so the third argument sets its mode; the empty contents must
    // give size 0.
    ASSERT_TRUE(writeFileAtomically(fresh, "", 0640));
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_size, 0);
}

TEST(AtomicFile, ALinkPlantedUnderTheOldTemporaryNameIsNeverWrittenThrough) {
    TempTree tree;
    const std::string file = tree.file("Twinsift.Ini", "old");
    const std::string victim = tree.file("victim", "keep me");
    // A link already sits at file + ".tmp" and points at victim; writing through that name would
    // change victim.
    ASSERT_EQ(symlink(victim.c_str(), (file + ".tmp").c_str()), 0);
    ASSERT_TRUE(writeFileAtomically(file, "new"));
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(readFile(victim), "keep me");
}

TEST(AtomicFile, ALinkedFileIsReplacedThroughTheLinkWhichStays) {
    TempTree tree;
    tree.dir("real");
    const std::string target = tree.file("real/profile", "old");
    const std::string link = tree.path("Twinsift.Ini");
    // The relative target resolves against the link's own directory, tree.root().
    ASSERT_EQ(symlink("real/profile", link.c_str()), 0);
    ASSERT_TRUE(writeFileAtomically(link, "new"));
    struct stat st {};
    // lstat looks at the link itself, which must still be a link after the write.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(target), "new");
    // One entry in real: the target was replaced in place and no temporary stayed there.
    EXPECT_EQ(entriesOf(tree.path("real")), 1u);
}

TEST(AtomicFile, AWriterTakesThePiecesOnlyWhenCommitted) {
    TempTree tree;
    const std::string file = tree.file("a.txt", "old");
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(file));
        ASSERT_TRUE(writer.write("new "));
        ASSERT_TRUE(writer.write("pieces"));
        EXPECT_EQ(readFile(file), "old") << "nothing shows before the commit";
    } // gone without a commit: abandoned
    // The destructor without a commit leaves the old contents, and the count of one shows its
    // temporary was removed.
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entriesOf(tree.root()), 1u);

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(file));
    ASSERT_TRUE(writer.write("new "));
    ASSERT_TRUE(writer.write("pieces"));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(readFile(file), "new pieces");
    EXPECT_EQ(entriesOf(tree.root()), 1u);
    EXPECT_FALSE(writer.write("more")) << "a committed writer is closed";
}

TEST(AtomicFile, FailuresLeaveTheOldFileWholeAndNoTemporary) {
    TempTree tree;
    const std::string file = tree.file("a.txt", "old contents");
    EXPECT_FALSE(writeFileAtomically(tree.path("missing/a.txt"), "x"));

    // A file size limit makes the write fail part-way, as a full disk would.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit of 16 bytes, far below the 100000 bytes written.
        struct rlimit limit {
            16, 16
        };
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exit status 0 means the write returned false, which is what the parent expects.
        _exit(writeFileAtomically(file, std::string(100000, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    // Only the child was limited, so the parent reads the old file whole; the single entry shows
    // the partial temporary was removed.
    EXPECT_EQ(readFile(file), "old contents");
    EXPECT_EQ(entriesOf(tree.root()), 1u);
}
