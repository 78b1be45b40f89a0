#pragma once

// The event data of "IWindow::systemCommand": which system command of the
// frame took effect.
enum class SystemCommand : unsigned long {
    minimize = 1,
    maximize,
    restore,
    move,
    size,
    close,
};
