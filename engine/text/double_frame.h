#pragma once

// Code page 437's double-line frame, as single bytes: the headers of the
// command file and of the deletion log are drawn with it, and the programs
// that show them (View.Cmd converts from code page 437) expect these bytes.
namespace doubleframe {
inline constexpr char topLeft = '\xC9';
inline constexpr char topRight = '\xBB';
inline constexpr char bottomLeft = '\xC8';
inline constexpr char bottomRight = '\xBC';
inline constexpr char horizontal = '\xCD';
inline constexpr char vertical = '\xBA';
} // namespace doubleframe
