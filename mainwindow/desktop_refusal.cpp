#include "mainwindow/desktop_refusal.h"

#include "engine/messages/message_boxes.h"
#include "engine/state/window_refs.h"
#include "uicl/ui_thread.h"

ProgramEnded boxWhenTheDesktopRefuses(FinderCore* window, std::string title,
                                      std::function<std::string(int exitStatus)> why) {
    return [window, title = std::move(title), why = std::move(why)](int exitStatus) {
        // Made here, off the window's thread: it may read the script.
        std::string text = why(exitStatus);
        if (text.empty())
            return;
        uithread::post([window, title, text = std::move(text)] {
            if (::finder != window)
                return;
            showOkBox(window->windowHandle(), text, title, boxicon::information);
        });
    };
}
