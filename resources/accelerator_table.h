#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// The accelerator tables: rows of a key and the command id it raises. A key is
// either a virtual key or a character; a letter is listed once for its
// upper-case and once for its lower-case character. When two rows give the
// same key, the first one wins.
namespace accel {
inline constexpr uint8_t shift = 0x01;
inline constexpr uint8_t ctrl = 0x02;
inline constexpr uint8_t alt = 0x04;

enum class VirtualKey : uint16_t {
    none,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    insert,
    del,
    esc,
};
} // namespace accel

struct AcceleratorRow {
    uint8_t modifiers;            // accel::shift, ctrl, alt
    accel::VirtualKey virtualKey; // none for a character row
    char character;               // 0 for a virtual-key row
    uint16_t command;
};

// The rows of table id (mainWindowId, 15288 information window); empty
// for an unknown id.
std::span<const AcceleratorRow> acceleratorTable(unsigned long id);
