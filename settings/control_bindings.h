#pragma once
#include "engine/profile/settings_keys.h"
#include "resources/command_ids.h"
#include "settings/notebook_rules.h"

#include <span>

class Settings;

// How a control shows its setting when the notebook opens, and how applying
// takes it back into the settings record.
enum class Rule {
    flag,           // a check box: selected when non-zero; 1 or 0
    crcFlag,        // a flag that, on, also turns Same Size and Display CRC-32 on
    text,           // an entry field's text
    unzipPath,      // a text that the unzip listing's name column follows
    number,         // a spin button's value
    groupMinimum,   // a number shown after the group rule has run on the record
    groupMaximum,   // a number after which applying runs the group rule
    stopCount,      // a number clamped to 1..32000; a stored "no limit" stays while unchanged
    month,          // the month of a date, by its name
    day,            // the day of a date
    year,           // the year of a date
    doubleClick,    // the double-click action by its item text
    entryDelete,    // the delete mode by the first letter of its text
    priority,       // a slider's tick; applied even while a scan runs
    windowPriority, // a priority that is also put in force
    fileMasks,      // an edit's lines, by the rule of each list
    excludeFiles,
    incDirs,
    exDirs,
    drives,     // the 24 drive boxes from "C:" on, one bit each
    attributes, // the four attribute groups, into one mask
    fileDate,   // the file-date radio group: Creation 0, Access 2, else 1
};

// One control, the field of the settings record it edits (a field of the
// profile's table of keys) and the rule between them. A row whose rule covers a group of controls
// names the first.
struct ControlBinding {
    NotebookId id;
    SettingsField field;
    Rule rule;
};

// Every control that edits a setting, page by page. Rows that depend on
// each other stand in their order: a flag's rule after the fields it sets,
// the group maximum after the minimum, the cross-drive box after the drives.
std::span<const ControlBinding> controlBindings();

void loadControl(Settings& notebook, const ControlBinding& row, SettingsHolder& settings);
void storeControl(Settings& notebook, const ControlBinding& row, SettingsHolder& settings);
// Whether applying stores the row also while a scan runs.
bool storedWhileScanning(Rule rule);
