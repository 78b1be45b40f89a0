// The Information window's eight lines: the file's status and what the boot
// drive's CONFIG.SYS does with the file's directory and the file itself.
#include "dialogs/file_information.h"

#include "platform/drive_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using L = FileInformation::Line;

FileInformation analysed(const std::string& path, const std::string& config) {
    FileInformation info;
    analyseConfigSys(path, "C:\\Config.Sys", config, info);
    return info;
}

TEST(ConfigSysAnalysis, SearchPathsAndReferencesAsTheExampleShows) {
    std::string config;
    for (int line = 1; line <= 31; ++line) {
        // clang-format off
        config += line == 12 ? "LIBPATH=.;C:\\TOOLS\\BIN;C:\\OS2\\DLL\r\n"
                : line == 20 ? "SET PATH=C:\\TOOLS\\BIN;C:\\OS2\r\n"
                : line == 31 ? "RUN=C:\\TOOLS\\BIN\\X.EXE /Q\r\n"
                : "REM nothing\r\n";
        // clang-format on
    }
    const FileInformation info = analysed("C:\\TOOLS\\BIN\\X.EXE", config);
    EXPECT_EQ(info.lines[L::usedBy].text, "Used by: LIBPATH , PATH ");
    EXPECT_EQ(info.lines[L::usedBy].foreground, IColor(IColor::red));
    EXPECT_EQ(info.lines[L::reference1].text, "C:\\Config.Sys (31) RUN=C:\\TOOLS\\BIN\\X.EXE /Q");
    EXPECT_EQ(info.lines[L::reference1].foreground, IColor(IColor::red));
    EXPECT_EQ(info.lines[L::reference2].text, "");
    EXPECT_EQ(info.lines[L::reference2].foreground, IColor(IColor::red));
}

TEST(ConfigSysAnalysis, WhichLinesCount) {
    struct Case {
        const char* what;
        const char* path;
        std::string config;
        const char* usedBy;
        const char* reference1;
        const char* reference2;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing names it", "C:\\A\\B.EXE", "PATH=C:\\OTHER\nRUN=D:\\B.EXE\n",
         "Not used by PATH, DPATH, LIBPATH, HELP", "Not Referenced In C:\\Config.Sys", ""},
        {"a root directory is C:", "C:\\START.CMD", "SET HELP=C:\\HELP\nset dpath=c:\\x;\nPATH=D:\\\n",
         "Used by: HELP , DPATH ", "Not Referenced In C:\\Config.Sys", ""},
        {"four references, two shown", "C:\\A\\B.EXE",
         "RUN=C:\\A\\B.EXE 1\nREM\nCALL=C:\\A\\B.EXE 2\nRUN=C:\\A\\B.EXE 3\nRUN=C:\\A\\B.EXE 4\n",
         "Not used by PATH, DPATH, LIBPATH, HELP", "C:\\Config.Sys (1) RUN=C:\\A\\B.EXE 1",
         "C:\\Config.Sys (3) CALL=C:\\A\\B.EXE 2"},
        {"behind // or /* it is hidden", "C:\\A\\B.EXE", "REM // C:\\A\\B.EXE\nREM /* C:\\A\\B.EXE */\n",
         "Not used by PATH, DPATH, LIBPATH, HELP", "Not Referenced In C:\\Config.Sys", ""},
        {"inside quotes it is found", "C:\\A\\B.EXE", "RUN=\"//\" C:\\A\\B.EXE\n",
         "Not used by PATH, DPATH, LIBPATH, HELP", "C:\\Config.Sys (1) RUN=\"//\" C:\\A\\B.EXE", ""},
        {"a statement naming the file is use", "C:\\A\\B.EXE", "PATH=C:\\A\\B.EXE\n",
         "Used by: PATH ", "Not Referenced In C:\\Config.Sys", ""},
        {"REM SET PATH is a reference", "C:\\A\\B.EXE", "REM SET PATH=C:\\A\\B.EXE\n",
         "Not used by PATH, DPATH, LIBPATH, HELP", "C:\\Config.Sys (1) REM SET PATH=C:\\A\\B.EXE", ""},
        {"SET HELPNDX counts as HELP, SET DPAT as DPATH", "C:\\A\\B.EXE",
         "SET HELPNDX=C:\\A\nSET DPATX=C:\\A\n", "Used by: HELP , DPATH ",
         "Not Referenced In C:\\Config.Sys", ""},
        {"tabs and runs of blanks fold", "c:\\a\\b.exe", "RUN=\t  C:\\A\\B.EXE   \n",
         "Not used by PATH, DPATH, LIBPATH, HELP", "C:\\Config.Sys (1) RUN= C:\\A\\B.EXE", ""},
        {"a long line is read in pieces that count", "C:\\A\\B.EXE",
         std::string(600, 'x') + "\nRUN=C:\\A\\B.EXE\n",
         "Not used by PATH, DPATH, LIBPATH, HELP", "C:\\Config.Sys (3) RUN=C:\\A\\B.EXE", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        const FileInformation info = analysed(c.path, c.config);
        EXPECT_EQ(info.lines[L::usedBy].text, c.usedBy) << c.what;
        EXPECT_EQ(info.lines[L::reference1].text, c.reference1) << c.what;
        EXPECT_EQ(info.lines[L::reference2].text, c.reference2) << c.what;
    }
}

TEST(ConfigSysAnalysis, ColoursWithoutUseOrReference) {
    const FileInformation info = analysed("C:\\A\\B.EXE", "");
    EXPECT_FALSE(info.lines[L::usedBy].foreground.has_value());
    EXPECT_EQ(info.lines[L::reference1].foreground, IColor(IColor::darkBlue));
    EXPECT_EQ(info.lines[L::reference2].foreground, IColor(IColor::darkBlue));
}

TEST(ConfigSysAnalysis, TheUsedByListKeepsToItsRoom) {
    std::string config;
    for (int i = 0; i < 40; ++i) {
        config += "LIBPATH=C:\\A\n";
    }
    const FileInformation info = analysed("C:\\A\\B.EXE", config);
    const std::string list = info.lines[L::usedBy].text.substr(std::string("Used by: ").size());
    EXPECT_LE(list.size(), 127u);
    EXPECT_EQ(list.substr(list.size() - 8), "LIBPATH ") << "whole words only";
}

// Drive C: over a temporary directory.
class DescribeFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "twinsift-info-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        old_ = driveMap().mappings();
        driveMap().set({{'C', root_.string()}});
    }
    void TearDown() override {
        driveMap().set(old_);
        fs::remove_all(root_);
    }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    fs::path root_;
    std::vector<DriveMapping> old_;
};

TEST_F(DescribeFile, ATextFileWithItsDatesAndConfigSysFoundWhateverItsCase) {
    write("TOOLS/NOTE.TXT", std::string(12345, 'a'));
    write("cOnFiG.sYs", "SET PATH=C:\\TOOLS\n");
    const FileInformation info = describeFile("C:\\TOOLS\\NOTE.TXT");
    EXPECT_EQ(info.lines[L::path].text, "C:\\TOOLS\\NOTE.TXT");
    EXPECT_EQ(info.lines[L::type].text.rfind("ASCII File, Size: 12,345 [-A", 0), 0u)
        << info.lines[L::type].text;
    EXPECT_FALSE(info.lines[L::type].foreground.has_value());
    EXPECT_EQ(info.lines[L::written].text.rfind("Last Writen:  ", 0), 0u);
    EXPECT_EQ(info.lines[L::written].text.size(), 14u + 20u);
    for (L line : {L::created, L::accessed}) {
        EXPECT_FALSE(info.lines[line].text.empty());
    }
    EXPECT_EQ(info.lines[L::usedBy].text, "Used by: PATH ");
}

TEST_F(DescribeFile, AnArchiveMemberIsDescribedByItsArchive) {
    write("ARC/PACK.ZIP", "PK\x03\x04");
    const FileInformation info = describeFile("C:\\ARC\\PACK.ZIP->docs/readme.txt");
    EXPECT_EQ(info.lines[L::path].text, "C:\\ARC\\PACK.ZIP");
    EXPECT_EQ(info.lines[L::type].text.rfind("Binary File, Size: 4 [", 0), 0u);
    EXPECT_EQ(info.lines[L::type].foreground, IColor(IColor::red));
}

TEST_F(DescribeFile, AReadOnlyHiddenBinaryFile) {
    write("BIN/.HIDDEN.DAT", std::string("\x01\x02\x03", 3));
    fs::permissions(root_ / "BIN/.HIDDEN.DAT", fs::perms::owner_read | fs::perms::group_read);
    const std::string type = describeFile("C:\\BIN\\.HIDDEN.DAT").lines[L::type].text;
    EXPECT_EQ(type.rfind("Binary File, Size: 3 [R", 0), 0u) << type;
    EXPECT_EQ(type.substr(type.size() - 2), "H]") << type;
}

TEST_F(DescribeFile, WithoutTheFileOnlyThePathAndTheNotice) {
    write("config.sys", "PATH=C:\\\n");
    const FileInformation info = describeFile("C:\\GONE.TXT");
    EXPECT_EQ(info.lines[L::path].text, "C:\\GONE.TXT");
    EXPECT_EQ(info.lines[L::type].text, "No Information Available On File");
    for (int line = L::created; line <= L::reference2; ++line) {
        EXPECT_EQ(info.lines[line].text, "") << line;
    }
}

TEST_F(DescribeFile, WithoutConfigSysTheLastThreeLinesStayEmpty) {
    write("A.TXT", "x");
    write("config.sys.bak", "PATH=C:\\\n");
    const FileInformation info = describeFile("C:\\A.TXT");
    EXPECT_FALSE(info.lines[L::written].text.empty());
    for (L line : {L::usedBy, L::reference1, L::reference2}) {
        EXPECT_EQ(info.lines[line].text, "");
    }
    // Nor without a drive C:.
    driveMap().set({{'D', root_.string()}});
    const FileInformation onD = describeFile("D:\\A.TXT");
    EXPECT_FALSE(onD.lines[L::written].text.empty());
    EXPECT_EQ(onD.lines[L::usedBy].text, "");
}

} // namespace
