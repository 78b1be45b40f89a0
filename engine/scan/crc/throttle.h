#pragma once
#include <chrono>

// Says at most once an interval that a transient line is due: written at
// most this often, the status and statistics lines of a pass cost nothing
// against the files it reads.
class Throttle {
public:
    explicit Throttle(std::chrono::steady_clock::duration interval = std::chrono::milliseconds(25))
        : interval_(interval) {}
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval_)
            return false;
        last_ = now;
        return true;
    }

private:
    std::chrono::steady_clock::duration interval_;
    std::chrono::steady_clock::time_point last_{};
};
