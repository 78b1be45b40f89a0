#pragma once
#include "engine/state/window_refs.h"
#include "platform/message_box.h"
#include "platform/window_ports.h"

#include <cstddef>

// What a list command works on: the main window (its progress bar, and the
// owner of its message boxes) and its result list. The window hands it to the
// worker it starts; tests hand in-memory stand-ins.
struct ListWork {
    FinderCore* finder = nullptr;
    ListBoxPort* list = nullptr;
    // The mark whose lines removeEntriesWorker removes ('D', ' ' or '*') and
    // whose files deleteFilesWorker deletes (' ' or '*'); its starter sets it
    // from the command (list_workers.h).
    char mark = 0;

    WindowHandle owner() const { return finder != nullptr ? finder->windowHandle() : nullptr; }
    void setProgress(long current, long total) const {
        if (finder != nullptr)
            finder->setProgress(current, total);
    }
};

// A list worker's stack. The thread layer gives every thread at least its own
// minimum; this names what the list workers ask for.
inline constexpr std::size_t listWorkerStackBytes = 32 * 1024;
