/*
 * Checks DriveMap, which turns the text of Drives.Map into drive letter mappings and keeps a note
 * for each line or folder it cannot use. Mappings and notes both stay in file order. The notes are
 * capped at maxNotes, with the rest only counted. The tests cover loading from the program
 * directory, the fallback to C=/ when there is no map file, and an unreadable map, which maps
 * nothing. They also cover default letters taken from mountinfo text, translation between drive
 * and host paths, and the driveAnswers probe on the shared driveMap().
 */
#include "platform/drive_map.h"

#include "ordinary_user.h"
#include "temp_tree.h"

#include <gmock/gmock.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Joins mappings as letter=root with one blank between them, so {'C',"/"},{'D',"/x"} gives "C=/
// D=/x". The blank is skipped only while out is still empty, which is before the first entry.
std::string describe(const std::vector<DriveMapping>& mappings) {
    std::string out;
    for (const auto& m : mappings) {
        out += std::string(out.empty() ? "" : " ") + m.letter + "=" + m.hostRoot;
    }
    return out;
}

} // namespace

namespace {

// "4 Relative Path, ..." for each note, in order.
std::vector<std::string> describeNotes(const DriveMap& map) {
    std::vector<std::string> out;
    for (const DriveMapNote& note : map.notes()) {
        out.push_back(std::to_string(note.line) + " " + note.reason);
    }
    return out;
}

} // namespace

TEST(DriveMapFile, ALineItCannotUseIsNamedWithItsReasonAndTheOtherLinesStillMap) {
    TempTree tree;
    const std::string pics = tree.dir("Pictures");
    const std::string blank = tree.dir("with blank");
    DriveMap map;
    map.loadText("# my drives\r\n" // 1
                 "C: " +
                 tree.root() + "\r\n" +      // 2
                 "  d:\t" + pics + "/  \n" + // 3
                 "E: relative/path\n"        // 4
                 "F:" +
                 pics + "\n" +     // 5
                 "G: ~/Pictures\n" // 6
                 "C: " +
                 pics + "\n" + // 7
                 "1: /digit\n" // 8
                 "H: " +
                 pics + "//./x\n" +         // 9
                 "I: " + pics + "/../x\n" + // 10
                 "\n"                       // 11
                 "J:   \n"                  // 12
                 "K: " +
                 blank + "\n" +                 // 13
                 "Pictures " + pics + "\n" +    // 14
                 std::string("L: /a\0b\n", 8) + // 15
                 "    # indented comment\n"     // 16
                 "A: " +
                 pics); // 17, no line end
    EXPECT_EQ(describe(map.mappings()),
              "C=" + tree.root() + " D=" + pics + " K=" + blank + " A=" + pics);
    EXPECT_EQ(describeNotes(map), (std::vector<std::string>{
                                      "4 Relative Path, Write The Whole Path From /",
                                      "5 No Blank After The Colon",
                                      "6 \"~\" Is Not Expanded, Write The Whole Path From /",
                                      "7 C: Given Twice, Line 2 Counts",
                                      "8 Unknown Drive Letter",
                                      "9 \".\" Or \"..\" In The Path",
                                      "10 \".\" Or \"..\" In The Path",
                                      "12 No Folder After The Colon",
                                      "14 Not A Drive Letter And A Colon",
                                      "15 A Zero Byte In The Path",
                                  }));
    // These are all text faults, so no system error number is attached.
    for (const DriveMapNote& note : map.notes()) {
        EXPECT_EQ(note.kind, DriveMapNote::Kind::lineNotUsed) << note.line;
        EXPECT_EQ(note.error, 0) << note.line;
    }
    ASSERT_GE(map.notes().size(), 3u);
    // The note text is the line as written, without its line end.
    EXPECT_EQ(map.notes()[2].text, "G: ~/Pictures");
    EXPECT_FALSE(map.mapNotRead());
    // hasDrive ignores the case of the letter.
    EXPECT_TRUE(map.hasDrive('c'));
    EXPECT_FALSE(map.hasDrive('E'));
    EXPECT_FALSE(map.hasDrive('G'));
}

// Folders that are missing, are files, sit below a file or cannot be opened still map. They are
// only named in folderNotOpened notes that carry the failing error number.
TEST(DriveMapFile, ADriveWhoseFolderCannotBeOpenedStaysMappedAndIsNamed) {
    TempTree tree;
    const std::string file = tree.file("file");
    const std::string locked = tree.dir("locked");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const std::string text = "C: " + tree.root() + "\nD: " + tree.path("missing") + "\nE: " + file +
                             "\nF: " + locked + "\nG: " + file + "/below\n";
    DriveMap map;
    map.loadText(text);
    // Still mapped: a disk mounted there later is found without a new start.
    EXPECT_EQ(describe(map.mappings()), "C=" + tree.root() + " D=" + tree.path("missing") + " E=" +
                                            file + " F=" + locked + " G=" + file + "/below");
    std::vector<std::string> expected{"2 Folder Not Found", "3 Not A Folder", "5 Not A Folder"};
    if (geteuid() != 0) {
        expected.insert(expected.begin() + 2, "4 Access Denied");
    }
    EXPECT_EQ(describeNotes(map), expected);
    for (const DriveMapNote& note : map.notes()) {
        EXPECT_EQ(note.kind, DriveMapNote::Kind::folderNotOpened) << note.line;
        EXPECT_NE(note.error, 0) << note.line;
    }
    ASSERT_FALSE(map.notes().empty());
    EXPECT_EQ(map.notes().front().text, "D: " + tree.path("missing"));
    EXPECT_TRUE(runAsOrdinaryUser([&text] {
        DriveMap asUser;
        asUser.loadText(text);
        return asUser.notes().size() == 4 && asUser.notes()[2].line == 4 &&
               asUser.notes()[2].reason == "Access Denied" && asUser.hasDrive('F');
    }));
}

// The first line still maps C after the leading bytes, and the long E line gives the only note.
// That line is 3 + 40 × 2 = 83 bytes. Its shortened text must end in "...", keep a prefix of the
// line, and leave an even number of bytes after "E: ", so no two-byte character is split.
TEST(DriveMapFile, AByteOrderMarkIsSkippedAndALongLineIsShownShort) {
    TempTree tree;
    std::string longLine = "E: ";
    for (int i = 0; i < 40; ++i) {
        longLine += "\xC3\xA9"; // é: two bytes, cut between them nowhere
    }
    DriveMap map;
    map.loadText("\xEF\xBB\xBF"
                 "C: " +
                 tree.root() + "\n" + longLine + "\n");
    EXPECT_EQ(describe(map.mappings()), "C=" + tree.root());
    ASSERT_EQ(map.notes().size(), 1u);
    const std::string& shown = map.notes()[0].text;
    EXPECT_LT(shown.size(), longLine.size());
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(longLine.compare(0, kept.size(), kept), 0);
    EXPECT_EQ((kept.size() - 3) % 2, 0u) << "a character cut in half";
}

TEST(DriveMapFile, ManyBadLinesKeepTheFirstNotesAndCountTheRest) {
    TempTree tree;
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += "junk\n";
    }
    text += "Z: " + tree.root() + "\n";
    DriveMap map;
    map.loadText(text);
    EXPECT_EQ(map.notes().size(), DriveMap::maxNotes);
    EXPECT_EQ(map.notesLeftOut(), 30 - DriveMap::maxNotes);
    EXPECT_EQ(map.notes().back().line, int(DriveMap::maxNotes));
    EXPECT_TRUE(map.hasDrive('Z'));
    // set replaces the mappings and clears both the notes and the count.
    map.set({{'C', "/"}});
    EXPECT_TRUE(map.notes().empty());
    EXPECT_EQ(map.notesLeftOut(), 0u);
}

// The program directory works with or without a trailing slash, and mapFile joins it with a single
// slash.
TEST(DriveMapFile, LoadReadsTheMapFileOfTheProgramDirectory) {
    TempTree tree;
    tree.file("Drives.Map", "C: " + tree.root() + "\nD: /\n");
    DriveMap map;
    map.load(tree.root()); // without the trailing slash
    EXPECT_EQ(describe(map.mappings()), "C=" + tree.root() + " D=/");
    map.load(tree.root() + "/");
    EXPECT_EQ(describe(map.mappings()), "C=" + tree.root() + " D=/");
    EXPECT_EQ(map.mapFile(), tree.root() + "/Drives.Map");
    EXPECT_TRUE(map.notes().empty());
}

// A missing map file is not an error: it gives C=/ first and no note.
TEST(DriveMapFile, WithoutAMapFileTheRootIsDriveC) {
    TempTree tree;
    DriveMap map;
    map.load(tree.root() + "/");
    ASSERT_FALSE(map.mappings().empty());
    EXPECT_EQ(map.mappings().front().letter, 'C');
    EXPECT_EQ(map.mappings().front().hostRoot, "/");
    EXPECT_TRUE(map.notes().empty());
}

// Drives.Map is there, but is nothing that can be read as a map.
struct UnreadableMapCase {
    const char* name;
    // Creates the thing found at the Drives.Map path; the ASSERT inside stops that case if this
    // fails.
    void (*make)(const std::string& path);
    const char* reason;
    int error;
};

// clang-format off
const UnreadableMapCase unreadableMapCases[] = {
    {"AFifo",          [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },         "Not A Regular File", 0},
    {"AFolder",        [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); },          "Not A Regular File", 0},
    {"ALinkToNothing", [](const std::string& p) { ASSERT_EQ(symlink("gone", p.c_str()), 0); },      "A Link To Nothing",  ENOENT},
    // A regular file whose read fails: the memory of the reading process at address 0.
    {"AReadError",     [](const std::string& p) { ASSERT_EQ(symlink("/proc/self/mem", p.c_str()), 0); }, "Can Not Be Read", EIO},
};
// clang-format on

void PrintTo(const UnreadableMapCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableMap : public ::testing::TestWithParam<UnreadableMapCase> {};

TEST_P(UnreadableMap, MapsNoDriveWithoutWaitingAndSaysWhy) {
    const UnreadableMapCase& c = GetParam();
    TempTree tree;
    const std::string path = tree.path("Drives.Map");
    c.make(path);
    DriveMap map;
    map.set({{'C', "/"}, {'D', tree.root()}}); // what a load before left
    map.load(tree.root());
    EXPECT_EQ(describe(map.mappings()), "") << "never the whole root file system";
    EXPECT_TRUE(map.mapNotRead());
    ASSERT_EQ(map.notes().size(), 1u);
    const DriveMapNote& note = map.notes().front();
    EXPECT_EQ(note.kind, DriveMapNote::Kind::mapNotRead);
    EXPECT_EQ(note.line, 0);
    EXPECT_EQ(note.text, path);
    EXPECT_EQ(note.reason, c.reason);
    EXPECT_EQ(note.error, c.error);
    EXPECT_EQ(map.mapFile(), path);
}

// Names each instance after its case, such as
// Kinds/UnreadableMap.MapsNoDriveWithoutWaitingAndSaysWhy/AFifo.
INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableMap, ::testing::ValuesIn(unreadableMapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Mode 0 still lets root read the file, so the check runs as an ordinary user and expects EACCES.
TEST(DriveMapFile, AMapTheUserMayNotReadMapsNoDrive) {
    TempTree tree;
    const std::string path = tree.file("Drives.Map", "C: /\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::string root = tree.root();
    EXPECT_TRUE(runAsOrdinaryUser([&root] {
        DriveMap map;
        map.load(root);
        return map.mappings().empty() && map.mapNotRead() &&
               map.notes().front().reason == "Access Denied" && map.notes().front().error == EACCES;
    }));
}

// Walking the lines: proc, sysfs, tmpfs, overlay and nfs4 give no letter. The root ext4 mount
// becomes C and the xfs data mount becomes D. again and rootbind mount device and subtree pairs
// already taken (8:2 / and 8:1 /), so they give nothing new. The /srv subtree of 8:1 is new and
// becomes E, with \040 read as a blank. The bound file, the mount under /dev and the garbage line
// are skipped, and the vfat mount becomes F.
TEST(DriveMapDefaults, TakeLocalDiskFileSystemsInMountOrder) {
    TempTree tree;
    const std::string data = tree.dir("data");
    tree.dir("again");
    tree.dir("rootbind");
    const std::string blank = tree.dir("with blank");
    const std::string usb = tree.dir("usb");
    const std::string hosts = tree.file("hosts");
    const std::string media = tree.dir("media");
    const std::string info = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                             "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
                             "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                             "29 28 0:26 / /tmp rw - tmpfs tmpfs rw\n"
                             "30 28 8:2 / " +
                             data +
                             " rw shared:1 - xfs /dev/sda2 rw\n"
                             "31 28 8:2 / " +
                             tree.root() +
                             "/again rw - xfs /dev/sda2 rw\n" // bind duplicate
                             "31 28 8:1 / " +
                             tree.root() +
                             "/rootbind rw - ext4 /dev/sda1 rw\n" // the root again
                             "32 28 8:1 /srv " +
                             tree.root() +
                             "/with\\040blank rw - ext4 /dev/sda1 rw\n"
                             "33 28 8:1 /etc/hosts " +
                             hosts +
                             " rw - ext4 /dev/sda1 rw\n" // a bound file
                             "34 28 0:40 / " +
                             media +
                             " rw - overlay overlay rw\n"
                             "35 28 0:41 / " +
                             media +
                             " rw - nfs4 server:/export rw\n"
                             "36 24 8:3 / /dev/something rw - ext4 /dev/sda3 rw\n"
                             "37 28 8:16 / " +
                             usb +
                             " rw - vfat /dev/sdb rw\n"
                             "garbage line\n";
    EXPECT_EQ(describe(defaultMappingsFromMountInfo(info)),
              "C=/ D=" + data + " E=" + blank + " F=" + usb);
}

// Forty distinct devices, but only C to Z exist, which is 24 letters.
TEST(DriveMapDefaults, StopAtDriveZ) {
    std::string info;
    for (int i = 0; i < 40; ++i) {
        info += std::to_string(100 + i) + " 1 8:" + std::to_string(i) +
                " / /usr rw - ext4 /dev/sd" + std::to_string(i) + " rw\n";
    }
    const auto mappings = defaultMappingsFromMountInfo(info);
    ASSERT_EQ(mappings.size(), 24u);
    EXPECT_EQ(mappings.back().letter, 'Z');
}

// A bare "C:" is the root. Doubled and trailing backslashes collapse, and other bytes pass through
// unchanged. Any "." or ".." name is refused, even when / is used as the separator, as are an
// unmapped letter, a missing letter, an empty path and a digit.
TEST(DriveMapPaths, TranslateDrivePathsToHostPaths) {
    DriveMap map;
    map.set({{'C', "/"}, {'D', "/home/ann/Pictures"}});
    struct Case {
        const char* drivePath;
        std::optional<std::string> host;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\",                 "/"},
        {"C:",                   "/"},
        {"C:\\home\\ann\\a.txt", "/home/ann/a.txt"},
        {"c:\\etc",              "/etc"},
        {"D:\\",                 "/home/ann/Pictures"},
        {"d:\\2020\\IMG 1.JPG",  "/home/ann/Pictures/2020/IMG 1.JPG"},
        {"D:\\a\\\\b\\",         "/home/ann/Pictures/a/b"},
        {"D:\\caf\xe9",          "/home/ann/Pictures/caf\xe9"},
        {"D:\\..\\secret",       std::nullopt},
        {"D:\\a\\..\\..\\x",     std::nullopt},
        {"D:\\a/../../x",        std::nullopt},
        {"D:\\.\\a",             std::nullopt},
        {"E:\\x",                std::nullopt},
        {"\\x",                  std::nullopt},
        {"relative",             std::nullopt},
        {"",                     std::nullopt},
        {"1:\\x",                std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(map.toHostPath(c.drivePath), c.host) << c.drivePath;
    }
}

// Roots match only on whole names, so /homer/x falls to C. The longest matching root wins, so
// /home/ann2/x goes to F rather than E or D. A backslash inside a host name cannot be written as a
// drive path, and a host path outside every root has no drive path.
TEST(DriveMapPaths, TranslateHostPathsByTheLongestRoot) {
    DriveMap map;
    map.set({{'C', "/"}, {'D', "/home"}, {'E', "/home/ann"}, {'F', "/home/ann2"}});
    struct Case {
        const char* host;
        std::optional<std::string> drivePath;
    };
    // clang-format off
    const Case cases[] = {
        {"/",                     "C:\\"},
        {"/etc/fstab",            "C:\\etc\\fstab"},
        {"/home",                 "D:\\"},
        {"/homer/x",              "C:\\homer\\x"},
        {"/home/bob/x",           "D:\\bob\\x"},
        {"/home/ann",             "E:\\"},
        {"/home/ann/a b/c.txt",   "E:\\a b\\c.txt"},
        {"/home/ann2/x",          "F:\\x"},
        {"/home//ann/x",          "E:\\x"},
        {"/home/ann/back\\slash", std::nullopt},
        {"/home/ann/../x",        std::nullopt},
        {"relative/x",            std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(map.toDrivePath(c.host), c.drivePath) << c.host;
    }
    DriveMap narrow;
    narrow.set({{'D', "/home/ann"}});
    EXPECT_EQ(narrow.toDrivePath("/etc/passwd"), std::nullopt);
}

// Uses the shared driveMap(). A missing root, a file, or an unmapped letter does not answer, and
// the locked folder fails only for an ordinary user. The final set({}) empties the shared map so
// later tests do not see these roots.
TEST(DriveMapProbe, ADriveAnswersWhenItsRootCanBeRead) {
    TempTree tree;
    const std::string locked = tree.dir("locked");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    driveMap().set(
        {{'C', tree.root()}, {'D', tree.path("missing")}, {'E', tree.file("file")}, {'F', locked}});
    EXPECT_TRUE(driveMap().driveAnswers('C'));
    EXPECT_TRUE(driveMap().driveAnswers('c'));
    EXPECT_FALSE(driveMap().driveAnswers('D'));
    EXPECT_FALSE(driveMap().driveAnswers('E'));
    EXPECT_FALSE(driveMap().driveAnswers('G'));
    EXPECT_TRUE(runAsOrdinaryUser(
        [] { return !driveMap().driveAnswers('F') && driveMap().driveAnswers('C'); }));
    driveMap().set({});
}
