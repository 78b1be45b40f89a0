// What the commands hand to the programs outside: View.Cmd and User.Cmd get
// the file as one argument whatever its name holds, Open Folder gives the
// desktop the right folder, and the help opens at the caller's topic. A
// stand-in xdg-open on the PATH records what reaches it.
#include "tests/mainwindow/app_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/wait_until.h"

#include "engine/list/list_lines.h"
#include "engine/programs/start_program.h"

#include <functional>

namespace apptest {
namespace {

// Records its arguments (each ended by a NUL) and a copy of the file named
// by the first, then renames the record into place so the test sees it whole.
constexpr const char* recorder = R"(#!/bin/sh
rec=$TWINSIFT_TEST_RECORD
cat <"$1" >"$rec.file" 2>/dev/null
for a in "$@"; do printf '%s\0' "$a"; done >"$rec.tmp"
mv "$rec.tmp" "$rec.args"
)";

std::vector<std::string> splitNul(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    return parts;
}

// The scripts and the help placed in the program directory as the build
// places them, the recorder first on the PATH, and a desktop to open on.
class ProgramsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        for (const char* name : {"View.Cmd", "User.Cmd", "help/Twinsift.html"}) {
            const fs::path source = fs::path(TWINSIFT_SOURCE_DIR) / "resources" / name;
            fs::copy_file(source, home_ / source.filename());
        }
        fs::create_directories(home_ / "bin");
        writeFile("bin/xdg-open", recorder);
        fs::permissions(home_ / "bin/xdg-open", fs::perms(0755));
        const char* oldPath = std::getenv("PATH");
        path_.emplace("PATH",
                      (home_ / "bin").string() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
        display_.emplace("DISPLAY", ":99");
        record_.emplace("TWINSIFT_TEST_RECORD", (home_ / "record").string());
        fs::create_directories(home_ / "tmp");
        tmp_.emplace("TMPDIR", (home_ / "tmp").string());
        writeScanProfile({"EnableErrorBeep=1"});
        start();
        clearRecordedTones();
    }
    void TearDown() override {
        AppTest::TearDown();
        record_.reset();
        tmp_.reset();
        display_.reset();
        path_.reset();
    }

    void showOnly(const std::string& line) {
        IListBox& box = *window_->listBox;
        box.removeAll();
        box.addAsLast("/* Twinsift V2.50 -- Scan Started */");
        box.addAsLast(groupLine(1, 1, 1));
        box.addAsLast(line);
        box.flush();
        box.select(2);
    }
    // What the recorder got from one call, once it has come.
    struct Call {
        std::vector<std::string> arguments;
        std::string file; // the content of the file named first
    };
    Call nextCall() {
        const fs::path args = home_ / "record.args";
        EXPECT_TRUE(
            waitUntil([&] { return fs::exists(args); }, std::chrono::milliseconds(scanBoundMs)))
            << "xdg-open was not called";
        Call call{splitNul(fileText(args)), fileText(home_ / "record.file")};
        std::error_code ignored;
        fs::remove(args, ignored);
        fs::remove(home_ / "record.file", ignored);
        return call;
    }
    // No file that a name tried to create by running a command.
    void expectNothingRan() {
        for (const auto& item : fs::recursive_directory_iterator(home_))
            EXPECT_NE(item.path().filename().string().rfind("PWNED", 0), 0u) << item.path();
    }

private:
    std::optional<ScopedEnv> path_, display_, record_, tmp_;
};

const std::string hostileNames[] = {
    "a \"quoted\" name.txt",  "two  blanks and 'single' quotes.txt",
    "$(touch PWNED1).txt",    "`touch PWNED2`.txt",
    "-leading dash.txt",      "semi;touch PWNED3;.txt",
    "raw \xff\xfe bytes.txt", "$HOME and ${x} * ? [a] & | > <.txt",
};

TEST_F(ProgramsTest, ViewCmdOpensEveryHostileNameAsOneArgument) {
    for (const std::string& name : hostileNames) {
        writeTreeFile("c/" + name, "plain text\n");
        showOnly(entry("11", "C:\\" + name));
        runCommand(CommandId::viewFile);
        const Call call = nextCall();
        EXPECT_EQ(call.arguments, std::vector<std::string>{(home_ / "c" / name).string()}) << name;
        EXPECT_EQ(call.file, "plain text\n") << name;
    }
    // A file of another kind goes the same way.
    writeTreeFile("c/$(touch PWNED4) picture.jpg", std::string("\x89PNG\0\x01", 6));
    showOnly(entry("6", "C:\\$(touch PWNED4) picture.jpg"));
    runCommand(CommandId::viewFile);
    EXPECT_EQ(nextCall().arguments,
              std::vector<std::string>{(home_ / "c/$(touch PWNED4) picture.jpg").string()});
    expectNothingRan();
}

TEST_F(ProgramsTest, ViewCmdShowsLogsConvertedFromTheirCodePage) {
    // A frame drawn in code page 437, as old logs hold it, and a UTF-8 log.
    const std::string cp437 = "\xc9\xcd\xcd\xbb\r\n\xba Deleted \xba\r\n\xc8\xcd\xcd\xbc\r\n";
    const std::string utf8 = "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90\xe2\x95\x97\r\n\xe2\x95\x91 "
                             "Deleted \xe2\x95\x91\r\n\xe2\x95\x9a\xe2\x95\x90\xe2\x95\x90\xe2\x95"
                             "\x9d\r\n";
    // The deletion log as the program writes it: the frame in code page 437,
    // the names in UTF-8 (and one name whose bytes are neither).
    const std::string names =
        "Wed Dec 16 11:13:57 2026      1 Bytes Deleted "
        "\"C:\\r\xc3\xa9sum\xc3\xa9 \xe2\x82\xac.txt\"\r\n\r\n"
        "Wed Dec 16 11:13:58 2026      2 Bytes Deleted \"C:\\raw \x82.txt\"\r\n";
    const std::string namesShown = "Wed Dec 16 11:13:57 2026      1 Bytes Deleted "
                                   "\"C:\\r\xc3\xa9sum\xc3\xa9 \xe2\x82\xac.txt\"\r\n\r\n"
                                   "Wed Dec 16 11:13:58 2026      2 Bytes Deleted \"C:\\raw "
                                   "\xc3\xa9.txt\"\r\n";
    const struct {
        std::string name, content, shown;
    } logs[] = {
        {"$(touch PWNED5) Deleted.Log", cp437, utf8},
        {"TWINSIFT.ERR", cp437, utf8},
        {"-new utf8.log", utf8, utf8},
        {"DELETED.LOG", cp437 + names, utf8 + namesShown},
    };
    for (const auto& [name, content, shown] : logs) {
        writeTreeFile("c/" + name, content);
        showOnly(entry(std::to_string(content.size()), "C:\\" + name));
        runCommand(CommandId::viewFile);
        const Call call = nextCall();
        ASSERT_EQ(call.arguments.size(), 1u);
        EXPECT_NE(call.arguments[0], (home_ / "c" / name).string()) << "a converted copy";
        EXPECT_TRUE(call.arguments[0].ends_with(".txt")) << call.arguments[0];
        EXPECT_EQ(call.file, shown) << name;
    }
    expectNothingRan();
}

TEST_F(ProgramsTest, ViewCmdOpensAMembersArchiveAndNotesAMissingFile) {
    writeTreeFile("c/$(touch PWNED7)/old zip.zip", "PK");
    showOnly(entry("9", "C:\\$(touch PWNED7)\\old zip.zip->DOCS/LETTER.TXT"));
    runCommand(CommandId::viewFile);
    EXPECT_EQ(nextCall().arguments,
              std::vector<std::string>{(home_ / "c/$(touch PWNED7)/old zip.zip").string()});

    showOnly(entry("5", "C:\\gone away.txt"));
    runCommand(CommandId::viewFile);
    const Call call = nextCall();
    ASSERT_EQ(call.arguments.size(), 1u);
    EXPECT_NE(call.file.find((home_ / "c/gone away.txt").string()), std::string::npos) << call.file;
    EXPECT_NE(call.file.find("does not exist"), std::string::npos);
    expectNothingRan();
}

TEST_F(ProgramsTest, UserCmdReportsOnTheFileItWasGiven) {
    for (const std::string& name :
         {hostileNames[0], hostileNames[2], hostileNames[4], hostileNames[6]}) {
        writeTreeFile("c/" + name, "abc");
        showOnly(entry("3", "C:\\" + name));
        runCommand(CommandId::runUserFunction);
        const Call call = nextCall();
        ASSERT_EQ(call.arguments.size(), 1u);
        EXPECT_NE(call.file.find("File:  " + (home_ / "c" / name).string() + "\n"),
                  std::string::npos)
            << call.file;
        EXPECT_NE(call.file.find("Kind:  text\nSize:  3 bytes\n"), std::string::npos) << call.file;
        // sha256("abc")
        EXPECT_NE(
            call.file.find("SHA-256: "
                           "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
            std::string::npos)
            << call.file;
    }
    expectNothingRan();
}

TEST_F(ProgramsTest, OpenFolderShowsTheFolderOfTheFileOrOfItsArchive) {
    fs::create_directories(home_ / "c/ARC HIVE");
    fs::create_directories(home_ / "c/$(touch PWNED6)");
    writeTreeFile("c/$(touch PWNED6)/a.txt", "a");
    struct Case {
        std::string line;
        std::string folder;
    };
    const Case cases[] = {
        {entry("1", "C:\\$(touch PWNED6)\\a.txt"), (home_ / "c/$(touch PWNED6)").string()},
        {entry("9", "C:\\ARC HIVE\\OLD.ZIP->DOCS/LETTER.TXT"), (home_ / "c/ARC HIVE").string()},
        {entry("1", "C:\\top.txt"), (home_ / "c").string()},
    };
    for (const Case& c : cases) {
        showOnly(c.line);
        settingsHolder->doubleClick = 5; // OpenFolder
        enterOnList();
        EXPECT_EQ(nextCall().arguments, std::vector<std::string>{c.folder}) << c.line;
    }
    EXPECT_TRUE(recordedTones().empty());
    // A folder that is not there: the beep, and nothing opens.
    showOnly(entry("1", "C:\\NO SUCH DIR\\a.txt"));
    runCommand(CommandId::openFolder);
    EXPECT_EQ(recordedTones().size(), 1u);
    expectNothingRan();
}

// Without xdg-open, or without the script, the command says in a box what
// is missing, as the help does, and starts nothing.
TEST_F(ProgramsTest, WithoutXdgOpenOrTheScriptABoxSaysWhatIsMissing) {
    writeTreeFile("c/docs/a.txt", "plain text\n");
    showOnly(entry("11", "C:\\docs\\a.txt"));
    struct Case {
        const char* name;
        std::function<void()> command;
        const char* title;
    };
    const Case cases[] = {
        {"Open Folder", [this] { runCommand(CommandId::openFolder); }, "Open Folder"},
        {"View", [this] { runCommand(CommandId::viewFile); }, "Open File (View.Cmd)"},
        {"User Function", [this] { runCommand(CommandId::runUserFunction); },
         "User Function (User.Cmd)"},
        {"View Deleted Logfile", [this] { runCommand(CommandId::viewDeletedLog); },
         "View Deleted Logfile"},
    };
    fs::create_directories(home_ / "empty");
    {
        ScopedEnv bare("PATH", (home_ / "empty").string());
        for (const Case& c : cases) {
            clearRecordedMessageBoxes();
            c.command();
            ASSERT_EQ(recordedMessageBoxes().size(), 1u) << c.name;
            EXPECT_EQ(recordedMessageBoxes()[0].title, c.title) << c.name;
            const std::string text = recordedMessageBoxes()[0].text;
            EXPECT_NE(text.find("xdg-open"), std::string::npos) << text;
            EXPECT_NE(text.find("Was Not Found"), std::string::npos) << text;
            EXPECT_NE(text.find("Install xdg-utils"), std::string::npos) << text;
        }
        // A script of the user's own that needs no xdg-open runs as before.
        writeFile("User.Cmd", "#!/bin/sh\n# opens nothing through xdg-open\n"
                              "printf '%s' \"$1\" >\"$TWINSIFT_TEST_RECORD.user\"\n");
        clearRecordedMessageBoxes();
        runCommand(CommandId::runUserFunction);
        EXPECT_TRUE(recordedMessageBoxes().empty());
        // The shell makes the file at its redirection, before printf writes: wait
        // for what it writes, not for the file.
        const std::string expected = (home_ / "c/docs/a.txt").string();
        EXPECT_TRUE(waitUntil(
            [&] {
                return fs::exists(home_ / "record.user") &&
                       fileText(home_ / "record.user") == expected;
            },
            std::chrono::milliseconds(scanBoundMs)));
        EXPECT_EQ(fileText(home_ / "record.user"), expected);
    }
    fs::remove(home_ / "View.Cmd");
    for (const Case& c : {cases[1], cases[3]}) {
        clearRecordedMessageBoxes();
        c.command();
        ASSERT_EQ(recordedMessageBoxes().size(), 1u) << c.name;
        EXPECT_EQ(recordedMessageBoxes()[0].title, c.title) << c.name;
        EXPECT_NE(recordedMessageBoxes()[0].text.find("View.Cmd Can Not Be Run: It Is Not In The "
                                                      "Program Directory"),
                  std::string::npos)
            << recordedMessageBoxes()[0].text;
    }
    EXPECT_TRUE(recordedTones().empty());
    EXPECT_FALSE(fs::exists(home_ / "record.args")) << "nothing reached xdg-open";
}

// The topics the windows ask for, and their anchors in the help file.
const std::pair<const char*, const char*> topics[] = {
    {"Settings Notebook", "settings-notebook"},
    {"Settings Notebook Include Drives", "settings-notebook-include-drives"},
    {"Settings Notebook File Masks", "settings-notebook-file-masks"},
    {"Settings Notebook File Attributes", "settings-notebook-file-attributes"},
    {"Settings Notebook Exclude Files", "settings-notebook-exclude-files"},
    {"Settings Notebook Include Directories", "settings-notebook-include-directories"},
    {"Settings Notebook Exclude Directories", "settings-notebook-exclude-directories"},
    {"Settings Notebook Zip", "settings-notebook-zip"},
    {"Settings Notebook Compare", "settings-notebook-compare"},
    {"Settings Notebook Ranges", "settings-notebook-ranges"},
    {"Settings Notebook Groups", "settings-notebook-groups"},
    {"Settings Notebook Stop", "settings-notebook-stop"},
    {"Settings Notebook Operation", "settings-notebook-operation"},
    {"Find/Tag Dialog", "find-tag-dialog"},
    {"Write Rexx File", "write-rexx-file"},
};

TEST(HelpFileTest, EveryTopicHasItsAnchor) {
    const std::string help =
        fileText(fs::path(TWINSIFT_SOURCE_DIR) / "resources/help/Twinsift.html");
    ASSERT_FALSE(help.empty());
    for (const auto& [topic, anchor] : topics) {
        EXPECT_EQ(helpAnchor(topic), anchor);
        EXPECT_NE(help.find(std::string("id=\"") + anchor + "\""), std::string::npos) << topic;
    }
    // Every link inside the file leads to an anchor of it.
    const std::string link = "href=\"#";
    for (std::size_t at = help.find(link); at != std::string::npos; at = help.find(link, at + 1)) {
        const std::size_t begin = at + link.size();
        const std::size_t end = help.find('"', begin);
        ASSERT_NE(end, std::string::npos) << help.substr(at, 40);
        const std::string anchor = help.substr(begin, end - begin);
        EXPECT_EQ(anchor.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string::npos)
            << anchor;
        EXPECT_NE(help.find("id=\"" + anchor + "\""), std::string::npos) << anchor;
    }
}

TEST_F(ProgramsTest, HelpOpensAtTheTopicTheCallerNames) {
    ScopedEnv browser("BROWSER", "true");
    const std::string helpUrl = fileUrl((home_ / "Twinsift.html").string());
    for (const auto& [topic, anchor] : {topics[7], topics[13]}) {
        window_->showHelp(topic);
        const Call call = nextCall();
        ASSERT_EQ(call.arguments.size(), 1u);
        EXPECT_NE(call.file.find("url=" + helpUrl + "#" + anchor + "\""), std::string::npos)
            << call.file;
    }
    // Read Help (F1) gives no topic: the help itself opens.
    runCommand(CommandId::readHelp);
    EXPECT_EQ(nextCall().arguments, std::vector<std::string>{(home_ / "Twinsift.html").string()});
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

// Without a known browser the desktop's handler for web pages is asked, by a
// child program that takes its time: the window does not wait for it, and
// the help opens, or the box comes, once it answers.
TEST_F(ProgramsTest, TheDesktopIsAskedForItsBrowserWithoutHoldingTheWindow) {
    // Only what the scripts need is on the PATH: no browser.
    for (const char* tool : {"cat", "mv", "sleep"})
        fs::create_symlink(fs::path("/bin") / tool, home_ / "bin" / tool);
    ScopedEnv bare("PATH", (home_ / "bin").string());
    ScopedEnv noBrowser("BROWSER", "");
    const std::string go = (home_ / "record.go").string();
    // It answers once the test lets it (within 5 s), or with nothing.
    writeFile("bin/xdg-mime", "#!/bin/sh\ni=0\n"
                              "while [ ! -e '" +
                                  go +
                                  "' ] && [ $i -lt 500 ]; do sleep 0.01; "
                                  "i=$((i+1)); done\n"
                                  "[ -e '" +
                                  go + "' ] && [ ! -s '" + go +
                                  "' ] && echo firefox.desktop\n"
                                  "exit 0\n");
    fs::permissions(home_ / "bin/xdg-mime", fs::perms(0755));
    ASSERT_EQ(helpViewerWithoutAsking(), HelpViewer::askDesktop);

    window_->showHelp("Find/Tag Dialog");
    writeFile("record.go", ""); // only now does the desktop answer
    ASSERT_TRUE(app().waitFor([&] { return fs::exists(home_ / "record.args"); }, scanBoundMs))
        << "the window waited for the desktop's answer";
    const Call call = nextCall();
    EXPECT_NE(call.file.find("#find-tag-dialog\""), std::string::npos) << call.file;
    EXPECT_TRUE(recordedMessageBoxes().empty());

    // No handler: the box says so, once the answer is in.
    writeFile("record.go", "none");
    window_->showHelp("Find/Tag Dialog");
    ASSERT_TRUE(app().waitFor([] { return !recordedMessageBoxes().empty(); }, scanBoundMs));
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Twinsift Help");
    EXPECT_FALSE(fs::exists(home_ / "record.args"));
}

TEST_F(ProgramsTest, WithoutAProgramToShowTheHelpABoxSaysSo) {
    fs::create_directories(home_ / "empty");
    ScopedEnv bare("PATH", (home_ / "empty").string());
    // The secondary windows reach the help through the engine's side of the
    // main window.
    FinderCore* const core = window_;
    core->showHelp("Write Rexx File");
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Twinsift Help");
    EXPECT_NE(recordedMessageBoxes()[0].text.find("Twinsift.html"), std::string::npos);
}

} // namespace
} // namespace apptest
