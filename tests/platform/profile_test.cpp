#include "platform/profile.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include <sys/resource.h>

namespace {

class ProfileTest : public ::testing::Test {
protected:
    std::optional<std::string> query(const std::string& key, const std::string& app = "Twinsift") {
        return queryProfileString(ini, app, key);
    }
    bool write(const std::string& key, const std::string& value) {
        return writeProfileString(ini, "Twinsift", key, value);
    }

    TempTree tree;
    std::string ini = tree.path("Twinsift.Ini");
};

} // namespace

TEST_F(ProfileTest, EveryValueRoundTripsAndSafeOnesStayRaw) {
    struct Case {
        std::string value;
        std::string stored; // as the line reads in the file
    };
    // clang-format off
    const Case cases[] = {
        {"",                        "K="},
        {"plain",                   "K=plain"},
        {"C:\\DIR\\*.TXT",          "K=C:\\DIR\\*.TXT"},
        {"a=b=c",                   "K=a=b=c"},
        {";not a comment",          "K=;not a comment"},
        {"#nor this",               "K=#nor this"},
        {"inner \"quotes\"",        "K=inner \"quotes\""},
        {"ends with \"",            "K=ends with \""},
        {"ends with \\",            "K=ends with \\"},
        {"\\\"",                    "K=\\\""},
        {"caf\xe9 \xff\xfe",        "K=caf\xe9 \xff\xfe"},
        {"[Section]",               "K=[Section]"},
        {" leading",                "K=\" leading\""},
        {"trailing ",               "K=\"trailing \""},
        {"\ttab",                   "K=\"\\ttab\""},
        {"  ",                      "K=\"  \""},
        {"\"quoted\"",              "K=\"\\\"quoted\\\"\""},
        {"\"",                      "K=\"\\\"\""},
        {"two\nlines",              "K=\"two\\nlines\""},
        {"cr\r",                    "K=\"cr\\r\""},
        {" C:\\X\\ ",               "K=\" C:\\\\X\\\\ \""},
    };
    // clang-format on
    for (const auto& c : cases) {
        ASSERT_TRUE(write("K", c.value));
        EXPECT_EQ(query("K"), c.value) << c.stored;
        EXPECT_EQ(readFile(ini), "[Twinsift]\n" + c.stored + "\n") << c.stored;
    }
}

TEST_F(ProfileTest, MissingFileApplicationOrKeyIsNothingButAnEmptyValueIsPresent) {
    EXPECT_EQ(query("Version"), std::nullopt);
    ASSERT_TRUE(write("Empty", ""));
    EXPECT_EQ(query("Empty"), "");
    EXPECT_EQ(query("Other"), std::nullopt);
    EXPECT_EQ(query("Empty", "SomeoneElse"), std::nullopt);
}

TEST_F(ProfileTest, ReadsHandEditedFiles) {
    tree.file("Twinsift.Ini", "; written by hand\r\n"
                              "[Other]\r\n"
                              "Version=9.99\r\n"
                              "\r\n"
                              "  [twinsift]  \r\n"
                              "  version=2.50\r\n"
                              "FileMask0 =*.TXT\r\n"
                              "no equals sign here\r\n"
                              "Quoted=\"a\\tb\\q\"\r\n"
                              "Half=\"open\r\n"
                              "Dup=first\r\n"
                              "Dup=second\r\n"
                              "Last=no line end");
    EXPECT_EQ(query("VERSION"), "2.50");
    EXPECT_EQ(query("FileMask0"), "*.TXT");
    EXPECT_EQ(query("Quoted"), "a\tb\\q"); // an escape we do not know stays as typed
    EXPECT_EQ(query("Half"), "\"open");
    EXPECT_EQ(query("Dup"), "first");
    EXPECT_EQ(query("Last"), "no line end");
    EXPECT_EQ(query("Version", "Other"), "9.99");
}

TEST_F(ProfileTest, WritingKeepsOtherApplicationsCommentsAndUnknownKeys) {
    tree.file("Twinsift.Ini", "# mine\n"
                              "[Twinsift]\n"
                              "Unknown=kept\n"
                              "Version=2.40\n"
                              "\n"
                              "[Other]\n"
                              "Version=9.99\n");
    ASSERT_TRUE(writeProfileStrings(
        ini, "Twinsift", {{"version", "2.50"}, {"New1", "a"}, {"New2", " b"}, {"New1", "c"}}));
    EXPECT_EQ(readFile(ini), "# mine\n"
                             "[Twinsift]\n"
                             "Unknown=kept\n"
                             "version=2.50\n"
                             "New1=c\n"
                             "New2=\" b\"\n"
                             "\n"
                             "[Other]\n"
                             "Version=9.99\n");
    ASSERT_TRUE(writeProfileString(ini, "Third", "K", "v"));
    EXPECT_EQ(queryProfileString(ini, "Third", "K"), "v");
    EXPECT_EQ(query("Unknown"), "kept");
    EXPECT_EQ(query("Version", "Other"), "9.99");
}

TEST_F(ProfileTest, FailedWriteLeavesTheOldFileWholeAndNoTemporaryBehind) {
    ASSERT_TRUE(write("Version", "2.50"));
    const std::string before = readFile(ini);
    EXPECT_EQ(entriesOf(tree.root()), 1u); // a good write leaves no temporary

    // The old file cannot be read: it is not replaced by a profile of one key.
    const std::string asDirectory = tree.dir("Dir.Ini");
    EXPECT_FALSE(writeProfileString(asDirectory, "Twinsift", "K", "v"));
    EXPECT_EQ(entriesOf(tree.root()), 2u);

    // A directory that does not exist.
    EXPECT_FALSE(writeProfileString(tree.path("missing/Twinsift.Ini"), "Twinsift", "K", "v"));
}

TEST_F(ProfileTest, FullDiskLeavesTheOldFileWhole) {
    ASSERT_TRUE(write("Version", "2.50"));
    const std::string before = readFile(ini);
    // A file size limit makes the write of the temporary fail part-way, as a full disk would.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            before.size() + 8, before.size() + 8
        };
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(write("Big", std::string(100000, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(readFile(ini), before);
    EXPECT_EQ(entriesOf(tree.root()), 1u);
}

TEST_F(ProfileTest, KeepsTheFilesPermissions) {
    ASSERT_TRUE(write("A", "1"));
    ASSERT_EQ(chmod(ini.c_str(), 0600), 0);
    ASSERT_TRUE(write("B", "2"));
    struct stat st {};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ProfileTest, AFifoInPlaceOfTheProfileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(ini.c_str(), 0644), 0);
    EXPECT_EQ(query("Version"), std::nullopt);
    EXPECT_FALSE(write("Version", "2.50"));
    struct stat st {};
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)); // left as it was
}

TEST_F(ProfileTest, ReadsBlanksAndAByteOrderMarkAsAPersonMeansThem) {
    // clang-format off
    const struct { const char* file; const char* key; std::optional<std::string> value; } cases[] = {
        {"\xEF\xBB\xBF[Twinsift]\nDrives=1\n",          "Drives", "1"},
        {"\xEF\xBB\xBF[Twinsift]\r\nDrives=1\r\n",      "Drives", "1"},
        {"[Twinsift]\nDrives = 1\n",                    "Drives", "1"},
        {"[Twinsift]\n\tDrives\t=\t1\n",                "Drives", "1"},
        {"[ Twinsift ]\nDrives=1\n",                    "Drives", "1"},
        {"  [\tTwinsift  ]  \nDrives=1\n",              "Drives", "1"},
        {"[Twinsift]\nDrives = 1  \n",                  "Drives", "1  "},   // an unquoted value keeps its bytes
        {"[Twinsift]\nMask = a b \\ c\n",               "Mask",   "a b \\ c"},
        {"[Twinsift]\nMask = \" lead\"\n",              "Mask",   " lead"},  // quoted: blanks inside are the value's
        {"[Twinsift]\nMask=\"quoted\"  \n",             "Mask",   "quoted"},
        {"[Twinsift]\nMask = \n",                       "Mask",   ""},
        {"[Twin sift]\nDrives=1\n",                     "Drives", std::nullopt}, // inner blanks are the name's
        {"\xEF\xBB\xBF\xEF\xBB\xBF[Twinsift]\nDrives=1\n", "Drives", std::nullopt}, // only one mark is one
    };
    // clang-format on
    for (const auto& c : cases) {
        tree.file("Twinsift.Ini", c.file);
        EXPECT_EQ(query(c.key), c.value) << c.file;
        EXPECT_EQ(ProfileSnapshot(ini, "Twinsift").value(c.key), c.value) << c.file;
    }
}

TEST_F(ProfileTest, WritingKeepsTheByteOrderMarkAndReplacesBlankedKeys) {
    tree.file("Twinsift.Ini", "\xEF\xBB\xBF; mine\n[ Twinsift ]\nDrives = 1\nOther = x\n");
    ASSERT_TRUE(write("drives", "11"));
    EXPECT_EQ(readFile(ini), "\xEF\xBB\xBF; mine\n[ Twinsift ]\ndrives=11\nOther = x\n");
    tree.file("Twinsift.Ini", "\xEF\xBB\xBF");
    ASSERT_TRUE(write("Version", "2.50"));
    EXPECT_EQ(readFile(ini), "\xEF\xBB\xBF[Twinsift]\nVersion=2.50\n");
    EXPECT_EQ(query("Version"), "2.50");
}

TEST_F(ProfileTest, ASnapshotAnswersAsTheFileFunctionsDo) {
    tree.file("Twinsift.Ini", "[Other]\nVersion=9.99\nOnlyOther=o\n"
                              "[Twinsift]\nVersion=2.50\nDup=first\nDup=second\nQuoted=\"a\\tb\"\n"
                              "Empty=\n=no key\n; Comment=no\n"
                              "[Third]\nThird=3\n"
                              "[TWINSIFT]\nLater=also ours\nVersion=not the first\n");
    const ProfileSnapshot snapshot(ini, "twinsift");
    // clang-format off
    const struct { const char* key; std::optional<std::string> value; } cases[] = {
        {"Version",   "2.50"},       // the first in file order, in any case
        {"VERSION",   "2.50"},
        {"Dup",       "first"},
        {"Quoted",    "a\tb"},
        {"Empty",     ""},
        {"Later",     "also ours"},  // a second header of the section
        {"Comment",   std::nullopt},
        {"; Comment", std::nullopt},
        {"OnlyOther", std::nullopt}, // another application's
        {"Third",     std::nullopt},
        {"Missing",   std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(snapshot.value(c.key), c.value) << c.key;
    EXPECT_EQ(ProfileSnapshot(tree.path("missing.ini"), "Twinsift").value("Version"), std::nullopt);
}

TEST_F(ProfileTest, ALinkPlantedUnderATemporaryNameIsNeverWrittenThrough) {
    const std::string victim = tree.file("victim", "precious\n");
    for (const char* name : {"Twinsift.Ini.tmp", "Twinsift.Ini.XXXXXX"})
        ASSERT_EQ(symlink(victim.c_str(), tree.path(name).c_str()), 0);
    ASSERT_TRUE(write("Version", "2.50"));
    EXPECT_EQ(readFile(victim), "precious\n");
    EXPECT_EQ(query("Version"), "2.50");
}

TEST_F(ProfileTest, ALinkedProfileIsWrittenThroughToItsTarget) {
    const std::string target = tree.file("real.ini", "[Twinsift]\nA=1\n");
    ASSERT_EQ(symlink("real.ini", ini.c_str()), 0);
    ASSERT_TRUE(write("B", "2"));
    struct stat st {};
    ASSERT_EQ(lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(target), "[Twinsift]\nA=1\nB=2\n");
}

TEST_F(ProfileTest, TwoProgramsWritingAtOnceBothSucceedAndTheFileStaysWhole) {
    // Each process stores its own key over and over; the last rename wins,
    // so either key may be missing at the end, but no write fails and the
    // file is always one of the whole profiles that were written.
    constexpr int writes = 100;
    ASSERT_TRUE(write("Version", "2.50"));
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            int failed = 0;
            for (int i = 0; i < writes; ++i)
                failed += !write("Writer" + std::to_string(w), std::to_string(i));
            _exit(failed == 0 ? 0 : 1);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    EXPECT_EQ(query("Version"), "2.50");
    const std::optional<std::string> last[] = {query("Writer0"), query("Writer1")};
    EXPECT_TRUE(last[0] == std::to_string(writes - 1) || last[1] == std::to_string(writes - 1));
    for (const auto& value : last)
        EXPECT_TRUE(!value || std::stoi(*value) < writes);
    EXPECT_EQ(entriesOf(tree.root()), 1u); // no temporary left
}
