/*
 * Tests deleteArchiveMember, which runs the configured zip program with -d on a listed member and
 * then puts the new archive in place of the old one. The fixture starts from t.zip holding a.txt
 * and b.txt, with the real zip and unzip set in MemberDeleteSettings. Work folders beside the
 * archive are recognised by their ".twinsift-" prefix. Failures are injected with the
 * beforePutInPlace hook, with a seccomp filter installed in a forked child, with scripts that
 * stand in for zip, with a lowered descriptor limit and with two threads deleting at once. Each
 * case checks the deleted flag, the archive's bytes, the error log with its dates removed, and
 * what work folders remain.
 */
#include "delete_fixture.h"

#include "engine/list/entry_line.h"
#include "listops/archive_member_delete.h"

#include <algorithm>
#include <thread>
#include <vector>

#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace listtest;

namespace {

class ArchiveMemberDelete : public DeleteFixture {
protected:
    void SetUp() override {
        DeleteFixture::SetUp();
        file("a.txt", "a");
        file("b.txt", "bb");
        zip({"t.zip", "a.txt", "b.txt"});
        memberSettings.zipProgram = "zip";
        memberSettings.unzipProgram = "unzip";
        memberSettings.unzipNameColumn = 58;
    }
    // The member of t.zip as the scan lists it.
    ListedMember listed(const std::string& name) {
        // Builds the member from the entry line for it in t.zip, read back as the list would read
        // it.
        return listedMember(readEntryLine(memberEntry("t.zip", name)));
    }
    bool workFolderLeft() {
        // rfind with position 0 only matches at the start, so this is a test that the name begins
        // with ".twinsift-".
        for (const auto& item : fs::directory_iterator(root_))
            if (item.path().filename().string().rfind(".twinsift-", 0) == 0)
                return true;
        return false;
    }
    // The folders the deletes left beside the archive.
    std::vector<fs::path> workFolders() {
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(root_))
            if (item.path().filename().string().rfind(".twinsift-", 0) == 0)
                found.push_back(item.path());
        return found;
    }
    MemberDeleteSettings memberSettings;
};

#if defined(__x86_64__)
// The AUDIT_ARCH value the filter compares against the system call's architecture. It is 0
// elsewhere, and then the filter test is skipped.
constexpr uint32_t thisArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t thisArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t thisArch = 0;
#endif

// Makes this process's renameat2 with RENAME_EXCHANGE fail with `error`,
// as on a file system that has no such exchange. For good: run it in a
// child process.
bool refuseExchanges(int error) {
    // The first 32-bit word of args[4], which is renameat2's flags argument. On a little-endian
    // machine that is the low half, where RENAME_EXCHANGE lies.
    constexpr uint32_t flagsLow = offsetof(seccomp_data, args) + 4 * sizeof(uint64_t);
    // clang-format off
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, thisArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsLow),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_EXCHANGE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (uint32_t(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // clang-format on
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // In the filter, a call from another architecture is allowed. Any call other than renameat2
    // jumps three steps to the final allow. renameat2 without the RENAME_EXCHANGE bit is also
    // allowed, and with the bit it returns `error`. PR_SET_NO_NEW_PRIVS is required before an
    // unprivileged process can install the filter, and the filter cannot be removed once
    // installed.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

TEST_F(ArchiveMemberDelete, WhatAnotherProgramPutsUnderTheNameBeforeTheRenameStaysThere) {
    // Each change comes after the last look at the name, just before the
    // new archive takes it.
    fs::copy_file(host("t.zip"), base_ / "newer.zip");
    // newer.zip is t.zip with the archive comment "newer", a valid archive with different bytes
    // that serves as the "new version".
    ASSERT_EQ(
        std::system(("echo newer | zip -q -z '" + (base_ / "newer.zip").string() + "'").c_str()),
        0);
    const std::string newer = readText(base_ / "newer.zip");
    std::ofstream(base_ / "outside.zip", std::ios::binary) << "outside";
    const std::string archive = readText(host("t.zip"));
    // clang-format off
    const struct { const char* name; std::function<void()> change; std::string left; } cases[] = {
        {"new version saved by write-then-rename", [&] {
             fs::copy_file(base_ / "newer.zip", host("t.zip.tmp"));
             fs::rename(host("t.zip.tmp"), host("t.zip"));
         }, newer},
        {"bytes appended in place", [&] {
             std::ofstream(host("t.zip"), std::ios::binary | std::ios::app) << "appended";
         }, archive + "appended"},
        // The same size, written into: only its last write tells.
        {"same size written in place", [&] {
             std::fstream(host("t.zip"), std::ios::binary | std::ios::in | std::ios::out) << "pk";
         }, "pk" + archive.substr(2)},
        {"link put in its place", [&] {
             fs::rename(host("t.zip"), host("moved.zip"));
             fs::create_symlink(base_ / "outside.zip", host("t.zip"));
         }, "outside"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts clean: no work folder, no log, no moved.zip, and t.zip rewritten with
        // the original bytes and the fixed date.
        for (const fs::path& folder : workFolders())
            fs::remove_all(folder);
        fs::remove(home_ / "TWINSIFT.ERR");
        fs::remove(host("moved.zip"));
        fs::remove(host("t.zip"));
        std::ofstream(host("t.zip"), std::ios::binary) << archive;
        setFixtureDate(host("t.zip"));
        // The hook runs after the delete's last look at the name and before the rename, so the
        // delete must still see the change.
        memberSettings.beforePutInPlace = c.change;

        EXPECT_FALSE(deleteArchiveMember(listed("a.txt"), memberSettings).deleted);
        EXPECT_EQ(readText(host("t.zip")), c.left);
        // Through the link, outside.zip must not be written.
        EXPECT_EQ(readText(base_ / "outside.zip"), "outside");
        if (fs::exists(host("moved.zip"))) {
            EXPECT_TRUE(fs::is_symlink(host("t.zip")));
            EXPECT_EQ(readText(host("moved.zip")), archive);
        }
        // The new archive is kept in the work folder, under the archive's
        // name, where the error log says.
        const std::vector<fs::path> folders = workFolders();
        // The refused delete keeps exactly one work folder, holding only t.zip without a.txt, and
        // the log gives that folder's drive path.
        ASSERT_EQ(folders.size(), 1u);
        const std::string folder = folders[0].filename().string();
        EXPECT_EQ(
            withoutDates(errorLog()),
            "<date> 'Delete Refused: Archive Replaced At The Rename, New Archive Kept As C:\\" +
                folder + "\\t.zip' zip -d \"C:\\t.zip\" \"a.txt\" (see HELP SYS000)\n");
        std::vector<std::string> inside;
        for (const auto& item : fs::directory_iterator(folders[0]))
            inside.push_back(item.path().filename().string());
        EXPECT_EQ(inside, std::vector<std::string>{"t.zip"});
        EXPECT_EQ(members(folder + "/t.zip"), std::vector<std::string>{"b.txt"});
    }
}

TEST_F(ArchiveMemberDelete, WithoutAnExchangeOfNamesNothingIsPutInPlace) {
    if (thisArch == 0)
        GTEST_SKIP() << "no system call filter for this processor here";
    const std::string archive = readText(host("t.zip"));
    const ListedMember a = listed("a.txt");
    // clang-format off
    const struct { int error; int logged; } cases[] = {
        {EINVAL,     EINVAL},
        // The C library's answer for a system without the call.
        {ENOSYS,     EINVAL},
        {EOPNOTSUPP, EOPNOTSUPP},
    };
    // clang-format on
    for (const auto& [error, logged] : cases) {
        SCOPED_TRACE(error);
        fs::remove(home_ / "TWINSIFT.ERR");
        // The filter lasts for the process, so it is installed in a forked child. Exit code 77
        // means the filter could not be installed, 0 means deleted and 1 means not deleted.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!refuseExchanges(error))
                ::_exit(77);
            ::_exit(deleteArchiveMember(a, memberSettings).deleted ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 77) << "the system call filter was refused";
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(readText(host("t.zip")), archive);
        EXPECT_FALSE(workFolderLeft());
        char code[8];
        // The errno is printed as three digits, so EINVAL (22) gives "SYS022".
        std::snprintf(code, sizeof code, "%03d", logged);
        EXPECT_EQ(withoutDates(errorLog()),
                  "<date> 'Zip: No Exchange Of Names On This File System, Nothing Put In Place' "
                  "zip -d \"C:\\t.zip\" \"a.txt\" (see HELP SYS" +
                      std::string(code) + ")\n");
    }
}

TEST_F(ArchiveMemberDelete, AZipThatNeverStopsPrintingIsEndedAndChangesNothing) {
    const std::string before = readText(host("t.zip"));
    memberSettings.zipProgram = script("chatty-zip", "while :; do echo 'deleting: a.txt'; done");
    // The script never exits, so the 300 ms run limit ends it. The archive must stay as it was and
    // the work folder must be removed.
    memberSettings.runLimit = std::chrono::milliseconds(300);
    const MemberDeleteResult result = deleteArchiveMember(listed("a.txt"), memberSettings);
    EXPECT_FALSE(result.deleted);
    EXPECT_EQ(readText(host("t.zip")), before);
    EXPECT_NE(errorLog().find("'Zip: no end, ended' " + memberSettings.zipProgram +
                              " -d \"C:\\t.zip\" \"a.txt\""),
              std::string::npos)
        << errorLog();
    // The work folder beside the archive went with it.
    EXPECT_FALSE(workFolderLeft());
}

TEST_F(ArchiveMemberDelete, AZipThatFailsOrIsKilledIsNamedByItsEndAndChangesNothing) {
    // Stand-ins that end with a status or a signal, some after the real zip
    // wrote a sound new archive, some after they wrote a broken one.
    // clang-format off
    const struct { const char* name; const char* body; std::vector<std::string> logged; } cases[] = {
        {"status after writing", "zip \"$@\"; exit 3",
                                 {"'Zip Ended With Status 3' # (see HELP SYS003)"}},
        {"killed after writing", "zip \"$@\" && kill -9 $$",
                                 {"'Zip Ended By Signal 9' # (see HELP SYS009)"}},
        {"killed while writing", "printf 'no zip' > \"$4\"; kill -9 $$",
                                 {"'Zip Ended By Signal 9' # (see HELP SYS009)"}},
        // What it printed comes first, then how it ended.
        {"warning and status",   "echo 'zip warning: name not matched: a.txt'; exit 12",
                                 {"'#\\nzip warning: name not matched: a.txt\\n' # (see HELP SYS000)",
                                  "'Zip Ended With Status 12' # (see HELP SYS012)"}},
    };
    // clang-format on
    const std::string before = readText(host("t.zip"));
    const ListedMember a = listed("a.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(home_ / "TWINSIFT.ERR");
        std::ofstream(host("t.zip"), std::ios::binary) << before;
        // The same path is rewritten with each case's body, and the archive is restored
        // beforehand, so each case starts from the same bytes.
        memberSettings.zipProgram = script("ending-zip", c.body);
        const MemberDeleteResult result = deleteArchiveMember(a, memberSettings);
        EXPECT_FALSE(result.deleted);
        EXPECT_EQ(readText(host("t.zip")), before);
        EXPECT_FALSE(workFolderLeft());
        // '#' stands for the program and the argument text.
        const std::string said = memberSettings.zipProgram + " " + result.argumentText;
        std::string expected;
        for (std::string line : c.logged) {
            // Every '#' in the line is replaced, not only the first.
            for (std::size_t at; (at = line.find('#')) != std::string::npos;)
                line.replace(at, 1, said);
            expected += "<date> " + line + "\n";
        }
        EXPECT_EQ(withoutDates(errorLog()), expected);
    }
}

TEST_F(ArchiveMemberDelete, OnlyARegularZipFileOnAMappedDriveIsHandedToTheZipProgram) {
    file("plain.txt", "x");
    fs::create_directories(host("folder.zip"));
    fs::create_symlink(host("t.zip"), host("link.zip"));
    // clang-format off
    const struct { const char* archive; const char* member; const char* reason; } cases[] = {
        {"C:\\plain.txt",  "a.txt", "Delete Refused: Not A Zip Archive"},
        {"C:\\t.zip",      "",      "Delete Refused: Not A Zip Archive"},
        {"C:\\folder.zip", "a.txt", "Delete Refused: Not A Regular File"},
        {"C:\\link.zip",   "a.txt", "Delete Refused: Symbolic Link"},
        {"C:\\gone.zip",   "a.txt", "Delete Refused: File Not Found"},
        {"C:\\no\\t.zip",  "a.txt", "Delete Refused: File Not Found"},
        {"E:\\t.zip",      "a.txt", "Delete Refused: No Such Drive"},
        {"t.zip",          "a.txt", "Delete Refused: No Such Drive"},
        {"C:\\..\\c\\t.zip", "a.txt", "Delete Refused: \".\" Or \"..\" In The Path"},
    };
    // clang-format on
    memberSettings.zipProgram = script("never-zip", "touch '" + (base_ / "ran").string() + "'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        fs::remove(home_ / "TWINSIFT.ERR");
        EXPECT_FALSE(deleteArchiveMember({c.archive, c.member, 1, std::nullopt, std::nullopt},
                                         memberSettings)
                         .deleted);
        EXPECT_NE(errorLog().find("'" + std::string(c.reason) + "'"), std::string::npos)
            << errorLog();
    }
    EXPECT_FALSE(fs::exists(base_ / "ran"));
    EXPECT_EQ(members("t.zip"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(ArchiveMemberDelete, AnArchiveWrittenWhileTheZipProgramRunsKeepsWhatWasWritten) {
    // The zip program's stand-in writes other bytes into the archive itself
    // (the same file, in one write that never makes it shorter) once the
    // real zip is done: the same members with a comment added, so that
    // whenever the archive is listed beside the zip program, it lists the same.
    fs::copy_file(host("t.zip"), host("other.zip"));
    ASSERT_EQ(std::system(
                  ("cd '" + root_.string() + "' && echo 'written meanwhile' | zip -q -z other.zip")
                      .c_str()),
              0);
    const std::string written = readText(host("other.zip"));
    // After the real zip finishes, dd with conv=notrunc writes other.zip over t.zip in place,
    // without truncating it.
    memberSettings.zipProgram = script(
        "rewriting-zip", "zip \"$@\" && dd status=none conv=notrunc if='" +
                             host("other.zip").string() + "' of='" + host("t.zip").string() + "'");
    EXPECT_FALSE(deleteArchiveMember(listed("a.txt"), memberSettings).deleted);
    // The bytes written meanwhile stay in t.zip, and the delete is refused rather than replaced.
    EXPECT_EQ(readText(host("t.zip")), written);
    EXPECT_NE(errorLog().find("'Delete Refused: Archive Changed During The Delete'"),
              std::string::npos)
        << errorLog();
    EXPECT_FALSE(workFolderLeft());
}

TEST_F(ArchiveMemberDelete, TwoDeletesOfOneArchiveTakeTurns) {
    // Each zip waits until the other has started too, for at most three
    // seconds: two deletes that ran side by side would both start, and the
    // later rename would bring back the member that the earlier one deleted.
    file("c.txt", "ccc");
    zip({"t.zip", "c.txt"});
    const fs::path started = base_ / "started";
    fs::create_directories(started);
    // Each zip records its PID in `started`, then polls every 0.05 s, up to 60 times (3 s), until
    // two have started. When the deletes take turns, the first waits out the 3 s alone.
    memberSettings.zipProgram =
        script("waiting-zip",
               "touch '" + started.string() + "/'$$\ni=0\nwhile [ $(ls '" + started.string() +
                   "' | wc -l) -lt 2 ] && [ $i -lt 60 ]; do sleep 0.05; i=$((i+1)); done\n"
                   "exec zip \"$@\"");
    const ListedMember a = listed("a.txt");
    const ListedMember b = listed("b.txt");
    bool deletedA = false;
    bool deletedB = false;
    std::thread first([&] { deletedA = deleteArchiveMember(a, memberSettings).deleted; });
    std::thread second([&] { deletedB = deleteArchiveMember(b, memberSettings).deleted; });
    first.join();
    second.join();
    EXPECT_TRUE(deletedA) << errorLog();
    EXPECT_TRUE(deletedB) << errorLog();
    // Both deletes succeed one after the other, leaving only c.txt.
    EXPECT_EQ(members("t.zip"), std::vector<std::string>{"c.txt"});
    EXPECT_FALSE(workFolderLeft());
}

TEST_F(ArchiveMemberDelete, OutOfDescriptorsEveryRefusalIsLoggedAndNoWorkFolderStays) {
    // The delete is tried with 0, 1, 2 ... descriptors free until one is
    // enough: each step of it in turn finds none left.
    const std::string before = readText(host("t.zip"));
    const ListedMember a = listed("a.txt");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    bool deleted = false;
    for (int free = 0; free < 64 && !deleted; ++free) {
        SCOPED_TRACE(free);
        std::ofstream(host("t.zip"), std::ios::binary) << before;
        fs::remove(home_ / "TWINSIFT.ERR");
        // Every descriptor below the limit taken, then `free` of them given back.
        int highest = 2;
        for (const auto& item : fs::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::stoi(item.path().filename().string()));
        struct rlimit small = saved;
        // With the limit at highest+1, opening /dev/null until it fails fills every free slot
        // below the limit. Raising the limit by `free` then leaves exactly that many descriptors.
        small.rlim_cur = rlim_t(highest + 1);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
        std::vector<int> taken;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        small.rlim_cur = rlim_t(highest + 1 + free);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
        deleted = deleteArchiveMember(a, memberSettings).deleted;
        ::setrlimit(RLIMIT_NOFILE, &saved);
        for (int fd : taken)
            ::close(fd);
        EXPECT_FALSE(workFolderLeft());
        if (deleted)
            break;
        EXPECT_EQ(readText(host("t.zip")), before);
        // No descriptor at all: not even the log can be opened.
        if (free > 0) {
            EXPECT_NE(errorLog(), "");
        }
    }
    EXPECT_TRUE(deleted);
    EXPECT_EQ(members("t.zip"), std::vector<std::string>{"b.txt"});
}

// chown to another owner needs root, so the test is skipped for other users.
TEST_F(ArchiveMemberDelete, RunAsRootTheNewArchiveKeepsItsOwnersOwnerAndGroup) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give the new archive to another user";
    constexpr uid_t user = 65534;
    constexpr gid_t group = 65534;
    ASSERT_EQ(::chown(host("t.zip").c_str(), user, group), 0);
    ASSERT_EQ(::chmod(host("t.zip").c_str(), 0640), 0);
    // The replaced archive must keep the owner, group and 0640 mode set above, which the checks
    // below read back with stat.
    EXPECT_TRUE(deleteArchiveMember(listed("a.txt"), memberSettings).deleted) << errorLog();
    EXPECT_EQ(members("t.zip"), std::vector<std::string>{"b.txt"});
    struct stat status {};
    ASSERT_EQ(::stat(host("t.zip").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, user);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}
