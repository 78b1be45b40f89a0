/*
 * Tests how problems in a drive map file are reported. driveMapBox builds one message box, or none
 * when the map is sound, and logDriveMapNotes writes one error-log entry per note. The fixture
 * writes Drives.Map into the program's home directory, loads it with DriveMap::load, and reads the
 * log back without its time prefix. Bad lines that map no drive are listed apart from mapped
 * drives whose folders cannot be opened. Notes beyond DriveMap::maxNotes are summed into one count
 * line.
 */
#include "engine/messages/drive_map_notes.h"

#include "platform/message_box.h"
#include "tests/engine/zip_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A program directory of its own (TWINSIFT_HOME) with its error log, and a
// folder of the fixture to map.
class DriveMapNotes : public ZipFixture {
protected:
    // Each call rewrites the file and reloads the same DriveMap, so one test can try several map
    // texts in turn.
    DriveMap& loaded(const std::string& mapText) {
        writeFile("../home/Drives.Map", mapText);
        map.load(home_.string());
        return map;
    }
    std::string mapPath() const { return (home_ / "Drives.Map").string(); }
    // The entries of the log without their time.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const std::string& line : errorLogLines())
            out.push_back(line.size() > 25 ? line.substr(25) : line);
        return out;
    }
    std::string folder() const { return root_.string(); }

    DriveMap map;
};

TEST_F(DriveMapNotes, AGoodMapSaysNothing) {
    std::filesystem::create_directories(root_);
    loaded("# drives\nC: " + folder() + "\n");
    EXPECT_FALSE(driveMapBox(map).has_value());
    logDriveMapNotes(map);
    EXPECT_TRUE(entries().empty());
}

TEST_F(DriveMapNotes, AMapNotReadSaysThatNoDriveIsMapped) {
    // A FIFO at the map's path exists but is not a regular file, so nothing is loaded and the box
    // reports that no drive is mapped.
    ASSERT_EQ(mkfifo((home_ / "Drives.Map").c_str(), 0644), 0);
    map.load(home_.string());
    const std::optional<DriveMapBox> box = driveMapBox(map);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Drives.Map Not Read");
    EXPECT_EQ(box->icon, boxicon::error);
    EXPECT_EQ(box->text, mapPath() +
                             "\nNot A Regular File.\n\nNo Drive Is Mapped: A Scan Finds Nothing. "
                             "Make Drives.Map A Text File Twinsift Can Read, Or Remove It To Scan "
                             "The Mounted Disks, And Start Twinsift Again.");
    logDriveMapNotes(map);
    EXPECT_EQ(entries(),
              (std::vector<std::string>{
                  "'Drives.Map Not Read: Not A Regular File, No Drive Is Mapped' open \"" +
                  mapPath() + "\" (see HELP SYS000)"}));
}

TEST_F(DriveMapNotes, BadLinesAndUnopenedFoldersAreNamedInOneBoxAndEachLogged) {
    std::filesystem::create_directories(root_);
    const std::string missing = folder() + "/missing";
    loaded("C: " + folder() + "\nE: ~/Pictures\nF: " + missing + "\nG:/tmp/x\nH: \x01\n");
    const std::optional<DriveMapBox> box = driveMapBox(map);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Check Drives.Map");
    EXPECT_EQ(box->icon, boxicon::warning);
    EXPECT_EQ(box->text,
              mapPath() +
                  "\n\nThese Lines Map No Drive:\n"
                  "Line 2 \"E: ~/Pictures\": \"~\" Is Not Expanded, Write The Whole Path From /\n"
                  "Line 4 \"G:/tmp/x\": No Blank After The Colon\n"
                  "Line 5 \"H: ?\": Relative Path, Write The Whole Path From /\n"
                  "\nThese Drives Are Mapped, But Their Folders Can Not Be Opened Now, So A Scan "
                  "Finds Nothing There:\n"
                  "Line 3 \"F: " +
                  missing +
                  "\": Folder Not Found\n"
                  "\nThe Other Lines Map Their Drives. Drives.Map Is Read When Twinsift Starts.");
    logDriveMapNotes(map);
    // The log keeps file order and mixes both kinds of note. The missing folder is logged against
    // opendir with a different help topic.
    EXPECT_EQ(
        entries(),
        (std::vector<std::string>{
            "'Drives.Map Line 2 Maps No Drive: \"~\" Is Not Expanded, Write The Whole Path "
            "From /' " +
                mapPath() + " \"E: ~/Pictures\" (see HELP SYS000)",
            "'Drives.Map Line 3: Folder Not Found, A Scan Finds Nothing There' opendir \"F: " +
                missing + "\" (see HELP SYS002)",
            "'Drives.Map Line 4 Maps No Drive: No Blank After The Colon' " + mapPath() +
                " \"G:/tmp/x\" (see HELP SYS000)",
            "'Drives.Map Line 5 Maps No Drive: Relative Path, Write The Whole Path From /' " +
                mapPath() + " \"H: \\x01\" (see HELP SYS000)",
        }));
}

// How the box ends: whether any drive is mapped and can be scanned.
TEST_F(DriveMapNotes, TheBoxEndsWithWhatTheOtherLinesMap) {
    std::filesystem::create_directories(root_);
    struct Case {
        std::string mapText;
        const char* ending;
    };
    const std::string tail = " Drives.Map Is Read When Twinsift Starts.";
    // A good line beside a bad one ends with the other lines mapping their drives. Bad lines alone
    // end with no drive mapped. A lone missing folder ends right after its own note.
    const Case cases[] = {
        {"C: " + folder() + "\nD: x\n", "\nThe Other Lines Map Their Drives."},
        {"C:x\nD: x\n", "\nNo Drive Is Mapped: A Scan Finds Nothing."},
        {"C: " + folder() + "/gone\n", "Folder Not Found\n"},
    };
    for (const Case& c : cases) {
        loaded(c.mapText);
        const std::optional<DriveMapBox> box = driveMapBox(map);
        ASSERT_TRUE(box.has_value()) << c.mapText;
        const std::string ending = c.ending + tail;
        ASSERT_GE(box->text.size(), ending.size()) << c.mapText;
        EXPECT_EQ(box->text.substr(box->text.size() - ending.size()), ending) << box->text;
    }
}

// Thirty bad lines give 30 notes. The box shows 24 of them and counts 6 more, so maxNotes is 24,
// and the log holds those 24 entries plus one summary line.
TEST_F(DriveMapNotes, NotesBeyondTheFirstAreCountedInTheBoxAndTheLog) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "junk\n";
    loaded(text);
    const std::optional<DriveMapBox> box = driveMapBox(map);
    ASSERT_TRUE(box.has_value());
    EXPECT_NE(box->text.find("\nAnd 6 More Lines Not Shown.\n"), std::string::npos) << box->text;
    logDriveMapNotes(map);
    const std::vector<std::string> logged = entries();
    ASSERT_EQ(logged.size(), DriveMap::maxNotes + 1);
    EXPECT_EQ(logged.back(),
              "'Drives.Map: 6 More Lines Not Shown' " + mapPath() + " \"...\" (see HELP SYS000)");
}

} // namespace
