/*
 * Turns a drive map's notes into the start-up's single message box and into error-log entries.
 * driveMapBox returns nothing when the map has no notes. When the map itself could not be read, it
 * returns an error box. Otherwise it returns a warning box that groups unused lines and unopenable
 * folders, built through linesOf and printable. logDriveMapNotes writes one entry per note, plus
 * one for the notes left out, and leaves escaping to the log.
 */
#include "engine/messages/drive_map_notes.h"

#include "engine/messages/error_log.h"
#include "platform/message_box.h"

#include <algorithm>

namespace {

using Kind = DriveMapNote::Kind;

// A line of the file may hold any byte; a control byte would break the
// box's lines. The log escapes them itself.
std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x00 to 0x1F and DEL become '?', while bytes from 0x80 up are kept, so multi-byte
        // text passes through unchanged.
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return out;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string lineName(const DriveMapNote& note) {
    return "Line " + std::to_string(note.line);
}

// "Line 3 "E: ~/Pictures": "~" Is Not Expanded, ..." for each note of a kind.
std::string linesOf(const DriveMap& map, Kind kind) {
    std::string out;
    for (const DriveMapNote& note : map.notes()) {
        if (note.kind == kind) {
            // Each note ends with its own line break, so every group that driveMapBox appends
            // lists one note per line.
            out += lineName(note) + " " + quoted(printable(note.text)) + ": " + note.reason + "\n";
        }
    }
    return out;
}

std::size_t countOf(const DriveMap& map, Kind kind) {
    return static_cast<std::size_t>(
        std::count_if(map.notes().begin(), map.notes().end(),
                      [kind](const DriveMapNote& note) { return note.kind == kind; }));
}

} // namespace

std::optional<DriveMapBox> driveMapBox(const DriveMap& map) {
    if (map.notes().empty()) {
        return std::nullopt;
    }
    // When the map was not read, the box uses only the first note's text and reason and lists no
    // other note.
    if (map.mapNotRead()) {
        const DriveMapNote& note = map.notes().front();
        return DriveMapBox{"Drives.Map Not Read",
                           printable(note.text) + "\n" + note.reason +
                               ".\n\nNo Drive Is Mapped: A Scan Finds Nothing. Make Drives.Map A "
                               "Text File Twinsift Can Read, Or Remove It To Scan The Mounted "
                               "Disks, And Start Twinsift Again.",
                           boxicon::error};
    }
    std::string text = printable(map.mapFile()) + "\n";
    if (const std::string unused = linesOf(map, Kind::lineNotUsed); !unused.empty()) {
        text += "\nThese Lines Map No Drive:\n" + unused;
    }
    if (const std::string unopened = linesOf(map, Kind::folderNotOpened); !unopened.empty()) {
        text += "\nThese Drives Are Mapped, But Their Folders Can Not Be Opened Now, So A Scan "
                "Finds Nothing There:\n" +
                unopened;
    }
    if (map.notesLeftOut() > 0) {
        text += "\nAnd " + std::to_string(map.notesLeftOut()) + " More Lines Not Shown.\n";
    }
    // Mappings beyond those whose folder could not be opened are working drives. With 3 mappings
    // and 1 unopened note, the "Other Lines" sentence is added. With no mappings, the no-drive
    // sentence is added instead. With 2 mappings that are both unopened, neither sentence is
    // added.
    if (map.mappings().size() > countOf(map, Kind::folderNotOpened)) {
        text += "\nThe Other Lines Map Their Drives.";
    } else if (map.mappings().empty()) {
        text += "\nNo Drive Is Mapped: A Scan Finds Nothing.";
    }
    // This sentence is appended in every case, right after whichever sentence ended the text so
    // far.
    text += " Drives.Map Is Read When Twinsift Starts.";
    return DriveMapBox{"Check Drives.Map", text, boxicon::warning};
}

void logDriveMapNotes(const DriveMap& map) {
    for (const DriveMapNote& note : map.notes()) {
        switch (note.kind) {
        case Kind::mapNotRead:
            // The program column says "open", and the note's quoted text stands in the arguments,
            // because this note has no line number.
            logError("Drives.Map Not Read: " + note.reason + ", No Drive Is Mapped", "open",
                     quoted(note.text), note.error);
            break;
        case Kind::lineNotUsed:
            logError("Drives.Map " + lineName(note) + " Maps No Drive: " + note.reason,
                     map.mapFile(), quoted(note.text), note.error);
            break;
        case Kind::folderNotOpened:
            logError("Drives.Map " + lineName(note) + ": " + note.reason +
                         ", A Scan Finds Nothing There",
                     "opendir", quoted(note.text), note.error);
            break;
        }
    }
    if (map.notesLeftOut() > 0) {
        // The left-out count gets an entry of its own with return code 0, so the log records that
        // notes were dropped even though their lines are not written.
        logError("Drives.Map: " + std::to_string(map.notesLeftOut()) + " More Lines Not Shown",
                 map.mapFile(), quoted("..."), 0);
    }
}
