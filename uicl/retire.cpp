#include "uicl/retire.h"
#include "uicl/window.h"

#include <QWidget>

#include <mutex>
#include <vector>

void retireWindow(IWindow* window) {
    if (window == nullptr) {
        return;
    }
    // Never freed: the point is that the object outlives every caller.
    static std::mutex* mutex = new std::mutex;
    static std::vector<IWindow*>* retired = new std::vector<IWindow*>;
    // Its parent must not delete it either.
    window->detachFromParent();
    window->removeAllObservers();
    window->disableNotification();
    delete window->widget();
    std::lock_guard lock(*mutex);
    retired->push_back(window);
}
