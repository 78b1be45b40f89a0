// The command file from end to end, as a user makes and runs it: a scan of
// two drives over temporary folders, entries tagged by double clicks, the
// file written from the command-file window, and Regina running it. The
// file names host paths, so exactly the tagged files go.
#include "tests/mainwindow/app_fixture.h"
#include "tests/real_input.h"

#include "dialogs/write_cmd.h"
#include "platform/child_process.h"
#include "uicl/simulate.h"
#include "uicl/ui_thread.h"

#include <algorithm>

namespace apptest {
namespace {

// The delete template that the help gives for this host: a Rexx string
// that Regina hands to the shell.
constexpr const char* removeTemplate = R"('rm -v -- "%L%P%F%E"')";

// Every file below holds one of two texts, so the scan by size makes two
// groups that span both drives.
const char* const photo = "photo bytes";
const char* const letter = "a letter, longer";

class AppCommandFile : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        writeCmdPosition = {};
        writeScanProfile({"Drives=11", "DoubleClick=ToggleTag", "Comments=/* Group */",
                          std::string("Script0=") + removeTemplate});
    }

    // Scans, then tags each entry whose path ends in one of the texts by a
    // double click on its line.
    void scanAndTag(const std::vector<std::string>& tagged) {
        start();
        ASSERT_TRUE(simulate::pressKey(*window_, "F5"));
        ASSERT_TRUE(waitForScanEnd());
        for (const std::string& name : tagged) {
            const Lines all = lines();
            const auto at = std::find_if(all.begin(), all.end(), [&](const std::string& line) {
                return line.ends_with(name);
            });
            ASSERT_NE(at, all.end()) << name << " is not listed";
            simulate::doubleClick(*window_->listBox, int(at - all.begin()));
            ASSERT_EQ(window_->listBox->itemText(int(at - all.begin()))[0], '*') << name;
        }
    }

    // Opens the command-file window with F11 and presses OK Write with the
    // mouse; returns once the writer has ended.
    void writeCommandFile() {
        clearRecordedMessageBoxes();
        uithread::post([this] {
            WriteCmd* w = window_->writeCmdVariable->target();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->templateBox->text(), removeTemplate);
            EXPECT_TRUE(w->taggedOnlyBox->isSelected());
            realinput::click(*w->okWriteButton);
        });
        ASSERT_TRUE(simulate::pressKey(*window_, "F11"));
        ASSERT_TRUE(
            app().waitFor([] { return workerTable.writerThread.load() == 0; }, scanBoundMs));
        EXPECT_EQ(boxTitles(), std::vector<std::string>{"Done Writing File"});
    }

    // Runs the command file with Regina as the help says; its exit status.
    int runWithRegina(std::string& output) {
        EXPECT_FALSE(resolveProgram("rexx").empty())
            << "Regina Rexx is missing: scripts/setup.sh installs regina-rexx";
        const ChildResult result = runPiped("rexx", {(home_ / "TwinsOut.Cmd").string()},
                                            [&](std::string_view chunk) { output.append(chunk); });
        EXPECT_EQ(result.startError, 0);
        return result.exitStatus;
    }

    // The files of both drives that are still there, relative to home_.
    std::vector<std::string> filesLeft() const {
        std::vector<std::string> left;
        for (const char* drive : {"c", "d"}) {
            for (const auto& entry : fs::recursive_directory_iterator(home_ / drive)) {
                if (entry.is_regular_file()) {
                    left.push_back(fs::relative(entry.path(), home_).string());
                }
            }
        }
        std::sort(left.begin(), left.end());
        return left;
    }
};

TEST_F(AppCommandFile, ReginaRemovesExactlyTheTaggedFiles) {
    writeTreeFile("c/Photos/beach day.jpg", photo);
    writeTreeFile("c/Photos/copy of beach day.jpg", photo);
    writeTreeFile("c/Letters/r\xc3\xa9sum\xc3\xa9.txt", letter);
    writeTreeFile("d/old backup/-beach day.jpg", photo);
    writeTreeFile("d/old backup/Letters/r\xc3\xa9sum\xc3\xa9.txt", letter);
    writeTreeFile("d/old backup/Letters/keep me.txt", letter);
    scanAndTag(
        {"\\copy of beach day.jpg", "\\-beach day.jpg", "C:\\Letters\\r\xc3\xa9sum\xc3\xa9.txt"});
    writeCommandFile();

    const std::string file = fileText(home_ / "TwinsOut.Cmd");
    const std::string c = (home_ / "c").string();
    const std::string d = (home_ / "d").string();
    EXPECT_NE(file.find("\n'rm -v -- \"" + c + "/Photos/copy of beach day.jpg\"'\n"),
              std::string::npos)
        << file;
    std::string output;
    EXPECT_EQ(runWithRegina(output), 0) << output;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{
                               "c/Photos/beach day.jpg",
                               "d/old backup/Letters/keep me.txt",
                               "d/old backup/Letters/r\xc3\xa9sum\xc3\xa9.txt",
                           }))
        << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 3) << output;
    EXPECT_NE(output.find(d + "/old backup/-beach day.jpg"), std::string::npos) << output;
}

// What the help says of a quote in a name: a single quote ends the Rexx
// string, and Regina refuses the whole file before it runs any line.
TEST_F(AppCommandFile, ASingleQuoteInATaggedNameStopsReginaBeforeAnyLine) {
    writeTreeFile("c/a.jpg", photo);
    writeTreeFile("c/it's a.jpg", photo);
    writeTreeFile("d/z.jpg", photo);
    scanAndTag({"C:\\a.jpg", "\\it's a.jpg"});
    writeCommandFile();
    std::string output;
    EXPECT_NE(runWithRegina(output), 0) << output;
    EXPECT_NE(output.find("Unmatched"), std::string::npos) << output;
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"c/a.jpg", "c/it's a.jpg", "d/z.jpg"}));
}

} // namespace
} // namespace apptest
