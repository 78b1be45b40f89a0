#pragma once
#include <span>

// Gives the calling thread a table of open descriptors of its own, holding
// only the standard three and `kept` (in ascending order, under their
// numbers). Threads that open and close many files at once then no longer
// wait on each other for the process's one table, and the thread holds
// nothing else open: no pipe end of another thread's child, whose reader
// would otherwise wait for the end. The table goes when the thread ends.
// False, with the thread still sharing the process's table, where the system
// cannot do it.
[[nodiscard]] bool useOwnDescriptorTable(std::span<const int> kept);
