// The command file: the template language over every code, the entry-line
// fields, the header box's bytes, the four group-line styles, the copy of the
// list's lines that the writer is given, and the writer with its questions,
// its stop request and its closing boxes.
#include "engine/command_file/command_file.h"

#include "engine/profile/settings_holder.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "platform/beep.h"
#include "platform/memory_ports.h"
#include "platform/message_box.h"
#include "tests/engine/address_space.h"
#include "tests/engine/mapped_drives.h"
#include "tests/engine/temp_files.h"
#include "tests/platform/ordinary_user.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <malloc.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The list lines of a small scan: a plain file, a member without a folder,
// a member with folders, a tagged and a deleted entry, a file in a root.
const std::string group1 = "/* Group 1 (1 - 2) */";
const std::string plainEntry = "  5-Jan-1998 12:00:02    12,345 - C:\\DOCS\\REPORT.TXT";
const std::string rootMember = "*25-Dec-1998 12:34          312 - K:\\Gift.Zip->Inside.Txt";
const std::string deepMember =
    " 25-Dec-1998 12:34          312 1A2B3C4D K:\\Sub\\Gift.Zip->a/b/c.txt";
const std::string deletedEntry = "D 7-Mar-2001 01:02:03         7 ?? D:\\OLD.BAK";
const std::string rootEntry = "*14-Feb-2020 23:59:59 1,234,567 - C:\\START.CMD";

// The drives of the lines below, as the host knows them: C: is the root of
// the file system, D: and K: folders below it. Q: is on no map.
class HostDrives : public ::testing::Test {
protected:
    MappedDrives drives_{{{'C', "/"}, {'D', "/media/old disk"}, {'K', "/srv/k/"}}};
};
using ExpandTemplate = HostDrives;
using ParseEntryLine = HostDrives;
using CommandFileBody = HostDrives;

EntryParts parsed(const std::string& line) {
    EntryParts parts;
    EXPECT_TRUE(parseEntryLine(line, parts)) << line;
    return parts;
}

std::string expand(const std::string& lineTemplate, const std::string& line) {
    std::string out;
    expandTemplate(lineTemplate, parsed(line), out);
    return out;
}

TEST_F(ExpandTemplate, EveryCodeInEitherCase) {
    struct Case {
        const char* lineTemplate;
        const std::string& line;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"%D",  plainEntry, " 5-Jan-1998"},
        {"%d",  rootMember, "25-Dec-1998"},
        {"%T",  plainEntry, "12:00:02"},
        {"%t",  rootMember, "12:34"},
        {"%S",  plainEntry, "12345"},
        {"%s",  rootEntry,  "1234567"},
        {"%C",  plainEntry, "-"},
        {"%c",  deepMember, "1A2B3C4D"},
        {"%C",  deletedEntry, "??"},
        {"%L",  deepMember, "/srv/k"},
        {"%l",  plainEntry, ""},    // the root of the file system
        {"%P",  deepMember, "/Sub/"},
        {"%P",  rootEntry,  "/"},
        {"%L%P", deletedEntry, "/media/old disk/"},
        {"%F",  deepMember, "Gift"},
        {"%E",  deepMember, ".Zip"},
        {"%e",  plainEntry, ".TXT"},
        {"%X",  deepMember, "a/b/"},
        {"%Y",  deepMember, "c"},
        {"%Z",  deepMember, ".txt"},
        {"%X",  rootMember, "./"},
        {"%Y%Z", rootMember, "Inside.Txt"},
        {"[%X%Y%Z]", plainEntry, "[]"},
        {"%L%P%F%E", deepMember, "/srv/k/Sub/Gift.Zip"},
        {"%L%P%F%E", plainEntry, "/DOCS/REPORT.TXT"},
        {"%_",  plainEntry, "\n"},
        {"%%",  plainEntry, "%"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.lineTemplate, c.line), c.expected) << c.lineTemplate << " on " << c.line;
    }
}

TEST_F(ExpandTemplate, OddPercentSigns) {
    struct Case {
        const char* lineTemplate;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"%S %%",        "12345 %"},
        {"%Q",           "Q"},      // no code: the letter stays
        {"%q%1%-",       "q1-"},
        {"END%",         "END"},    // a last '%' is lost
        {"%",            ""},
        {"%%%",          "%"},
        {"%%S",          "%S"},     // one pass: "%%" then a plain S
        {"DEL \"%L%P%F%E\"", "DEL \"/DOCS/REPORT.TXT\""},
        {"%F%_%E",       "REPORT\n.TXT"},
        {"plain text",   "plain text"},
        {"",             ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.lineTemplate, plainEntry), c.expected) << c.lineTemplate;
    }
}

TEST_F(ExpandTemplate, AnExpansionPastItsBoundAddsNothing) {
    // "/DOCS/REPORT.TXT" is 16 characters; "%D" always takes 11.
    struct Case {
        const char* lineTemplate;
        size_t longest;
        bool taken;
    };
    // clang-format off
    const Case cases[] = {
        {"%L%P%F%E",   16, true},
        {"%L%P%F%E",   15, false},
        {"%L%P%F%E!",  16, false}, // a plain character past it
        {"%D",         11, true},
        {"%D",         10, false},
        {"%F%_%%",      8, true},  // REPORT, a line end, a '%'
        {"%F%_%%",      7, false},
        {"",            0, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string out = "kept";
        const bool taken = expandTemplate(c.lineTemplate, parsed(plainEntry), out, c.longest);
        EXPECT_EQ(taken, c.taken) << c.lineTemplate << " in " << c.longest;
        const std::string expected = c.taken ? "kept" + expand(c.lineTemplate, plainEntry) : "kept";
        EXPECT_EQ(out, expected) << c.lineTemplate;
    }
}

TEST_F(ExpandTemplate, InsertedTextIsNotExpandedAgain) {
    const std::string line = " 5-Jan-1998 12:00:02 1 - C:\\100%S\\%D.TXT";
    EXPECT_EQ(expand("%P%F", line), "/100%S/%D");
}

// Names go in as they are: the file is the user's to review, and a quote or
// a line end in a name shows there as it would break the command.
TEST_F(ExpandTemplate, NamesAreInsertedAsTheyAre) {
    const std::string quoted = " 5-Jan-1998 12:00:02 1 - C:\\A\"B.TXT";
    EXPECT_EQ(expand("DEL \"%L%P%F%E\"", quoted), "DEL \"/A\"B.TXT\"");
    const std::string broken = " 5-Jan-1998 12:00:02 1 - C:\\A\nDEL X.TXT";
    EXPECT_EQ(expand("DEL \"%L%P%F%E\"", broken), "DEL \"/A\nDEL X.TXT\"");
}

TEST_F(ExpandTemplate, DateIsCutToElevenColumns) {
    EntryParts parts;
    parts.date = "123456789012345";
    std::string out;
    expandTemplate("[%D]", parts, out);
    EXPECT_EQ(out, "[12345678901]");
}

TEST_F(ParseEntryLine, LinesWithoutFiveFieldsArePassedOver) {
    EntryParts parts;
    for (const char* line : {"", " ", " 5-Jan-1998 12:00:02 12", "*a b c"}) {
        EXPECT_FALSE(parseEntryLine(line, parts)) << line;
    }
}

TEST_F(ParseEntryLine, ALineWithoutAPathGivesEmptyPathParts) {
    const EntryParts parts = parsed(" 5-Jan-1998 12:00:02 12 - nowhere");
    EXPECT_EQ(parts.sizeDigits, "12");
    EXPECT_EQ(parts.drive, "");
    EXPECT_EQ(parts.directory, "");
    EXPECT_EQ(parts.name, "");
    EXPECT_EQ(parts.memberDirectory, "");
}

// A drive the map does not know keeps its letter: the line names nothing
// on this host rather than some other file.
TEST_F(ParseEntryLine, AnUnmappedDriveKeepsItsLetter) {
    const EntryParts parts = parsed(" 5-Jan-1998 12:00:02 12 - q:\\Old\\A.TXT->x\\y.txt");
    EXPECT_EQ(parts.drive, "q:");
    EXPECT_EQ(parts.directory, "/Old/");
    EXPECT_EQ(parts.memberDirectory, "x/");
}

TEST(CommandFileHeader, SixLinesInADoubleBox) {
    const std::string time = "Wed Dec 16 11:13:57 2026";
    const std::string bar44(44, '\xCD');
    const std::string expected = "/*\n"
                                 "** \xC9" +
                                 bar44 +
                                 "\xBB\n"
                                 "** \xBA REXX Script Created By Twinsift V2.50      \xBA\n"
                                 "** \xBA Date:  " +
                                 time +
                                 "            \xBA\n"
                                 "** \xC8" +
                                 bar44 +
                                 "\xBC\n"
                                 "*/\n";
    EXPECT_EQ(commandFileHeader(time), expected);
}

const std::vector<std::string> smallList = {
    group1, plainEntry, rootMember, "/* Group 2 (3 - 4) */", deletedEntry, rootEntry, "short",
};

TEST_F(CommandFileBody, EachGroupLineStyle) {
    struct Case {
        const char* style;
        bool taggedOnly;
        std::string expected;
    };
    const std::string all = "/DOCS/REPORT.TXT\n/srv/k/Gift.Zip\n";
    const std::string rest = "/media/old disk/OLD.BAK\n/START.CMD\n";
    const Case cases[] = {
        {"/* Group */", false, "\n" + group1 + "\n" + all + "\n/* Group 2 (3 - 4) */\n" + rest},
        {"REM /* Group */", false,
         "\nREM " + group1 + "\n" + all + "\nREM /* Group 2 (3 - 4) */\n" + rest},
        {"<Blank Line>", false, "\n" + all + "\n" + rest},
        {"<No Comments>", false, all + rest},
        {"rem /* group */", false, all + rest}, // compared exactly
        {"/* Group */", true,
         "\n" + group1 + "\n/srv/k/Gift.Zip\n\n/* Group 2 (3 - 4) */\n/START.CMD\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandFileBody(smallList, "%L%P%F%E", c.taggedOnly, c.style), c.expected)
            << c.style << (c.taggedOnly ? " tagged only" : "");
    }
}

// The writer against the lines of an in-memory list, with scripted boxes.
// The lines reach it in its job only, as the window copies them: the list box
// of the program is none.
class CommandFileWriter : public TempFiles {
protected:
    void SetUp() override {
        TempFiles::SetUp();
        settingsHolder = &settings;
        listBox = nullptr;
        finder = &core;
        workerTable.reset();
        setMessageBoxPresenter(nullptr);
        scriptMessageBoxAnswers({});
        clearRecordedMessageBoxes();
    }
    void TearDown() override {
        listBox = nullptr;
        finder = nullptr;
        settingsHolder = nullptr;
        workerTable.reset();
        TempFiles::TearDown();
    }

    CommandFileJob job(const std::string& name) {
        CommandFileJob j;
        j.fileName = (dir_ / name).string();
        j.lineTemplate = "%L%P%F%E";
        j.groupLineStyle = "<No Comments>";
        j.window = &windowHandle;
        j.mainWindow = &mainHandle;
        j.closeWindow = [this] { ++closes; };
        EXPECT_TRUE(copyListLines(&list, j.lines));
        return j;
    }
    void run(const CommandFileJob& j) {
        workerTable.writerThread = 77; // as the starter leaves it
        writeRexxWorker(j);
        EXPECT_EQ(workerTable.writerThread.load(), 0u);
    }
    void fill(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            list.addAsLast(line);
        }
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string withoutHeader(const std::string& text) {
        size_t pos = 0;
        for (int i = 0; i < 6; ++i) {
            pos = text.find('\n', pos) + 1;
        }
        return text.substr(pos);
    }
    static std::vector<std::string> titles() {
        std::vector<std::string> result;
        for (const auto& box : recordedMessageBoxes()) {
            result.push_back(box.title);
        }
        return result;
    }

    SettingsHolder settings;
    MemoryListBox list;
    MemoryProgress progress;
    FinderCore core{&progress};
    int windowHandle = 0;
    int mainHandle = 0;
    int closes = 0;
    MappedDrives drives_{{{'C', "/"}, {'D', "/media/old disk"}, {'K', "/srv/k/"}}};
};

TEST_F(CommandFileWriter, AnEmptyListWritesTheHeaderOnly) {
    const CommandFileJob j = job("TwinsOut.Cmd");
    run(j);
    const std::string text = read(j.fileName);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_EQ(text.rfind("/*\n** \xC9", 0), 0u);
    EXPECT_EQ(withoutHeader(text), "");
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Done Writing File");
    EXPECT_EQ(recordedMessageBoxes()[0].text, j.fileName);
    EXPECT_EQ(recordedMessageBoxes()[0].owner, &mainHandle);
    EXPECT_EQ(recordedMessageBoxes()[0].icon, boxicon::information);
    EXPECT_EQ(closes, 1);
}

TEST_F(CommandFileWriter, WritesEachLineInTheStyleWithTheProgressBarToItsEnd) {
    fill(smallList);
    CommandFileJob j = job("out.cmd");
    j.groupLineStyle = "REM /* Group */";
    j.lineTemplate = "DEL \"%L%P%F%E\"";
    run(j);
    EXPECT_EQ(
        withoutHeader(read(j.fileName)),
        "\nREM " + group1 +
            "\nDEL \"/DOCS/REPORT.TXT\"\nDEL \"/srv/k/Gift.Zip\"\n"
            "\nREM /* Group 2 (3 - 4) */\nDEL \"/media/old disk/OLD.BAK\"\nDEL \"/START.CMD\"\n");
    ASSERT_FALSE(progress.moves().empty());
    EXPECT_EQ(progress.moves().back(), progress.numberOfTicks() - 1);
}

TEST_F(CommandFileWriter, ExistingFileOverwriteAppendOrCancel) {
    fill({plainEntry});
    struct Case {
        uint32_t answer;
        std::string expectedBody; // after the old text
        bool keepsOld;
        int closes;
        std::vector<std::string> titles;
    };
    const std::string line = "/DOCS/REPORT.TXT\n";
    const std::string question = "Overwrite OR Append To Existing File ?";
    const Case cases[] = {
        {boxbutton::overwrite, line, false, 1, {question, "Done Writing File"}},
        {boxbutton::append, line, true, 1, {question, "Done Writing File"}},
        {boxbutton::cancel, "", true, 0, {question}},
    };
    for (const Case& c : cases) {
        const CommandFileJob j = job("old.cmd");
        file("old.cmd", "OLD CONTENT\n");
        closes = 0;
        clearRecordedMessageBoxes();
        scriptMessageBoxAnswers({c.answer});
        run(j);
        const std::string text = read(j.fileName);
        if (c.answer == boxbutton::cancel) {
            EXPECT_EQ(text, "OLD CONTENT\n");
        } else if (c.keepsOld) {
            ASSERT_EQ(text.rfind("OLD CONTENT\n/*\n", 0), 0u) << text;
            EXPECT_EQ(withoutHeader(text.substr(12)), c.expectedBody);
        } else {
            EXPECT_EQ(withoutHeader(text), c.expectedBody);
        }
        EXPECT_EQ(titles(), c.titles) << c.answer;
        EXPECT_EQ(recordedMessageBoxes()[0].owner, &windowHandle);
        EXPECT_EQ(recordedMessageBoxes()[0].text, j.fileName);
        EXPECT_EQ(closes, c.closes);
    }
}

TEST_F(CommandFileWriter, AFileThatCannotBeOpenedGivesABoxAndWritesNothing) {
    fs::create_directory(dir_ / "a-folder");
    ASSERT_EQ(::mkfifo((dir_ / "a-pipe").c_str(), 0600), 0);
    for (const std::string name : {"a-folder", "missing/out.cmd", "", "a-pipe"}) {
        CommandFileJob j = job(name);
        if (name.empty()) {
            j.fileName = "";
        }
        closes = 0;
        clearRecordedMessageBoxes();
        scriptMessageBoxAnswers({boxbutton::overwrite});
        run(j);
        EXPECT_EQ(titles().back(), "Can Not Open File") << name;
        EXPECT_EQ(recordedMessageBoxes().back().icon, boxicon::error);
        EXPECT_EQ(recordedMessageBoxes().back().owner, &mainHandle);
        EXPECT_EQ(closes, 0) << "the window stays open";
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(fs::is_directory(dir_ / "a-folder"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "a-pipe")) << "a pipe is not replaced by a file";
}

// A file-size limit makes the write fail part-way, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(CommandFileWriter, AFailedWriteKeepsTheOldFileAndIsNotReportedAsDone) {
    std::vector<std::string> many(2000, plainEntry);
    fill(many);
    for (uint32_t answer : {boxbutton::overwrite, boxbutton::append}) {
        const CommandFileJob j = job("old.cmd");
        file("old.cmd", "OLD CONTENT\n");
        clearRecordedMessageBoxes();
        scriptMessageBoxAnswers({answer});
        {
            FileSizeLimit limit(4096);
            run(j);
        }
        EXPECT_EQ(read(j.fileName), "OLD CONTENT\n") << answer;
        EXPECT_EQ(titles().back(), "Can Not Write File") << answer;
        EXPECT_EQ(recordedMessageBoxes().back().icon, boxicon::error);
    }
    size_t leftovers = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) {
        ++leftovers;
    }
    EXPECT_EQ(leftovers, 1u) << "no temporary file is left behind";
}

TEST_F(CommandFileWriter, ItsMemoryStaysBoundedWhateverTheListAndTemplateMake) {
    if (!addressSpaceLimitWorks)
        GTEST_SKIP() << "no address-space limit under the address or thread sanitizer";
    // 480 entries whose lines come out at 52,000 characters each make a file
    // of 25 MB, more than the writer is given; a template of 32,000
    // characters (the window's box takes 32,767) makes each line 104,000,
    // past the bound, and those entries are left out. Under an address-space limit
    // each run either writes the whole file or, with too little memory even
    // to begin, says it could not and keeps the old file: the process never
    // ends on an allocation failure.
    const std::string entry = "  5-Jan-1998 12:00:02        26 - C:\\FOLDER\\SUBFOLDER\\NAME.TXT";
    const std::string path = "/FOLDER/SUBFOLDER/NAME.TXT";
    fill({group1});
    fill(std::vector<std::string>(480, entry));
    std::string codes;
    for (int i = 0; i < 2000; ++i)
        codes += "%L%P%F%E";
    const struct {
        std::string lineTemplate;
        size_t body;
    } cases[] = {
        {codes, 1 + group1.size() + 1 + 480 * (2000 * path.size() + 1)},
        {codes + codes, 1 + group1.size() + 1},
    };
    enum Outcome { written = 0, refused = 1, other = 2 };
    for (const auto& c : cases) {
        for (const size_t headroom : {size_t(0), size_t(1) << 20, size_t(16) << 20}) {
            CommandFileJob j = job("old.cmd");
            j.lineTemplate = c.lineTemplate;
            j.groupLineStyle = "/* Group */";
            file("old.cmd", "OLD CONTENT\n");
            scriptMessageBoxAnswers({boxbutton::overwrite});
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::alarm(30); // a writer that never ends fails the test, not the run
                ::malloc_trim(0);
                ::mallopt(M_ARENA_MAX, 1);
                const rlimit limit{addressSpaceInUse() + headroom, RLIM_INFINITY};
                ::setrlimit(RLIMIT_AS, &limit);
                workerTable.writerThread = 77;
                writeRexxWorker(j);
                const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
                ::setrlimit(RLIMIT_AS, &unlimited);
                const std::vector<std::string> seen = titles();
                const std::string text = read(j.fileName);
                if (seen == std::vector<std::string>{"Overwrite OR Append To Existing File ?",
                                                     "Done Writing File"} &&
                    withoutHeader(text).size() == c.body)
                    ::_exit(written);
                if (seen.back() == "Can Not Write File" && text == "OLD CONTENT\n")
                    ::_exit(refused);
                ::_exit(other);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status)) << "headroom " << headroom << ": signal "
                                           << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            const int outcome = WEXITSTATUS(status);
            EXPECT_TRUE(outcome == written || outcome == refused) << "headroom " << headroom;
            if (headroom >= (size_t(16) << 20)) {
                EXPECT_EQ(outcome, written) << c.body;
            }
        }
    }
    size_t leftovers = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(dir_))
        ++leftovers;
    EXPECT_EQ(leftovers, 1u) << "no temporary file is left behind";
}

using CopyListLines = CommandFileWriter;

TEST_F(CopyListLines, TakesEveryLineAsItIsAndNoneWithoutAList) {
    // Bytes that are no UTF-8, an empty line and a short one stay as they are.
    const std::vector<std::string> lines = {group1, "", "short", plainEntry,
                                            " 5-Jan-1998 12:00:02 1 - C:\\\xff\xfe.TXT"};
    fill(lines);
    std::vector<std::string> copy = {"left over"};
    ASSERT_TRUE(copyListLines(&list, copy));
    EXPECT_EQ(copy, lines);
    ASSERT_TRUE(copyListLines(nullptr, copy));
    EXPECT_EQ(copy, std::vector<std::string>{});
}

// Without the memory for the copy the window gets false and the error beep,
// and no writer starts; the process goes on.
TEST_F(CopyListLines, WithoutTheMemoryForTheCopyBeepsAndKeepsWhatItHad) {
    if (!addressSpaceLimitWorks)
        GTEST_SKIP() << "no address-space limit under the address or thread sanitizer";
    settings.enableErrorBeep = 1;
    // 64 lines of 1 MiB each, the copy 16 times what the limit leaves.
    fill(std::vector<std::string>(64, std::string(1 << 20, 'x')));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(30);
        ::malloc_trim(0);
        ::mallopt(M_ARENA_MAX, 1);
        std::vector<std::string> copy = {"kept"};
        clearRecordedTones();
        const rlimit limit{addressSpaceInUse() + (size_t(4) << 20), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        const bool copied = copyListLines(&list, copy);
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &unlimited);
        ::_exit(!copied && copy == std::vector<std::string>{"kept"} &&
                        recordedTones() == std::vector<Tone>{{201, 250}}
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A progress bar of a tick per line that asks the writer to stop when its arm
// reaches a given line, as the main window's Abort does while the writer runs.
class StoppingProgress : public MemoryProgress {
public:
    StoppingProgress(int ticks, int stopAt) : MemoryProgress(ticks), stopAt_(stopAt) {}
    void moveArmToTick(int tick) override {
        if (tick == stopAt_) {
            workerTable.writerThread = 0;
        }
        MemoryProgress::moveArmToTick(tick);
    }

private:
    int stopAt_;
};

TEST_F(CommandFileWriter, AbortEndsTheFileEarlyAndSaysSo) {
    constexpr int lines = 10000;
    for (int i = 0; i < lines; ++i) {
        list.addAsLast(" 5-Jan-1998 12:00:02 1 - C:\\F" + std::to_string(i) + ".TXT");
    }
    StoppingProgress stopping(lines + 1, 1234);
    FinderCore stoppingCore(&stopping);
    finder = &stoppingCore;
    const CommandFileJob j = job("out.cmd");
    run(j);
    const std::string body = withoutHeader(read(j.fileName));
    // The bar moved to line 1234 after the last check: it is the last one written.
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 1235);
    EXPECT_NE(body.find("/F1234.TXT\n"), std::string::npos);
    EXPECT_EQ(body.find("/F1235.TXT"), std::string::npos);
    // Line i of the lines moves the arm to tick i; the end fills the bar.
    std::vector<int> moves;
    for (int i = 0; i <= 1234; ++i) {
        moves.push_back(i);
    }
    moves.push_back(lines);
    EXPECT_EQ(stopping.moves(), moves);
    ASSERT_EQ(recordedMessageBoxes().size(), 1u);
    EXPECT_EQ(recordedMessageBoxes()[0].title, "Aborted");
    EXPECT_EQ(recordedMessageBoxes()[0].text, ".Cmd File Is Incomplete");
}

TEST_F(CommandFileWriter, TheStarterRunsTheWriterOrBeepsWhenNoThreadCanBeMade) {
    settings.enableErrorBeep = 1;
    fill({" 5-Jan-1998 12:00:02 1 - C:\\F.TXT"});
    const CommandFileJob started = job("started.cmd");
    ASSERT_TRUE(startCommandFileWriter(started));
    ASSERT_TRUE(
        waitUntil([] { return workerTable.writerThread.load() == 0; }, std::chrono::seconds(20)));
    EXPECT_NE(read(started.fileName).find("\n/F.TXT\n"), std::string::npos);
    EXPECT_EQ(titles(), std::vector<std::string>{"Done Writing File"});

    const CommandFileJob refused = job("refused.cmd");
    const int closesBefore = closes;
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        // No further process or thread for this user.
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0)
            return false;
        clearRecordedTones();
        return !startCommandFileWriter(refused) && workerTable.writerThread.load() == 0 &&
               recordedTones() == std::vector<Tone>{{201, 250}} && closes == closesBefore;
    }));
    EXPECT_FALSE(std::filesystem::exists(refused.fileName));
}

} // namespace
