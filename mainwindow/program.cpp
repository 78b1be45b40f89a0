#include "mainwindow/program.h"

#include "mainwindow/finder.h"

#include "engine/messages/drive_map_notes.h"
#include "engine/messages/message_boxes.h"
#include "engine/profile/settings_holder.h"
#include "engine/scan/members/folder_handles.h"
#include "engine/state/window_refs.h"
#include "engine/state/worker_table.h"
#include "platform/drive_map.h"
#include "platform/message_box.h"
#include "platform/program_dir.h"
#include "platform/threads.h"
#include "uicl/application.h"
#include "uicl/exception.h"
#include "uicl/message_box_presenter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Long enough for a stopped scan to write its closing lines (the walk ends at
// its next entry, the CRC pass and the listing return at once on the close);
// a worker stuck in the file system must not keep a closed program alive.
constexpr int workerEndMs = 5000;

bool askRetry(const IException& failure) {
    MessageBoxRequest request;
    request.owner = nullptr; // the desktop: there is no window to own it
    request.text = failure.text();
    request.title = Finder::defaultTitle();
    if (failure.isRecoverable()) {
        request.buttons = {{"~Retry", boxbutton::retry}, {"~Cancel", boxbutton::cancel}};
        request.defaultButton = boxbutton::retry;
    } else {
        request.buttons = {{"OK", boxbutton::ok}};
        request.defaultButton = boxbutton::ok;
    }
    request.icon = boxicon::error;
    return showMessageBox(request) == boxbutton::retry;
}

} // namespace

Finder* makeMainWindow() {
    const std::string title = Finder::defaultTitle();
    auto window = std::make_unique<Finder>(Finder::windowId, IWindow::desktopWindow(), nullptr,
                                           Finder::defaultFramingSpec(), Finder::defaultStyle(),
                                           title.c_str());
    window->initializePart();
    return window.release();
}

Finder* buildMainWindow(const std::function<Finder*()>& make) {
    for (;;) {
        try {
            return make();
        } catch (const IException& failure) {
            if (!askRetry(failure)) {
                return nullptr;
            }
        }
    }
}

void reportDriveMap(const Finder& window) {
    logDriveMapNotes(driveMap());
    if (const std::optional<DriveMapBox> box = driveMapBox(driveMap())) {
        showOkBox(window.handle(), box->text, box->title, box->icon);
    }
}

bool workersEnded() {
    // scanRunning spans the scan thread, and the scan ends its progress
    // thread before it clears it; listRunning spans a list worker's thread,
    // whose last steps still write to the list after its slot is cleared.
    return workerTable.scanRunning == 0 && workerTable.progressThread == 0 &&
           workerTable.listThread == 0 && workerTable.listRunning == 0 &&
           workerTable.writerThread == 0;
}

bool finishProgram(Finder* window, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!workersEnded()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        sleepMs(10);
    }
    ::finder = nullptr;
    ::listBox = nullptr;
    ::statusText = nullptr;
    ::statisticsText = nullptr;
    delete window;
    delete settingsHolder;
    settingsHolder = nullptr;
    return true;
}

int runProgram(int argc, char** argv) {
    if (!IApplication::hasScreen(argc, argv)) {
        // Without a screen the class library would abort the program with a
        // core file and a hint about reinstalling it; say what is missing.
        std::fputs("Twinsift needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is "
                   "set.\nStart it from a desktop, or under a virtual screen:\n"
                   "    xvfb-run -a scripts/run.sh\n",
                   stderr);
        return 1;
    }
    FolderHandles::reserveDescriptorTable(); // before the class library starts its threads
    IApplication app(argc, argv);
    app.setUserResourceLibrary();
    installMessageBoxPresenter();
    driveMap().load(programDirectoryPath());
    settingsHolder = new SettingsHolder;
    app.setArgs(argc, argv);

    Finder* window = buildMainWindow();
    if (window == nullptr) {
        delete settingsHolder;
        settingsHolder = nullptr;
        return 0;
    }
    // The window is deleted here, not when its frame goes: a scan stopped by
    // the close still writes its last lines through it.
    window->show();
    reportDriveMap(*window);
    app.run();

    if (!finishProgram(window, workerEndMs)) {
        // The profile is written and nothing is on the screen; leave without
        // freeing what the worker still holds.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
