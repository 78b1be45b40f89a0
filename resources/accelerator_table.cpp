#include "resources/accelerator_table.h"

namespace {

using accel::VirtualKey;
constexpr uint8_t none = 0;
constexpr uint8_t shift = accel::shift;
constexpr uint8_t ctrl = accel::ctrl;
constexpr uint8_t shiftCtrl = accel::shift | accel::ctrl;
constexpr VirtualKey chr = VirtualKey::none;

// clang-format off
const AcceleratorRow mainWindow[] = {
    // The keys of the main window.
    {none,      VirtualKey::f1,     0,   15060},
    {none,      VirtualKey::f2,     0,   15332},
    {none,      VirtualKey::f3,     0,   15050},
    {none,      VirtualKey::f5,     0,   15040},
    {none,      VirtualKey::f7,     0,   15042},
    {none,      VirtualKey::f8,     0,   15043},
    {none,      VirtualKey::f9,     0,   15044},
    {none,      VirtualKey::f10,    0,   15045},
    {none,      VirtualKey::f11,    0,   15046},
    {shiftCtrl, chr,                'D', 15333},
    {shiftCtrl, chr,                'd', 15333},
    {shiftCtrl, chr,                'M', 15334},
    {shiftCtrl, chr,                'm', 15334},
    {shiftCtrl, chr,                'A', 15335},
    {shiftCtrl, chr,                'a', 15335},
    {shiftCtrl, chr,                'X', 15336},
    {shiftCtrl, chr,                'x', 15336},
    {shiftCtrl, chr,                'I', 15337},
    {shiftCtrl, chr,                'i', 15337},
    {shiftCtrl, chr,                'E', 15338},
    {shiftCtrl, chr,                'e', 15338},
    {shiftCtrl, chr,                'Z', 15339},
    {shiftCtrl, chr,                'z', 15339},
    {shiftCtrl, chr,                'C', 15340},
    {shiftCtrl, chr,                'c', 15340},
    {shiftCtrl, chr,                'R', 15341},
    {shiftCtrl, chr,                'r', 15341},
    {shiftCtrl, chr,                'G', 15342},
    {shiftCtrl, chr,                'g', 15342},
    {shiftCtrl, chr,                'S', 15343},
    {shiftCtrl, chr,                's', 15343},
    {shiftCtrl, chr,                'O', 15344},
    {shiftCtrl, chr,                'o', 15344},
    {ctrl,      VirtualKey::insert, 0,   15346},
    {ctrl,      chr,                '/', 15348},
    {ctrl,      chr,                'R', 15349},
    {ctrl,      chr,                'r', 15349},
    {shiftCtrl, chr,                'N', 15350},
    {shiftCtrl, chr,                'n', 15350},
    {none,      VirtualKey::del,    0,   15353},
    {ctrl,      VirtualKey::del,    0,   15354},
    {shiftCtrl, VirtualKey::del,    0,   15355},
    {shift,     VirtualKey::del,    0,   15357},
    {ctrl,      chr,                'T', 15053},
    {ctrl,      chr,                't', 15053},
    {ctrl,      chr,                'L', 15054},
    {ctrl,      chr,                'l', 15054},
    {ctrl,      chr,                'D', 15055},
    {ctrl,      chr,                'd', 15055},
    {ctrl,      chr,                'U', 15056},
    {ctrl,      chr,                'u', 15056},
    // The pop-up twins' ids under the same keys. An earlier row holds each of
    // these keys, so none of them ever raises its id; they document which
    // keys the pop-up menus show.
    {ctrl,      VirtualKey::insert, 0,   15105},
    {ctrl,      chr,                '/', 15107},
    {none,      VirtualKey::del,    0,   15326},
    {ctrl,      VirtualKey::del,    0,   15327},
    {shiftCtrl, VirtualKey::del,    0,   15328},
    {shift,     VirtualKey::del,    0,   15330},
    {ctrl,      chr,                'T', 15360},
    {ctrl,      chr,                't', 15360},
    {ctrl,      chr,                'L', 15361},
    {ctrl,      chr,                'l', 15361},
    {ctrl,      chr,                'D', 15362},
    {ctrl,      chr,                'd', 15362},
    {ctrl,      chr,                'U', 15363},
    {ctrl,      chr,                'u', 15363},
    {shiftCtrl, chr,                'D', 15367},
    {shiftCtrl, chr,                'd', 15367},
    {shiftCtrl, chr,                'M', 15368},
    {shiftCtrl, chr,                'm', 15368},
    {shiftCtrl, chr,                'A', 15369},
    {shiftCtrl, chr,                'a', 15369},
    {shiftCtrl, chr,                'X', 15370},
    {shiftCtrl, chr,                'x', 15370},
    {shiftCtrl, chr,                'I', 15371},
    {shiftCtrl, chr,                'i', 15371},
    {shiftCtrl, chr,                'E', 15372},
    {shiftCtrl, chr,                'e', 15372},
    {shiftCtrl, chr,                'Z', 15373},
    {shiftCtrl, chr,                'z', 15373},
    {shiftCtrl, chr,                'C', 15374},
    {shiftCtrl, chr,                'c', 15374},
    {shiftCtrl, chr,                'R', 15375},
    {shiftCtrl, chr,                'r', 15375},
    {shiftCtrl, chr,                'G', 15376},
    {shiftCtrl, chr,                'g', 15376},
    {shiftCtrl, chr,                'S', 15377},
    {shiftCtrl, chr,                's', 15377},
    {shiftCtrl, chr,                'O', 15378},
    {shiftCtrl, chr,                'o', 15378},
    {none,      VirtualKey::f7,     0,   15128},
    {none,      VirtualKey::f8,     0,   15129},
    {none,      VirtualKey::f9,     0,   15130},
    {none,      VirtualKey::f10,    0,   15131},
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
    case 15000:
        return mainWindow;
    case 15288:
        return infoWindow;
    default:
        return {};
    }
}
