#pragma once
// Acting on the settings notebook while the main window shows it modally:
// the action is posted to the user-interface thread and runs from inside the
// notebook's modal loop, looking again at each turn of the loop a bounded
// number of times until the notebook is on the screen.
#include "mainwindow/finder.h"
#include "settings/settings.h"
#include "uicl/ui_thread.h"
#include "uicl/variable_part.h"

#include <functional>

// Runs fn on the notebook that the window's settings variable holds, then
// closes the notebook unless fn did.
inline void onShownNotebook(Finder& window, std::function<void(Settings&)> fn,
                            int turnsLeft = 5000) {
    uithread::post([&window, fn = std::move(fn), turnsLeft]() mutable {
        auto* notebook = dynamic_cast<Settings*>(window.settingsVariable->window());
        if (notebook == nullptr || !notebook->isVisible() || notebook->isClosed()) {
            if (turnsLeft > 0) {
                onShownNotebook(window, std::move(fn), turnsLeft - 1);
            }
            return;
        }
        fn(*notebook);
        if (!notebook->isClosed()) {
            notebook->close();
        }
    });
}
