#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

using ThreadId = uint32_t; // never 0

ThreadId currentThreadId();

// Starts a detached thread with at least the given stack. The new thread
// writes its id into every slot before it runs the entry, and the call returns
// only after that, so a slot holds the id before the thread first tests it.
// Returns 0 when the thread cannot be started (the slots are left alone).
[[nodiscard]] ThreadId startThread(std::function<void()> entry, std::size_t stackBytes,
                                   std::initializer_list<std::atomic<uint32_t>*> slots = {});

enum class PriorityClass { idleTime, regular, foregroundServer, timeCritical };
// A change that the system refuses is silent.
void setThreadPriority(ThreadId thread, PriorityClass priority);
// Whether this process may leave idle time again once in it; without that,
// idle time is never entered (see setThreadPriority).
bool canRaisePriorityAgain();

// The one critical section of the program.
void enterCritSec();
void exitCritSec();
class CritSecGuard {
public:
    CritSecGuard() { enterCritSec(); }
    ~CritSecGuard() { exitCritSec(); }
    CritSecGuard(const CritSecGuard&) = delete;
    CritSecGuard& operator=(const CritSecGuard&) = delete;
};

void sleepMs(unsigned milliseconds);
