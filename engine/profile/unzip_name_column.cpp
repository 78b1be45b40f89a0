/*
 * Derives the unzip listing's name column from the ZipView text with a case-insensitive substring
 * search, and applies it to the global record when one exists.
 */
#include "engine/profile/unzip_name_column.h"

#include "engine/profile/settings_holder.h"
#include "platform/ascii.h"

int unzipNameColumnFor(const std::string& zipView) {
    std::string upper = zipView;
    for (char& c : upper)
        c = upperAscii(c);
    return upper.find("PKUNZIP.EXE") != std::string::npos ? pkunzipNameColumn
                                                          : unzipNameColumnDefault;
}

// Does nothing when no settings record exists.
void setUnzipColumn() {
    if (settingsHolder != nullptr)
        settingsHolder->unzipNameColumn = unzipNameColumnFor(settingsHolder->zipView);
}
