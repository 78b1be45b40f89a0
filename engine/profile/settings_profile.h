#pragma once
#include "engine/profile/settings_holder.h"
#include "engine/profile/settings_window.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reading the profile "Twinsift.Ini" into the settings record and the main
// window's values, and the key lists its two writers store. The key table
// itself is engine/settings_keys.h.

// The stored text of one key, or nothing when the key is absent.
using ProfileLookup = std::function<std::optional<std::string>(const std::string& key)>;

// Keys and texts in the order a writer stores them.
using ProfileValues = std::vector<std::pair<std::string, std::string>>;

// Fills every field of the record that a key fills, then the derived ones:
// Same CRC-32 forces Same Size and the CRC column, cross-drive hits need two
// drives, the priority in force is the window's, and the unzip name column
// follows the unzip program. An absent key takes its default; a key stored
// empty reads as empty.
void loadSettings(SettingsHolder& settings, const ProfileLookup& lookup);

// The main window's values, with the same defaults and rules.
void loadWindowSettings(WindowSettings& window, const ProfileLookup& lookup);

// programDirectoryPath() + "Twinsift.Ini".
std::string profilePath();

// A lookup over the application "Twinsift" of the profile file as it is now:
// the file is read once, here, and every key is then found in its index.
ProfileLookup profileLookup(const std::string& iniPath);

void loadSettingsFromProfile(SettingsHolder& settings, const std::string& iniPath);

// What the main window stores when it closes: window position and size
// (left out while minimized, so the file keeps the last shown ones), the
// search phrases, the command-file templates and group-line style, fly-over
// help, tool-bar position, list-box font and colour.
ProfileValues closeWriterValues(const SettingsHolder& settings, const WindowSettings& window,
                                bool minimized);

// What the settings notebook's OK Save stores: every scan and operation
// setting, in the notebook's order.
ProfileValues notebookWriterValues(const SettingsHolder& settings);
