#pragma once
#include <functional>

// Calls from other threads into the user-interface thread.
//
// Qt's BlockingQueuedConnection deadlocks when the worker calls after the
// event loop has ended and hangs when called from the user-interface thread
// itself, so the library uses a bridge of its own: the call is posted, and the
// caller waits on the bridge's condition variable. On the user-interface
// thread the call runs at once. Once the application is about to quit, every
// waiting caller is woken and its call returns without running.
namespace uithread {

// The thread that created the application object.
bool isUiThread();

// Runs fn on the user-interface thread and waits for it. Returns false when it
// did not run because the user interface has shut down. Calls that wait in a
// nested event loop (a message box) do not hold up the calls behind them.
bool call(const std::function<void()>& fn);

// Runs fn on the user-interface thread later, from its event loop, without
// waiting. Dropped after shut-down.
void post(std::function<void()> fn);

// Runs fn on the user-interface thread once the milliseconds have passed,
// from its event loop; called there. Dropped after shut-down.
void postAfter(int milliseconds, std::function<void()> fn);

// Wakes every waiting caller and refuses all further calls; runs on the
// user-interface thread (the application does it when it is about to quit).
void shutDown();

// Called by the application object when it is created: binds the bridge to
// the calling thread and opens it again.
void start();

} // namespace uithread
