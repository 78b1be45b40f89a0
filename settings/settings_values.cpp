// Moving the settings between the notebook's controls, the settings record
// and the profile. While a scan runs the scan thread reads the record, so
// the notebook then changes only the version and the two priorities.
#include "settings/control_bindings.h"
#include "settings/notebook_memory.h"
#include "settings/notebook_rules.h"
#include "settings/settings.h"

#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_keys.h"
#include "engine/profile/settings_profile.h"
#include "engine/state/worker_table.h"
#include "engine/text/date_helpers.h"
#include "engine/zip/zip_listing.h"
#include "platform/profile.h"
#include "uicl/button.h"
#include "uicl/entry_field.h"
#include "uicl/multi_line_edit.h"
#include "uicl/notebook.h"
#include "uicl/slider.h"
#include "uicl/spin_button.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* currentVersion = "2.50";

bool scanRunning() {
    return workerTable.scanThread != 0 || workerTable.scanRunning != 0;
}

} // namespace

void Settings::loadControls() {
    for (const ControlBinding& row : controlBindings()) {
        loadControl(*this, row, *settingsHolder);
    }
    if (scanRunning()) {
        showOkBox(handle(),
                  "You May View The Settings And Change The Priority levels But Other Changes "
                  "Will Not Be Saved",
                  "Scanning, List Box Is Busy", boxicon::warning);
    }
}

void Settings::storeControls() {
    settingsHolder->version = currentVersion;
    // The scan thread reads the record: while it runs, only what it does not
    // read changes.
    const bool scanning = scanRunning();
    for (const ControlBinding& row : controlBindings()) {
        if (!scanning || storedWhileScanning(row.rule)) {
            storeControl(*this, row, *settingsHolder);
        }
    }
}

void Settings::apply() {
    NotebookMemory& memory = notebookMemory();
    memory.position = position();
    memory.topPage = notebook->topPage();
    storeControls();
    if (showDrives() < 2) {
        settingsHolder->crossHits = 0;
        crossHitsBox->deselect();
    }
    applyPriority();
}

void Settings::applyAndSave() {
    apply();
    writeIni();
}

void Settings::writeIni() {
    if (scanRunning()) {
        showOkBox(handle(),
                  "Can Not Change Settings While Scanning\n* Only Priority Levels Can Be "
                  "Changed\nOther Changes Discarded!",
                  "List Box Is Busy", boxicon::error);
        return;
    }
    const std::string path = profilePath();
    if (!writeProfileStrings(path, std::string(profileApplication),
                             notebookWriterValues(*settingsHolder))) {
        // The profile is replaced as a whole, so a failed write leaves the
        // old one as it was; the user must know the settings are not saved.
        const int error = errno;
        showOkBox(handle(),
                  "The Settings Could Not Be Saved To\n" + path + "\n" + std::strerror(error) +
                      "\nThe Settings Apply To This Run Only; The Saved Settings Are Unchanged.",
                  "Settings Not Saved", boxicon::error);
    }
}

uint32_t Settings::showDrives() {
    uint32_t count = 0;
    for (int n = 0; n < driveCount; ++n) {
        if (settingsHolder->drives & (1u << n)) {
            driveBoxes[std::size_t(n)]->select();
            ++count;
        }
    }
    return count;
}
