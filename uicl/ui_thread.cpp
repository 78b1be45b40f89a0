#include "uicl/ui_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

struct Task {
    std::function<void()> fn;
    bool done = false;
    bool dropped = false;
};

const QEvent::Type runEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class BridgeObject : public QObject {
public:
    bool event(QEvent* e) override;
};

// The bridge outlives the application object: a worker may still call after
// it is gone, and must find a closed bridge rather than a destroyed one. It
// is never freed for that reason.
struct Bridge {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::shared_ptr<Task>> queue;
    bool posted = false;
    bool closed = true;
    Qt::HANDLE uiThread = nullptr;
    QPointer<BridgeObject> object;
};

Bridge& bridge() {
    static Bridge* b = new Bridge;
    return *b;
}

// Caller holds the mutex.
void postRunEvent(Bridge& b) {
    if (!b.posted && b.object) {
        b.posted = true;
        QCoreApplication::postEvent(b.object, new QEvent(runEvent));
    }
}

bool BridgeObject::event(QEvent* e) {
    if (e->type() != runEvent) {
        return QObject::event(e);
    }
    Bridge& b = bridge();
    std::shared_ptr<Task> task;
    {
        std::lock_guard lock(b.mutex);
        b.posted = false;
        if (b.queue.empty()) {
            return true;
        }
        task = b.queue.front();
        b.queue.pop_front();
        // One task per turn, and the next turn is asked for before this task
        // runs: a task that opens a message box runs a nested event loop, in
        // which the tasks behind it must still get their turn.
        if (!b.queue.empty()) {
            postRunEvent(b);
        }
    }
    task->fn();
    {
        std::lock_guard lock(b.mutex);
        task->done = true;
    }
    b.finished.notify_all();
    return true;
}

} // namespace

namespace uithread {

bool isUiThread() {
    Bridge& b = bridge();
    return b.uiThread != nullptr && QThread::currentThreadId() == b.uiThread;
}

void start() {
    Bridge& b = bridge();
    std::lock_guard lock(b.mutex);
    b.uiThread = QThread::currentThreadId();
    if (!b.object) {
        b.object = new BridgeObject;
    }
    b.closed = false;
    b.posted = false;
}

bool call(const std::function<void()>& fn) {
    if (isUiThread()) {
        fn();
        return true;
    }
    Bridge& b = bridge();
    auto task = std::make_shared<Task>();
    task->fn = fn;
    std::unique_lock lock(b.mutex);
    if (b.closed || !b.object) {
        return false;
    }
    b.queue.push_back(task);
    postRunEvent(b);
    b.finished.wait(lock, [&] { return task->done || task->dropped; });
    return task->done;
}

void post(std::function<void()> fn) {
    Bridge& b = bridge();
    auto task = std::make_shared<Task>();
    task->fn = std::move(fn);
    std::lock_guard lock(b.mutex);
    if (b.closed || !b.object) {
        return;
    }
    b.queue.push_back(task);
    postRunEvent(b);
}

void postAfter(int milliseconds, std::function<void()> fn) {
    Bridge& b = bridge();
    {
        std::lock_guard lock(b.mutex);
        if (b.closed || !b.object) {
            return;
        }
    }
    // The bridge object is the timer's context: gone with the application,
    // the call goes with it; once shut down, it is dropped.
    QTimer::singleShot(std::max(0, milliseconds), b.object.data(), [fn = std::move(fn)] {
        Bridge& b = bridge();
        {
            std::lock_guard lock(b.mutex);
            if (b.closed) {
                return;
            }
        }
        fn();
    });
}

void shutDown() {
    Bridge& b = bridge();
    {
        std::lock_guard lock(b.mutex);
        b.closed = true;
        for (auto& task : b.queue) {
            task->dropped = true;
        }
        b.queue.clear();
    }
    b.finished.notify_all();
}

} // namespace uithread
