#include "resources/accelerator_table.h"
#include "resources/command_ids.h"

namespace {

using accel::VirtualKey;
using enum CommandId;
constexpr uint8_t none = 0;
constexpr uint8_t shift = accel::shift;
constexpr uint8_t ctrl = accel::ctrl;
constexpr uint8_t shiftCtrl = accel::shift | accel::ctrl;
constexpr VirtualKey chr = VirtualKey::none;

// The id the main window raises for a command.
constexpr uint16_t mainId(CommandId command) {
    return static_cast<uint16_t>(mainCommand(command));
}

// clang-format off
const AcceleratorRow mainWindow[] = {
    // The keys of the main window.
    {none,      VirtualKey::f1,     0,   mainId(readHelp)},
    {none,      VirtualKey::f2,     0,   mainId(settingsNotebook)},
    {none,      VirtualKey::f3,     0,   mainId(exitProgram)},
    {none,      VirtualKey::f5,     0,   mainId(startScanning)},
    {none,      VirtualKey::f7,     0,   mainId(openFolder)},
    {none,      VirtualKey::f8,     0,   mainId(showInfo)},
    {none,      VirtualKey::f9,     0,   mainId(runUserFunction)},
    {none,      VirtualKey::f10,    0,   mainId(viewFile)},
    {none,      VirtualKey::f11,    0,   mainId(writeCommandFile)},
    {shiftCtrl, chr,                'D', mainId(settingsDrives)},
    {shiftCtrl, chr,                'd', mainId(settingsDrives)},
    {shiftCtrl, chr,                'M', mainId(settingsFileMasks)},
    {shiftCtrl, chr,                'm', mainId(settingsFileMasks)},
    {shiftCtrl, chr,                'A', mainId(settingsAttributes)},
    {shiftCtrl, chr,                'a', mainId(settingsAttributes)},
    {shiftCtrl, chr,                'X', mainId(settingsExcludeFiles)},
    {shiftCtrl, chr,                'x', mainId(settingsExcludeFiles)},
    {shiftCtrl, chr,                'I', mainId(settingsIncludeDirectories)},
    {shiftCtrl, chr,                'i', mainId(settingsIncludeDirectories)},
    {shiftCtrl, chr,                'E', mainId(settingsExcludeDirectories)},
    {shiftCtrl, chr,                'e', mainId(settingsExcludeDirectories)},
    {shiftCtrl, chr,                'Z', mainId(settingsZip)},
    {shiftCtrl, chr,                'z', mainId(settingsZip)},
    {shiftCtrl, chr,                'C', mainId(settingsCompare)},
    {shiftCtrl, chr,                'c', mainId(settingsCompare)},
    {shiftCtrl, chr,                'R', mainId(settingsRange)},
    {shiftCtrl, chr,                'r', mainId(settingsRange)},
    {shiftCtrl, chr,                'G', mainId(settingsGroups)},
    {shiftCtrl, chr,                'g', mainId(settingsGroups)},
    {shiftCtrl, chr,                'S', mainId(settingsStop)},
    {shiftCtrl, chr,                's', mainId(settingsStop)},
    {shiftCtrl, chr,                'O', mainId(settingsOperation)},
    {shiftCtrl, chr,                'o', mainId(settingsOperation)},
    {ctrl,      VirtualKey::insert, 0,   mainId(copyLineOrGroup)},
    {ctrl,      chr,                '/', mainId(removeLineOrGroup)},
    {ctrl,      chr,                'R', mainId(removeAllTaggedEntries)},
    {ctrl,      chr,                'r', mainId(removeAllTaggedEntries)},
    {shiftCtrl, chr,                'N', mainId(removeAllNonTaggedEntries)},
    {shiftCtrl, chr,                'n', mainId(removeAllNonTaggedEntries)},
    {none,      VirtualKey::del,    0,   mainId(deleteFile)},
    {ctrl,      VirtualKey::del,    0,   mainId(deleteAllTaggedFiles)},
    {shiftCtrl, VirtualKey::del,    0,   mainId(deleteAllNonTaggedFiles)},
    {shift,     VirtualKey::del,    0,   mainId(viewDeletedLog)},
    {ctrl,      chr,                'T', mainId(findTag)},
    {ctrl,      chr,                't', mainId(findTag)},
    {ctrl,      chr,                'L', mainId(findNext)},
    {ctrl,      chr,                'l', mainId(findNext)},
    {ctrl,      chr,                'D', mainId(tagAllDeletedEntries)},
    {ctrl,      chr,                'd', mainId(tagAllDeletedEntries)},
    {ctrl,      chr,                'U', mainId(untagAll)},
    {ctrl,      chr,                'u', mainId(untagAll)},
    // The pop-up twins' ids under the same keys. An earlier row holds each of
    // these keys, so none of them ever raises its id; they document which
    // keys the pop-up menus show.
    {ctrl,      VirtualKey::insert, 0,   mainId(popupCopyLineOrGroup)},
    {ctrl,      chr,                '/', mainId(popupRemoveLineOrGroup)},
    {none,      VirtualKey::del,    0,   mainId(popupDeleteFile)},
    {ctrl,      VirtualKey::del,    0,   mainId(popupDeleteAllTaggedFiles)},
    {shiftCtrl, VirtualKey::del,    0,   mainId(popupDeleteAllNonTaggedFiles)},
    {shift,     VirtualKey::del,    0,   mainId(popupViewDeletedLog)},
    {ctrl,      chr,                'T', mainId(popupFindTag)},
    {ctrl,      chr,                't', mainId(popupFindTag)},
    {ctrl,      chr,                'L', mainId(popupFindNext)},
    {ctrl,      chr,                'l', mainId(popupFindNext)},
    {ctrl,      chr,                'D', mainId(popupTagAllDeletedEntries)},
    {ctrl,      chr,                'd', mainId(popupTagAllDeletedEntries)},
    {ctrl,      chr,                'U', mainId(popupUntagAll)},
    {ctrl,      chr,                'u', mainId(popupUntagAll)},
    {shiftCtrl, chr,                'D', mainId(settingsButtonDrives)},
    {shiftCtrl, chr,                'd', mainId(settingsButtonDrives)},
    {shiftCtrl, chr,                'M', mainId(settingsButtonFileMasks)},
    {shiftCtrl, chr,                'm', mainId(settingsButtonFileMasks)},
    {shiftCtrl, chr,                'A', mainId(settingsButtonAttributes)},
    {shiftCtrl, chr,                'a', mainId(settingsButtonAttributes)},
    {shiftCtrl, chr,                'X', mainId(settingsButtonExcludeFiles)},
    {shiftCtrl, chr,                'x', mainId(settingsButtonExcludeFiles)},
    {shiftCtrl, chr,                'I', mainId(settingsButtonIncludeDirectories)},
    {shiftCtrl, chr,                'i', mainId(settingsButtonIncludeDirectories)},
    {shiftCtrl, chr,                'E', mainId(settingsButtonExcludeDirectories)},
    {shiftCtrl, chr,                'e', mainId(settingsButtonExcludeDirectories)},
    {shiftCtrl, chr,                'Z', mainId(settingsButtonZip)},
    {shiftCtrl, chr,                'z', mainId(settingsButtonZip)},
    {shiftCtrl, chr,                'C', mainId(settingsButtonCompare)},
    {shiftCtrl, chr,                'c', mainId(settingsButtonCompare)},
    {shiftCtrl, chr,                'R', mainId(settingsButtonRange)},
    {shiftCtrl, chr,                'r', mainId(settingsButtonRange)},
    {shiftCtrl, chr,                'G', mainId(settingsButtonGroups)},
    {shiftCtrl, chr,                'g', mainId(settingsButtonGroups)},
    {shiftCtrl, chr,                'S', mainId(settingsButtonStop)},
    {shiftCtrl, chr,                's', mainId(settingsButtonStop)},
    {shiftCtrl, chr,                'O', mainId(settingsButtonOperation)},
    {shiftCtrl, chr,                'o', mainId(settingsButtonOperation)},
    {none,      VirtualKey::f7,     0,   mainId(openButtonOpenFolder)},
    {none,      VirtualKey::f8,     0,   mainId(openButtonShowInfo)},
    {none,      VirtualKey::f9,     0,   mainId(openButtonRunUserFunction)},
    {none,      VirtualKey::f10,    0,   mainId(openButtonViewFile)},
};

const AcceleratorRow infoWindow[] = {
    {none,      VirtualKey::f7,     0,   15309},
    {none,      VirtualKey::f10,    0,   15310},
    {ctrl,      VirtualKey::insert, 0,   15312},
    {none,      VirtualKey::del,    0,   15313},
    {none,      VirtualKey::esc,    0,   15315},
};
// clang-format on

} // namespace

std::span<const AcceleratorRow> acceleratorTable(unsigned long id) {
    switch (id) {
    case mainWindowId:
        return mainWindow;
    case 15288:
        return infoWindow;
    default:
        return {};
    }
}
