#pragma once
#include <chrono>
#include <thread>

// Polls condition until it holds or timeout has passed; returns its last
// value. Every wait of a test for another thread or process goes through
// here, so none of them sleeps a fixed time or waits without a bound.
template <class Condition>
bool waitUntil(Condition&& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        // 1 ms: short beside every bound a test sets, long enough that the
        // poll does not take a core from the thread it waits for.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
