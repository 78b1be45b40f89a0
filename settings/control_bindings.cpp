// The notebook's controls and the settings they edit: one row per control,
// run by loading (when the notebook opens) and by applying.
#include "settings/control_bindings.h"
#include "settings/settings.h"

#include "engine/profile/unzip_name_column.h"
#include "engine/text/date_helpers.h"
#include "uicl/button.h"
#include "uicl/entry_field.h"
#include "uicl/multi_line_edit.h"
#include "uicl/slider.h"
#include "uicl/spin_button.h"

#include <stdexcept>
#include <type_traits>

namespace {

using H = SettingsHolder;
using Id = NotebookId;

// clang-format off
const ControlBinding bindings[] = {
    // control                     field                  rule
    {Id::driveBoxC,                &H::drives,            Rule::drives},
    {Id::crossHitsBox,             &H::crossHits,         Rule::flag},
    {Id::fileMaskEdit,             &H::fileMasks,         Rule::fileMasks},
    {Id::readOnlyGroup,            &H::fileAttr,          Rule::attributes},
    {Id::exFileEdit,               &H::excludeFiles,      Rule::excludeFiles},
    {Id::incDirEdit,               &H::incDirs,           Rule::incDirs},
    {Id::exDirEdit,                &H::exDirs,            Rule::exDirs},
    {Id::lookInZipBox,             &H::lookInZip,         Rule::flag},
    {Id::unzipPathField,           &H::zipView,           Rule::unzipPath},
    {Id::zipPathField,             &H::zipDelete,         Rule::text},
    {Id::sameDateBox,              &H::sameDate,          Rule::flag},
    {Id::sameSizeBox,              &H::sameSize,          Rule::flag},
    {Id::showCrcBox,               &H::showCrc,           Rule::flag},
    {Id::sameCrcBox,               &H::sameCrc,           Rule::crcFlag},
    {Id::sameNameBox,              &H::sameName,          Rule::flag},
    {Id::creationRadio,            &H::whichDate,         Rule::fileDate},
    {Id::minMonthSpin,             &H::minDate,           Rule::month},
    {Id::minDaySpin,               &H::minDate,           Rule::day},
    {Id::minYearSpin,              &H::minDate,           Rule::year},
    {Id::maxMonthSpin,             &H::maxDate,           Rule::month},
    {Id::maxDaySpin,               &H::maxDate,           Rule::day},
    {Id::maxYearSpin,              &H::maxDate,           Rule::year},
    {Id::minSizeSpin,              &H::minSize,           Rule::number},
    {Id::maxSizeSpin,              &H::maxSize,           Rule::number},
    {Id::minDupsSpin,              &H::minDupsInGroup,    Rule::groupMinimum},
    {Id::maxDupsSpin,              &H::maxDupsInGroup,    Rule::groupMaximum},
    {Id::stopCountSpin,            &H::stopCount,         Rule::stopCount},
    {Id::beepOnStopBox,            &H::beepOnStop,        Rule::flag},
    {Id::doubleClickSpin,          &H::doubleClick,       Rule::doubleClick},
    {Id::entryDeleteSpin,          &H::entryDelete,       Rule::entryDelete},
    {Id::confirmDeleteBox,         &H::confirmDelete,     Rule::flag},
    {Id::errorBeepBox,             &H::enableErrorBeep,   Rule::flag},
    {Id::windowPrioritySlider,     &H::priorityWin,       Rule::windowPriority},
    {Id::iconPrioritySlider,       &H::priorityIcon,      Rule::priority},
};

// The attribute groups in the order applying adds them up.
struct AttributeGroup {
    Id dontCare;
    Id set;
    Id clear;
    AttributeBits bits;
};
const AttributeGroup attributeGroups[] = {
    // "Don't care"                 "Set"                  "Clear"                  bits
    {Id::readOnlyDontCareRadio,     Id::readOnlySetRadio,  Id::readOnlyClearRadio,  readOnlyBits},
    {Id::archiveDontCareRadio,      Id::archiveSetRadio,   Id::archiveClearRadio,   archiveBits},
    {Id::systemDontCareRadio,       Id::systemSetRadio,    Id::systemClearRadio,    systemBits},
    {Id::hiddenDontCareRadio,       Id::hiddenSetRadio,    Id::hiddenClearRadio,    hiddenBits},
};
// clang-format on

template <class Control> Control& control(Settings& s, Id id) {
    return dynamic_cast<Control&>(*s.control(id));
}

ListRule listRule(Rule rule) {
    switch (rule) {
    case Rule::excludeFiles:
        return ListRule::excludeFiles;
    case Rule::incDirs:
        return ListRule::incDirs;
    case Rule::exDirs:
        return ListRule::exDirs;
    default:
        return ListRule::fileMasks;
    }
}

template <class T> T& fieldOf(H& h, const SettingsField& field) {
    return h.*std::get<T H::*>(field);
}

// The type of a field and the record it belongs to.
template <class Member> struct FieldOf;
template <class T, class Record> struct FieldOf<T Record::*> {
    using type = T;
    static constexpr bool isNumber =
        std::is_same_v<Record, SettingsHolder> && std::is_integral_v<T>;
};

int64_t numberOf(const H& h, const SettingsField& field) {
    return std::visit(
        [&](auto member) -> int64_t {
            if constexpr (FieldOf<decltype(member)>::isNumber) {
                return int64_t(h.*member);
            } else {
                throw std::logic_error("not a number of the settings record");
            }
        },
        field);
}

void setNumber(H& h, const SettingsField& field, int64_t value) {
    std::visit(
        [&](auto member) {
            if constexpr (FieldOf<decltype(member)>::isNumber) {
                h.*member = typename FieldOf<decltype(member)>::type(value);
            } else {
                throw std::logic_error("not a number of the settings record");
            }
        },
        field);
}

void loadAttributes(Settings& s, int32_t mask) {
    for (const AttributeGroup& g : attributeGroups) {
        switch (attributeChoice(mask, g.bits)) {
        case AttributeChoice::dontCare:
            control<IRadioButton>(s, g.dontCare).select();
            break;
        case AttributeChoice::set:
            control<IRadioButton>(s, g.set).select();
            break;
        default:
            control<IRadioButton>(s, g.clear).select();
            break;
        }
    }
}

int32_t storedAttributes(Settings& s) {
    int32_t mask = 0;
    for (const AttributeGroup& g : attributeGroups) {
        AttributeChoice choice = AttributeChoice::none;
        if (control<IRadioButton>(s, g.dontCare).isSelected()) {
            choice = AttributeChoice::dontCare;
        } else if (control<IRadioButton>(s, g.set).isSelected()) {
            choice = AttributeChoice::set;
        } else if (control<IRadioButton>(s, g.clear).isSelected()) {
            choice = AttributeChoice::clear;
        }
        mask += attributeValue(choice, g.bits);
    }
    return mask;
}

uint32_t storedDrives(Settings& s) {
    uint32_t drives = 0;
    for (int n = 0; n < Settings::driveCount; ++n) {
        if (s.driveBoxes[std::size_t(n)]->isSelected()) {
            drives |= 1u << n;
        }
    }
    return drives;
}

uint8_t storedFileDate(Settings& s) {
    if (control<IRadioButton>(s, Id::creationRadio).isSelected()) {
        return 0;
    }
    return control<IRadioButton>(s, Id::accessRadio).isSelected() ? 2 : 1;
}

void loadStopCount(INumericSpinButton& spin, int32_t count) {
    // No limit (0 or less) is no count the spin can show in its range: it
    // shows the stored number, which applying keeps until the user changes it.
    if (count <= 0) {
        spin.setText(std::to_string(count));
    } else {
        spin.spinTo(count);
    }
}

int32_t storedStopCount(const INumericSpinButton& spin, int32_t stored) {
    const bool noLimitKept = stored <= 0 && spin.text() == std::to_string(stored);
    return noLimitKept ? stored : clampStopCount(spin.value());
}

} // namespace

std::span<const ControlBinding> controlBindings() {
    return bindings;
}

bool storedWhileScanning(Rule rule) {
    return rule == Rule::priority || rule == Rule::windowPriority;
}

void loadControl(Settings& s, const ControlBinding& row, H& h) {
    const SettingsField& f = row.field;
    switch (row.rule) {
    case Rule::flag:
    case Rule::crcFlag:
        control<ISettingButton>(s, row.id).select(numberOf(h, f) != 0);
        break;
    case Rule::text:
    case Rule::unzipPath:
        control<IEntryField>(s, row.id).setText(fieldOf<std::string>(h, f));
        break;
    case Rule::groupMinimum:
        applyGroupRule(h);
        [[fallthrough]];
    case Rule::number:
    case Rule::groupMaximum:
        control<INumericSpinButton>(s, row.id).spinTo(numberOf(h, f));
        break;
    case Rule::stopCount:
        loadStopCount(control<INumericSpinButton>(s, row.id), fieldOf<int32_t>(h, f));
        break;
    case Rule::month:
        control<ITextSpinButton>(s, row.id).setText(monthName(fieldOf<DateLimit>(h, f).month));
        break;
    case Rule::day:
        control<INumericSpinButton>(s, row.id).spinTo(fieldOf<DateLimit>(h, f).day);
        break;
    case Rule::year:
        control<INumericSpinButton>(s, row.id).spinTo(fieldOf<DateLimit>(h, f).year);
        break;
    case Rule::doubleClick:
        control<ITextSpinButton>(s, row.id).setText(doubleClickText(fieldOf<uint8_t>(h, f)));
        break;
    case Rule::entryDelete:
        control<ITextSpinButton>(s, row.id).setText(entryDeleteText(fieldOf<uint8_t>(h, f)));
        break;
    case Rule::priority:
    case Rule::windowPriority:
        control<ISlider>(s, row.id).moveArmToTick(int(numberOf(h, f)));
        break;
    case Rule::fileMasks:
    case Rule::excludeFiles:
    case Rule::incDirs:
    case Rule::exDirs:
        control<IMultiLineEdit>(s, row.id).setText(textFromList(fieldOf<NotebookList>(h, f)));
        break;
    case Rule::drives:
        s.clearDrives();
        if (s.showDrives() < 2) {
            h.crossHits = 0;
        }
        break;
    case Rule::attributes:
        loadAttributes(s, fieldOf<int32_t>(h, f));
        break;
    case Rule::fileDate: {
        const uint8_t which = fieldOf<uint8_t>(h, f);
        const Id shown = which == 0   ? Id::creationRadio
                         : which == 2 ? Id::accessRadio
                                      : Id::lastWrittenRadio;
        control<IRadioButton>(s, shown).select();
        break;
    }
    }
}

void storeControl(Settings& s, const ControlBinding& row, H& h) {
    const SettingsField& f = row.field;
    switch (row.rule) {
    case Rule::flag:
        setNumber(h, f, control<ISettingButton>(s, row.id).isSelected() ? 1 : 0);
        break;
    case Rule::crcFlag:
        setNumber(h, f, control<ISettingButton>(s, row.id).isSelected() ? 1 : 0);
        // Files of one CRC always have one size, and the CRC shows why.
        if (numberOf(h, f) != 0) {
            h.sameSize = 1;
            h.showCrc = 1;
        }
        break;
    case Rule::text:
        fieldOf<std::string>(h, f) = control<IEntryField>(s, row.id).text();
        break;
    case Rule::unzipPath:
        fieldOf<std::string>(h, f) = control<IEntryField>(s, row.id).text();
        setUnzipColumn();
        break;
    case Rule::number:
    case Rule::groupMinimum:
        setNumber(h, f, control<INumericSpinButton>(s, row.id).value());
        break;
    case Rule::groupMaximum:
        setNumber(h, f, control<INumericSpinButton>(s, row.id).value());
        applyGroupRule(h);
        break;
    case Rule::stopCount:
        fieldOf<int32_t>(h, f) =
            storedStopCount(control<INumericSpinButton>(s, row.id), fieldOf<int32_t>(h, f));
        break;
    case Rule::month:
        fieldOf<DateLimit>(h, f).month = monthNumber(control<ITextSpinButton>(s, row.id).text());
        break;
    case Rule::day:
        fieldOf<DateLimit>(h, f).day = int32_t(control<INumericSpinButton>(s, row.id).value());
        break;
    case Rule::year:
        fieldOf<DateLimit>(h, f).year = int32_t(control<INumericSpinButton>(s, row.id).value());
        break;
    case Rule::doubleClick:
        fieldOf<uint8_t>(h, f) = doubleClickFromText(control<ITextSpinButton>(s, row.id).text());
        break;
    case Rule::entryDelete:
        fieldOf<uint8_t>(h, f) = entryDeleteFromText(control<ITextSpinButton>(s, row.id).text());
        break;
    case Rule::priority:
        setNumber(h, f, control<ISlider>(s, row.id).armTickOffset());
        break;
    case Rule::windowPriority:
        setNumber(h, f, control<ISlider>(s, row.id).armTickOffset());
        h.currentPriority = int32_t(numberOf(h, f));
        break;
    case Rule::fileMasks:
    case Rule::excludeFiles:
    case Rule::incDirs:
    case Rule::exDirs:
        fieldOf<NotebookList>(h, f) =
            listFromText(control<IMultiLineEdit>(s, row.id).text(), listRule(row.rule));
        break;
    case Rule::drives:
        fieldOf<uint32_t>(h, f) = storedDrives(s);
        break;
    case Rule::attributes:
        fieldOf<int32_t>(h, f) = storedAttributes(s);
        break;
    case Rule::fileDate:
        fieldOf<uint8_t>(h, f) = storedFileDate(s);
        break;
    }
}
