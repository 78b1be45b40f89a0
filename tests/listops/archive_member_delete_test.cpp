#include "delete_fixture.h"

#include "listops/archive_member_delete.h"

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
    MemberDeleteSettings memberSettings;
};

} // namespace

TEST_F(ArchiveMemberDelete, AZipThatNeverStopsPrintingIsEndedAndChangesNothing) {
    const std::string before = readText(host("t.zip"));
    memberSettings.zipProgram = script("chatty-zip", "while :; do echo 'deleting: a.txt'; done");
    memberSettings.runLimit = std::chrono::milliseconds(300);
    const MemberDeleteResult result = deleteArchiveMember("C:\\t.zip", "a.txt", memberSettings);
    EXPECT_FALSE(result.deleted);
    EXPECT_EQ(readText(host("t.zip")), before);
    EXPECT_NE(errorLog().find("'Zip: no end, ended' " + memberSettings.zipProgram +
                              " -d \"C:\\t.zip\" \"a.txt\""),
              std::string::npos)
        << errorLog();
    // The work folder beside the archive went with it.
    for (const auto& item : fs::directory_iterator(root_))
        EXPECT_NE(item.path().filename().string().rfind(".twinsift-", 0), 0u) << item.path();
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
        EXPECT_FALSE(deleteArchiveMember(c.archive, c.member, memberSettings).deleted);
        EXPECT_NE(errorLog().find("'" + std::string(c.reason) + "'"), std::string::npos)
            << errorLog();
    }
    EXPECT_FALSE(fs::exists(base_ / "ran"));
    EXPECT_EQ(members("t.zip"), (std::vector<std::string>{"a.txt", "b.txt"}));
}
