// Moving the settings between the notebook's controls, the settings record
// and the profile. While a scan runs the scan thread reads the record, so
// the notebook then changes only the version and the two priorities.
#include "settings/notebook_memory.h"
#include "settings/notebook_rules.h"
#include "settings/settings.h"

#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_keys.h"
#include "engine/profile/settings_profile.h"
#include "engine/scan/scan_control.h"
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

struct AttributeGroup {
    IRadioButton* dontCare;
    IRadioButton* set;
    IRadioButton* clear;
    AttributeBits bits;
};

// In the order applying tests them.
std::array<AttributeGroup, 4> attributeGroups(Settings& s) {
    return {{
        {s.readOnlyDontCareRadio, s.readOnlySetRadio, s.readOnlyClearRadio, readOnlyBits},
        {s.archiveDontCareRadio, s.archiveSetRadio, s.archiveClearRadio, archiveBits},
        {s.systemDontCareRadio, s.systemSetRadio, s.systemClearRadio, systemBits},
        {s.hiddenDontCareRadio, s.hiddenSetRadio, s.hiddenClearRadio, hiddenBits},
    }};
}

AttributeChoice chosen(const AttributeGroup& g) {
    if (g.dontCare->isSelected()) {
        return AttributeChoice::dontCare;
    }
    if (g.set->isSelected()) {
        return AttributeChoice::set;
    }
    if (g.clear->isSelected()) {
        return AttributeChoice::clear;
    }
    return AttributeChoice::none;
}

struct ListPage {
    IMultiLineEdit* edit;
    NotebookList SettingsHolder::*list;
    ListRule rule;
};

std::array<ListPage, 4> listPages(Settings& s) {
    return {{
        {s.fileMaskEdit, &SettingsHolder::fileMasks, ListRule::fileMasks},
        {s.exFileEdit, &SettingsHolder::excludeFiles, ListRule::excludeFiles},
        {s.incDirEdit, &SettingsHolder::incDirs, ListRule::incDirs},
        {s.exDirEdit, &SettingsHolder::exDirs, ListRule::exDirs},
    }};
}

void showDate(const DateLimit& date, ITextSpinButton* month, INumericSpinButton* day,
              INumericSpinButton* year) {
    month->setText(monthName(date.month));
    day->spinTo(date.day);
    year->spinTo(date.year);
}

DateLimit dateOf(ITextSpinButton* month, INumericSpinButton* day, INumericSpinButton* year) {
    return {monthNumber(month->text()), int32_t(day->value()), int32_t(year->value())};
}

} // namespace

void Settings::loadControls() {
    SettingsHolder& h = *settingsHolder;
    for (const AttributeGroup& g : attributeGroups(*this)) {
        switch (attributeChoice(h.fileAttr, g.bits)) {
        case AttributeChoice::dontCare:
            g.dontCare->select();
            break;
        case AttributeChoice::set:
            g.set->select();
            break;
        default:
            g.clear->select();
            break;
        }
    }
    for (const ListPage& page : listPages(*this)) {
        page.edit->setText(textFromList(h.*page.list));
    }
    sameNameBox->select(h.sameName != 0);
    sameCrcBox->select(h.sameCrc != 0);
    sameDateBox->select(h.sameDate != 0);
    sameSizeBox->select(h.sameSize != 0);
    showCrcBox->select(h.showCrc != 0);
    lookInZipBox->select(h.lookInZip != 0);
    unzipPathField->setText(h.zipView);
    zipPathField->setText(h.zipDelete);
    errorBeepBox->select(h.enableErrorBeep != 0);
    beepOnStopBox->select(h.beepOnStop != 0);
    confirmDeleteBox->select(h.confirmDelete != 0);
    minSizeSpin->spinTo(h.minSize);
    maxSizeSpin->spinTo(h.maxSize);
    showDate(h.minDate, minMonthSpin, minDaySpin, minYearSpin);
    showDate(h.maxDate, maxMonthSpin, maxDaySpin, maxYearSpin);
    applyGroupRule(h);
    minDupsSpin->spinTo(h.minDupsInGroup);
    maxDupsSpin->spinTo(h.maxDupsInGroup);
    // No limit (0 or less) is no count the spin can show in its range: it
    // shows the stored number, which applying keeps until the user changes it.
    if (h.stopCount <= 0) {
        stopCountSpin->setText(std::to_string(h.stopCount));
    } else {
        stopCountSpin->spinTo(h.stopCount);
    }
    doubleClickSpin->setText(doubleClickText(h.doubleClick));
    entryDeleteSpin->setText(entryDeleteText(h.entryDelete));
    clearDrives();
    if (showDrives() < 2) {
        h.crossHits = 0;
    }
    crossHitsBox->select(h.crossHits != 0);
    windowPrioritySlider->moveArmToTick(h.priorityWin);
    iconPrioritySlider->moveArmToTick(h.priorityIcon);
    if (h.whichDate == 0) {
        creationRadio->select();
    } else if (h.whichDate == 2) {
        accessRadio->select();
    } else {
        lastWrittenRadio->select();
    }
    if (scanRunning()) {
        showOkBox(handle(),
                  "You May View The Settings And Change The Priority levels But Other Changes "
                  "Will Not Be Saved",
                  "Scanning, List Box Is Busy", boxicon::warning);
    }
}

void Settings::storeControls() {
    SettingsHolder& h = *settingsHolder;
    h.version = currentVersion;
    h.priorityWin = windowPrioritySlider->armTickOffset();
    h.priorityIcon = iconPrioritySlider->armTickOffset();
    h.currentPriority = h.priorityWin;
    if (scanRunning()) {
        return;
    }
    uint32_t drives = 0;
    for (int n = 0; n < driveCount; ++n) {
        if (driveBoxes[std::size_t(n)]->isSelected()) {
            drives |= 1u << n;
        }
    }
    h.drives = drives;
    h.crossHits = crossHitsBox->isSelected() ? 1 : 0;
    int32_t mask = 0;
    for (const AttributeGroup& g : attributeGroups(*this)) {
        mask += attributeValue(chosen(g), g.bits);
    }
    h.fileAttr = mask;
    for (const ListPage& page : listPages(*this)) {
        h.*page.list = listFromText(page.edit->text(), page.rule);
    }
    h.sameName = sameNameBox->isSelected() ? 1 : 0;
    h.sameDate = sameDateBox->isSelected() ? 1 : 0;
    h.sameSize = sameSizeBox->isSelected() ? 1 : 0;
    h.sameCrc = sameCrcBox->isSelected() ? 1 : 0;
    h.showCrc = showCrcBox->isSelected() ? 1 : 0;
    if (h.sameCrc != 0) {
        h.sameSize = 1;
        h.showCrc = 1;
    }
    h.minSize = minSizeSpin->value();
    h.maxSize = maxSizeSpin->value();
    h.minDupsInGroup = int32_t(minDupsSpin->value());
    h.maxDupsInGroup = int32_t(maxDupsSpin->value());
    applyGroupRule(h);
    const bool noLimitKept =
        h.stopCount <= 0 && stopCountSpin->text() == std::to_string(h.stopCount);
    if (!noLimitKept) {
        h.stopCount = clampStopCount(stopCountSpin->value());
    }
    h.confirmDelete = confirmDeleteBox->isSelected() ? 1 : 0;
    h.lookInZip = lookInZipBox->isSelected() ? 1 : 0;
    h.zipView = unzipPathField->text();
    setUnzipColumn();
    h.zipDelete = zipPathField->text();
    h.enableErrorBeep = errorBeepBox->isSelected() ? 1 : 0;
    h.beepOnStop = beepOnStopBox->isSelected() ? 1 : 0;
    h.minDate = dateOf(minMonthSpin, minDaySpin, minYearSpin);
    h.maxDate = dateOf(maxMonthSpin, maxDaySpin, maxYearSpin);
    h.doubleClick = doubleClickFromText(doubleClickSpin->text());
    h.entryDelete = entryDeleteFromText(entryDeleteSpin->text());
    h.whichDate = creationRadio->isSelected() ? 0 : accessRadio->isSelected() ? 2 : 1;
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
