#pragma once
#include <string>

// Where the unzip program's listing puts a member's name: a setting made from
// ZipView, not read from the profile.

// The name column of the PKUNZIP layout; every other lister gets the name
// after its seven fields.
inline constexpr int pkunzipNameColumn = 61;
inline constexpr int unzipNameColumnDefault = 58;

// The name column for an unzip program: 61 when its name holds "PKUNZIP.EXE"
// in any case, else 58.
int unzipNameColumnFor(const std::string& zipView);
// Sets SettingsHolder::unzipNameColumn from SettingsHolder::zipView.
void setUnzipColumn();
