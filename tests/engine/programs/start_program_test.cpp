/*
 * Tests for starting outside programs: splitting a parameter string into words, running a command
 * script from the program directory with a mapped drive, passing an argument vector unchanged,
 * opening the help file through xdg-open, help anchors and file URLs, missing programs, and which
 * exit statuses count as a refusal. The StartProgram fixture builds a temporary directory whose
 * home holds Echo.Cmd, points TWINSIFT_HOME at that home, maps C: to a drive folder, and reads
 * back from args.txt the arguments a script received, one per line.
 */
#include "engine/programs/start_program.h"
#include "platform/drive_map.h"
#include "tests/engine/mapped_drives.h"
#include "tests/engine/temp_files.h"
#include "tests/platform/scoped_env.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using Words = std::vector<std::string>;

// A quote that does not end the quoted word stays inside it (second and third cases). Shell
// characters and a leading "-" pass as plain text, an unclosed quote takes the rest of the line,
// and an empty pair gives one empty word.
TEST(SplitParameterWords, QuotedWordsStayWhole) {
    // clang-format off
    const struct { const char* text; Words words; } cases[] = {
        {"/C View.Cmd \"C:\\A B\\x.txt\" A 1234",   {"/C", "View.Cmd", "C:\\A B\\x.txt", "A", "1234"}},
        {"/C View.Cmd \"C:\\a\"b.txt\" B 5",        {"/C", "View.Cmd", "C:\\a\"b.txt", "B", "5"}},
        {"/C View.Cmd \"C:\\q\" r\" A 1",           {"/C", "View.Cmd", "C:\\q\" r", "A", "1"}},
        {"/C View.Cmd \"$(rm -rf x); `y`\" A 1",    {"/C", "View.Cmd", "$(rm -rf x); `y`", "A", "1"}},
        {"/C View.Cmd \"-n\" A 1",                  {"/C", "View.Cmd", "-n", "A", "1"}},
        {"  a   b  ",                               {"a", "b"}},
        {"\"unclosed rest",                         {"unclosed rest"}},
        {"",                                        {}},
        {"\"\"",                                    {""}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(splitParameterWords(c.text), c.words) << c.text;
}

// A program directory with a script that writes its arguments, one per line.
class StartProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDirectory("twinsift-start");
        home_ = dir_ / "home";
        std::filesystem::create_directories(home_);
        std::filesystem::create_directories(dir_ / "drive" / "my dir");
        programHome_.emplace("TWINSIFT_HOME", home_.string());
        drives_.emplace(std::vector<DriveMapping>{{'C', (dir_ / "drive").string()}});
        out_ = dir_ / "args.txt";
        // The script writes to a .tmp file and then renames it, so written(), which waits only for
        // the file to exist, never reads a half-written list.
        std::ofstream(home_ / "Echo.Cmd")
            << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out_.string()
            << ".tmp'\nmv '" << out_.string() << ".tmp' '" << out_.string() << "'\n";
    }
    // The drive mapping and the environment are put back in the reverse order of SetUp, before the
    // directory is removed.
    void TearDown() override {
        drives_.reset();
        programHome_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The arguments the script got, once it has written them.
    Words written() {
        // 10 s: a shell starts in milliseconds even on a loaded machine.
        if (!waitUntil([&] { return std::filesystem::exists(out_); }, std::chrono::seconds(10)))
            return {"(the script did not run)"};
        Words words;
        std::ifstream in(out_);
        for (std::string line; std::getline(in, line);)
            words.push_back(line);
        return words;
    }

    // dir_ is the temporary root, home_ the program directory, and out_ the file the scripts
    // write.
    std::filesystem::path dir_, home_, out_;
    std::optional<ScopedEnv> programHome_;
    std::optional<MappedDrives> drives_;
};

TEST_F(StartProgram, CommandScriptGetsEachWordWholeAndRunsNothingElse) {
    // The path holds a command substitution, a semicolon and quotes. The checks below make sure
    // none of them runs and that the whole path reaches the script as one word.
    const std::string path = "C:\\my dir\\$(touch pwned); x \"q\".txt";
    const std::string parameters = "/C echo.cmd \"" + path + "\" A 1234";
    // A nonzero result means the program started; a missing program gives 0.
    EXPECT_NE(startProgram("(TWINSIFT) View File", programDirectory(), "CMD.EXE", parameters), 0);
    // The drive path reaches the script as the host path; the other spelling
    // of the script's name finds it.
    EXPECT_EQ(
        written(),
        (Words{(dir_ / "drive" / "my dir" / "$(touch pwned); x \"q\".txt").string(), "A", "1234"}));
    // No "pwned" file may appear in either directory, which shows the substitution was never run.
    EXPECT_FALSE(std::filesystem::exists(home_ / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
}

// "/C" and the script name start the script; every later element arrives as it is, with no
// globbing of "*" and no splitting at the blank.
TEST_F(StartProgram, ArgumentVectorPassesAsItIs) {
    EXPECT_NE(startProgramArgs("t", programDirectory(), "CMD.EXE",
                               {"/C", "Echo.Cmd", "-rf", "a b", "C:\\x", "*"}),
              0);
    EXPECT_EQ(written(), (Words{"-rf", "a b", "C:\\x", "*"}));
}

TEST_F(StartProgram, HelpViewerOpensTheHelpFileAtItsTopic) {
    // A stand-in for the desktop's opener, first on the path.
    const std::filesystem::path bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    // The fake opener writes its arguments the same way Echo.Cmd does, to the .tmp file first and
    // then renamed.
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out_.string() << ".tmp'\nmv '" << out_.string()
        << ".tmp' '" << out_.string() << "'\n";
    ::chmod((bin / "xdg-open").c_str(), 0755);
    std::ofstream(home_ / "Twinsift.html") << "<html></html>";
    const auto open = [&](const std::string& topic) {
        const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        const ScopedEnv path("PATH", bin.string() + ":" + oldPath);
        const ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.string());
        // Twinsift.Inf in the program directory is expected to open as Twinsift.html there.
        std::string parameters = programDirectory() + "Twinsift.Inf";
        if (!topic.empty())
            parameters += " " + topic;
        return startProgram("Twinsift Help", programDirectory(), "View.Exe", parameters);
    };
    EXPECT_NE(open(""), 0);
    EXPECT_EQ(written(), (Words{(home_ / "Twinsift.html").string()}));
    // Removed so the next written() waits for the second call's output and not the first's.
    std::filesystem::remove(out_);

    // xdg-open hands a file to its handler without the "#topic": it gets a
    // page that forwards to the topic's anchor.
    EXPECT_NE(open("Settings Notebook"), 0);
    const Words words = written();
    ASSERT_EQ(words.size(), 1u);
    std::ifstream page(words[0]);
    const std::string text{std::istreambuf_iterator<char>(page), {}};
    // The page's url= must name the help file's file URL followed by the topic's anchor.
    EXPECT_NE(
        text.find("url=" + fileUrl((home_ / "Twinsift.html").string()) + "#settings-notebook\""),
        std::string::npos)
        << text;
}

// The topic is lowercased, each run of blanks or slashes becomes one hyphen, and the ends are
// trimmed. fileUrl keeps the slashes and percent-encodes the blank, the quote, '#', '%' and each
// non-ASCII byte in uppercase hex.
TEST(HelpAnchor, TopicsBecomeAnchorsAndPathsUrls) {
    EXPECT_EQ(helpAnchor("Find/Tag Dialog"), "find-tag-dialog");
    EXPECT_EQ(helpAnchor("  Settings Notebook  Zip "), "settings-notebook-zip");
    EXPECT_EQ(fileUrl("/a b/\"#%\xc3\xa9.html"), "file:///a%20b/%22%23%25%C3%A9.html");
}

TEST_F(StartProgram, AMissingProgramGivesZero) {
    EXPECT_EQ(startProgram("t", "", "no-such-program-here", "a b"), 0);
    // CMD.EXE with "/C" and no script name also gives 0.
    EXPECT_EQ(startProgram("t", "", "CMD.EXE", "/C"), 0);
}

TEST(ProgramDirectory, EndsInASlash) {
    const std::string directory = programDirectory();
    ASSERT_FALSE(directory.empty());
    // The trailing slash lets a caller append a file name directly, as the help test does with
    // Twinsift.Inf.
    EXPECT_EQ(directory.back(), '/');
}

} // namespace

// Only xdg-open's "no method" and "failed" say that the desktop did not open
// the thing; a script speaks for xdg-open only when it opens through it.
TEST_F(StartProgram, OnlyTheDesktopsRefusalsMakeABox) {
    // Only 3 and 4 count as refusals; 0, 1, 2 and 137 give no message.
    const std::pair<int, bool> statuses[] = {{0, false}, {1, false}, {2, false},
                                             {3, true},  {4, true},  {137, false}};
    std::ofstream(home_ / "View.Cmd") << "#!/bin/sh\nexec xdg-open \"$1\"\n";
    std::ofstream(home_ / "User.Cmd") << "#!/bin/sh\n# no xdg-open here\nexit 3\n";
    for (const auto& [status, refused] : statuses) {
        EXPECT_EQ(!desktopRefusal(status).empty(), refused) << status;
        EXPECT_EQ(!scriptRefusal("View.Cmd", status, "The File").empty(), refused) << status;
        EXPECT_TRUE(scriptRefusal("User.Cmd", status, "The File").empty()) << status;
    }
    EXPECT_EQ(
        scriptRefusal("View.Cmd", 3, "The File").rfind("View.Cmd Could Not Show The File: ", 0),
        0u);
}
