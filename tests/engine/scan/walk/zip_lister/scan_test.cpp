/*
 * Runs whole scans through ScanFixture with LookInZip on, over archives built by the real zip
 * program, and checks the sorted list's body and the error log. Each test writes source files
 * under a drive folder, zips them with zipIn, gives each archive the fixture date and then removes
 * the sources, so the list shows only what the archives hold. SetUp points TWINSIFT_HOME at a
 * per-test home folder and TearDown drops it, so errorLog reads only this test's TWINSIFT.ERR.
 * Member lines print as "archive->member" with memberDate. The tests cover how members group with
 * each other and with plain files, and what a scan does when the lister fails, is missing, prints
 * garbage or hangs.
 */
#include "tests/engine/scan_fixture.h"
#include "tests/platform/scoped_env.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using Lines = std::vector<std::string>;

// Scans with "LookInZip" on, over archives made by the real zip program from
// fixture files (dated 4 March 2021, 05:06:08, which a ZIP stores as 05:06).
class ZipScan : public ScanFixture {
protected:
    // Same 20-character width as fixtureDate, but with three blanks where fixtureDate has ":08",
    // so member lines and file lines line up.
    static constexpr const char* memberDate = " 4-Mar-2021 05:06   ";

    void SetUp() override {
        ScanFixture::SetUp();
        std::filesystem::create_directories(host("home"));
        // The home folder must exist before the variable names it, since errorLog expects
        // TWINSIFT.ERR there; the optional lets TearDown drop the variable at a chosen point.
        programHome_.emplace("TWINSIFT_HOME", host("home").string());
        settings.lookInZip = 1;
        // The lister command name; failure lines in the log quote it as unzip.exe -v "archive".
        settings.zipView = "unzip.exe";
        settings.unzipNameColumn = 58;
    }
    void TearDown() override {
        ScanFixture::TearDown();
        // Runs after the base TearDown, which first waits for the scan to end, so the variable
        // stays set while the engine could still log.
        programHome_.reset();
    }

    // zip [options] archive names..., run in the folder of a drive ("c/src").
    void zipIn(const std::string& folder, const std::vector<std::string>& arguments) {
        // Single quotes around the folder and around each argument keep names with blanks, such as
        // "with blank.txt", whole for the shell. -q quiets zip and -X leaves out extra file
        // attributes.
        std::string command = "cd '" + host(folder).string() + "' && zip -q -X";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        // A non-zero exit fails the test at once and prints the command that was run.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The archive itself then gets the fixture date too.
    void dateArchive(const std::string& relative) { setDate(host(relative)); }

    // An archive member's entry line.
    static std::string member(const std::string& size, const std::string& path,
                              const std::string& crc = "-") {
        // Right-aligns the size in 9 columns, as entry does for files. For example, "3,000" gets
        // four leading blanks.
        std::string field = size;
        if (field.size() < 9)
            field.insert(0, 9 - field.size(), ' ');
        return std::string(" ") + memberDate + " " + field + " " + crc + " " + path;
    }

    // Yields "" when the log file was never created, because the unopened stream reads nothing;
    // the tests use "" to mean nothing was logged.
    std::string errorLog() {
        std::ifstream in(host("home/TWINSIFT.ERR"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string archiveSize(const std::string& relative) {
        return std::to_string(std::filesystem::file_size(host(relative)));
    }

private:
    std::optional<ScopedEnv> programHome_;
};

} // namespace

TEST_F(ZipScan, MembersFormGroupsOfTheirOwnBySize) {
    write("c/src/a.txt", "hello");
    write("c/src/empty.txt", "");
    write("c/src/dir/sub/b.txt", "hello");
    write("c/src/with blank.txt", "hello");
    write("c/src/big.bin", std::string(3000, 'x'));
    // Deeper folders are walked first, which fixes the order of the archives.
    std::filesystem::create_directories(host("c/1/2"));
    // -0 stores the members without compression, while the other archives are deflated; either way
    // the list must show each member's unpacked size.
    zipIn("c/src", {"../1/2/stored.zip", "-0", "a.txt", "dir/sub/b.txt"});
    zipIn("c/src", {"../1/deflated.zip", "empty.txt", "with blank.txt", "big.bin"});
    zipIn("c/src", {"../copy.zip", "big.bin"});
    for (const char* archive : {"c/1/2/stored.zip", "c/1/deflated.zip", "c/copy.zip"})
        dateArchive(archive);
    // With the sources gone, no plain file on C: shares a member's size, so every group is made of
    // archive members.
    std::filesystem::remove_all(host("c/src"));

    // empty.txt is alone at size 0 and forms no group. The totals add up as three members of 5
    // bytes plus two of 3,000, which gives 5 files and 6,015 bytes.
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 3) */",
                              member("5", "C:\\1\\2\\stored.zip->a.txt"),
                              member("5", "C:\\1\\2\\stored.zip->dir/sub/b.txt"),
                              member("5", "C:\\1\\deflated.zip->with blank.txt"),
                              "/* Group 2 (4 - 5) */",
                              member("3,000", "C:\\1\\deflated.zip->big.bin"),
                              member("3,000", "C:\\copy.zip->big.bin"),
                              "/* Drive C:         5 Files,         6,015 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
    EXPECT_EQ(errorLog(), "");
}

TEST_F(ZipScan, ByNameAloneMembersJoinFilesWithoutRegardToCase) {
    settings.sameSize = 0;
    // Only the name is compared, so size plays no part in grouping.
    settings.sameName = 1;
    write("c/src/a.txt", "member");
    write("c/src/dir/A.TXT", "other member");
    std::filesystem::create_directories(host("c/1"));
    zipIn("c/src", {"../1/x.zip", "a.txt", "dir/A.TXT"});
    dateArchive("c/1/x.zip");
    std::filesystem::remove_all(host("c/src"));
    // The plain file C:\a.txt has a different size from both members, yet it joins them. a.txt and
    // dir/A.TXT match by last name part regardless of case, giving one group of 6 + 12 + 6 = 24
    // bytes.
    write("c/a.txt", "a file");
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 3) */",
                              member("6", "C:\\1\\x.zip->a.txt"),
                              member("12", "C:\\1\\x.zip->dir/A.TXT"),
                              entry("6", "C:\\a.txt"),
                              "/* Drive C:         3 Files,            24 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
}

TEST_F(ZipScan, CrcGroupsKeepMembersApartFromIdenticalFiles) {
    // The same bytes in two files and in two archives: with the size or the
    // CRC compared, a member's key never equals a file's, so members and
    // files make groups of their own; the members keep their listed CRC.
    settings.sameCrc = 1;
    // With showCrc on, the CRC takes the place of "-" in every line, for members and files alike.
    settings.showCrc = 1;
    write("c/src/a.txt", "hello");
    std::filesystem::create_directories(host("c/1/2"));
    zipIn("c/src", {"../1/2/x.zip", "a.txt"});
    // One archive is deflated and one is stored (-0); both members still carry the same listed
    // CRC.
    zipIn("c/src", {"../1/y.zip", "-0", "a.txt"});
    dateArchive("c/1/2/x.zip");
    dateArchive("c/1/y.zip");
    std::filesystem::remove_all(host("c/src"));
    write("c/a.txt", "hello");
    write("c/3/b.txt", "hello");
    // The two groups together hold 4 lines of 5 bytes each, giving 20 bytes.
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              member("5", "C:\\1\\2\\x.zip->a.txt", "3610A686"),
                              member("5", "C:\\1\\y.zip->a.txt", "3610A686"),
                              "/* Group 2 (3 - 4) */",
                              entry("5", "C:\\3\\b.txt", "3610A686"),
                              entry("5", "C:\\a.txt", "3610A686"),
                              "/* Drive C:         4 Files,            20 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
}

TEST_F(ZipScan, ArchivesThatCannotBeListedLeaveTheScanGoing) {
    // Neither archive can be listed: one holds plain text and the other is empty. Each gives one
    // log line, and the two plain files still form their group.
    write("c/1/bad.zip", "this is not an archive");
    write("c/1/empty.zip", "");
    write("c/x", "same");
    write("c/2/x", "same");
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("4", "C:\\2\\x"),
                              entry("4", "C:\\x"),
                              "/* Drive C:         2 Files,             8 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
    std::string log = errorLog();
    // The log line names the command as run, with the archive's drive path rather than the host
    // path.
    EXPECT_NE(log.find("'Unzip: exit status' unzip.exe -v \"C:\\1\\bad.zip\" (see HELP SYS009)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("'Unzip: exit status' unzip.exe -v \"C:\\1\\empty.zip\""), std::string::npos)
        << log;
    // zipsListed counts archives that were tried, failed ones included; zipMembers stays 0 because
    // neither failure adds a member.
    EXPECT_EQ(scanStats.zipsListed.load(), 2);
    EXPECT_EQ(scanStats.zipMembers.load(), 0);
}

TEST_F(ZipScan, AMissingUnzipIsLoggedOncePerArchive) {
    settings.zipView = "no-such-unzip.exe";
    write("c/1/a.zip", "x");
    // The upper-case extension still marks this file as an archive to list.
    write("c/2/b.ZIP", "y");
    write("c/x", "same");
    write("c/3/x", "same");
    Lines body = scanBody();
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(body[2], entry("4", "C:\\3\\x"));
    EXPECT_EQ(body[3], entry("4", "C:\\x"));
    std::string log = errorLog();
    int lines = 0;
    for (char c : log)
        lines += c == '\n';
    // Exactly one line per archive: the missing program is reported for each archive and is not
    // reported again for anything else.
    EXPECT_EQ(lines, 2) << log;
    EXPECT_NE(log.find("'Unzip: DosStartSession()' no-such-unzip.exe -v \"C:\\1\\a.zip\" "
                       "(see HELP SYS002)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("'Unzip: DosStartSession()' no-such-unzip.exe -v \"C:\\2\\b.ZIP\" "
                       "(see HELP SYS002)"),
              std::string::npos)
        << log;
}

TEST_F(ZipScan, AnUnzipThatPrintsGarbageAddsNothing) {
    std::filesystem::path fake = host("home/garbage-unzip");
    // The script prints random bytes with every digit removed, then a short header-like tail. None
    // of the output can be read as a member.
    std::ofstream(fake) << "#!/bin/sh\nhead -c 20000 /dev/urandom | tr -d '0-9'\n"
                           "printf 'Length Method\\n\\n-----\\n'\n";
    // The script needs execute permission to run as the lister.
    std::filesystem::permissions(fake, std::filesystem::perms(0755));
    settings.zipView = fake.string();
    write("c/1/a.zip", "x");
    write("c/x", "same");
    write("c/3/x", "same");
    EXPECT_EQ(scanBody(), (Lines{
                              "/****** Sorted List ******/",
                              "/* Group 1 (1 - 2) */",
                              entry("4", "C:\\3\\x"),
                              entry("4", "C:\\x"),
                              "/* Drive C:         2 Files,             8 Bytes */",
                              "/****** End Of Sorted List ******/",
                          }));
    EXPECT_EQ(scanStats.zipMembers.load(), 0);
}

TEST_F(ZipScan, WithoutLookInZipArchivesAreFilesOnly) {
    settings.lookInZip = 0;
    // The lister named here does not exist, so running it would log an error. The empty log and
    // zipsListed of 0 show it was never started.
    settings.zipView = "no-such-unzip.exe";
    write("c/1/a.zip", "x");
    write("c/a.zip", "x");
    scanBody();
    EXPECT_EQ(scanStats.zipsListed.load(), 0);
    EXPECT_EQ(errorLog(), "");
}

TEST_F(ZipScan, AbortEndsAHungUnzipAndTheScan) {
    // The lister hangs for good on the first archive; Abort must still end
    // the scan, leave no lister behind and log nothing (nothing failed).
    const std::filesystem::path pidFile = host("home/unzip.pid");
    std::filesystem::path fake = host("home/hung-unzip");
    // The script records its own process id, then exec replaces the shell with sleep, so the
    // recorded id is the hanging process itself.
    std::ofstream(fake) << "#!/bin/sh\necho $$ > '" << pidFile.string() << "'\nexec sleep 1000\n";
    std::filesystem::permissions(fake, std::filesystem::perms(0755));
    settings.zipView = fake.string();
    write("c/1/a.zip", "x");
    write("c/2/b.zip", "y");
    // Starts the scan without waiting, so the test can act while the lister hangs.
    beginScan();
    int pid = 0;
    // The read fails until the script has written its id, so this polls for up to 30 seconds.
    ASSERT_TRUE(waitUntil(
        [&] {
            std::ifstream in(pidFile);
            return static_cast<bool>(in >> pid) && pid > 0;
        },
        std::chrono::seconds(30)))
        << "the lister never started";
    abortScan();
    waitForScan();
    // Signal 0 only checks that the process exists; a non-zero result means it is gone.
    EXPECT_NE(::kill(pid, 0), 0) << "the lister outlived the scan";
    EXPECT_EQ(errorLog(), "");
    // Only a.zip was tried: the abort ended the scan before b.zip was reached.
    EXPECT_EQ(scanStats.zipsListed.load(), 1);
}

TEST_F(ZipScan, AForgedCommentMakesNoDuplicate) {
    // a.zip's comment tells of a member that is b.zip's one member under
    // another name; no archive holds it, and b's member has no duplicate.
    settings.sameCrc = 1;
    settings.showCrc = 1;
    write("home/src/precious.txt", "the only copy");
    write("home/src/other.txt", "something else");
    // b.zip holds precious.txt as its single member.
    zipIn("home/src", {"../../c/b.zip", "precious.txt"});
    std::string real;
    {
        const std::string listed = host("home/listed.txt").string();
        // Lists b.zip with the real unzip and keeps the line that ends in two blanks and
        // "precious.txt". That line gives the size, date and CRC to copy.
        ASSERT_EQ(
            std::system(("unzip -v '" + host("c/b.zip").string() + "' > '" + listed + "'").c_str()),
            0);
        std::ifstream in(listed);
        for (std::string line; std::getline(in, line);)
            if (line.size() > 14 && line.compare(line.size() - 14, 14, "  precious.txt") == 0)
                real = line;
    }
    ASSERT_FALSE(real.empty());
    // Cuts the 12 characters of "precious.txt" and appends a different name. The result reads like
    // a listing line for a member with the same size, date and CRC.
    const std::string forged = real.substr(0, real.size() - 12) + "copy-of-precious.txt";
    const std::string text = host("home/comment.txt").string();
    // clang-format off
    const struct { const char* what; std::string file; std::string command; } cases[] = {
        {"the archive's comment", forged + "\n",                                    "zip -q -z"},
        {"a member's comment",    "@ other.txt\n" + forged + "\n@ (comment above this line)\n"
                                  "@ (zip file comment below this line)\n",          "zipnote -w"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // a.zip is rebuilt on each pass, so one case's comment does not carry into the next.
        std::filesystem::remove(host("c/a.zip"));
        zipIn("home/src", {"../../c/a.zip", "other.txt"});
        std::ofstream(text, std::ios::binary) << c.file;
        const std::string command =
            c.command + " '" + host("c/a.zip").string() + "' < '" + text + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream archive(host("c/a.zip"), std::ios::binary);
        // Confirms that the forged line really sits in the archive's bytes before scanning.
        ASSERT_NE(std::string(std::istreambuf_iterator<char>(archive), {}).find(forged),
                  std::string::npos)
            << c.what;
        // An empty list: other.txt and precious.txt differ, and the forged line adds no member
        // that could pair with b.zip's.
        EXPECT_EQ(scanBody(),
                  (Lines{"/****** Sorted List ******/", "/****** End Of Sorted List ******/"}))
            << c.what;
        // Counts only the two real members, one in each archive.
        EXPECT_EQ(scanStats.zipMembers.load(), 2) << c.what;
        EXPECT_EQ(errorLog(), "") << c.what;
    }
}
