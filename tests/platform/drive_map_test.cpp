#include "platform/drive_map.h"

#include "ordinary_user.h"
#include "temp_tree.h"

#include <gmock/gmock.h>

namespace {

std::string describe(const std::vector<DriveMapping>& mappings) {
    std::string out;
    for (const auto& m : mappings) {
        out += std::string(out.empty() ? "" : " ") + m.letter + "=" + m.hostRoot;
    }
    return out;
}

} // namespace

TEST(DriveMapFile, KeepsWellFormedLinesAndSkipsTheRest) {
    DriveMap map;
    map.loadText("# my drives\r\n"
                 "C: /\r\n"
                 "  d:\t/home/ann/Pictures/  \n"
                 "E: relative/path\n"
                 "F:/no-blank\n"
                 "G: /does/not/exist\n"
                 "C: /second/for/c\n"
                 "1: /digit\n"
                 "H: /a//b/./c\n"
                 "I: /a/../b\n"
                 "\n"
                 "A: /floppy\n"
                 "J:\n"
                 "K: /with blank/inside");
    EXPECT_EQ(describe(map.mappings()),
              "C=/ D=/home/ann/Pictures G=/does/not/exist A=/floppy K=/with blank/inside");
    EXPECT_TRUE(map.hasDrive('c'));
    EXPECT_FALSE(map.hasDrive('E'));
}

TEST(DriveMapFile, LoadReadsTheMapFileOfTheProgramDirectory) {
    TempTree tree;
    tree.file("Drives.Map", "C: " + tree.root() + "\nD: /\n");
    DriveMap map;
    map.load(tree.root()); // without the trailing slash
    EXPECT_EQ(describe(map.mappings()), "C=" + tree.root() + " D=/");
    map.load(tree.root() + "/");
    EXPECT_EQ(describe(map.mappings()), "C=" + tree.root() + " D=/");
}

TEST(DriveMapFile, WithoutAMapFileTheRootIsDriveC) {
    TempTree tree;
    DriveMap map;
    map.load(tree.root() + "/");
    ASSERT_FALSE(map.mappings().empty());
    EXPECT_EQ(map.mappings().front().letter, 'C');
    EXPECT_EQ(map.mappings().front().hostRoot, "/");
}

TEST(DriveMapFile, AMapThatIsNotAFileGivesTheDefaultsWithoutWaiting) {
    TempTree tree;
    ASSERT_EQ(mkfifo(tree.path("Drives.Map").c_str(), 0644), 0);
    DriveMap map;
    map.load(tree.root());
    ASSERT_FALSE(map.mappings().empty());
    EXPECT_EQ(map.mappings().front().hostRoot, "/");
}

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
