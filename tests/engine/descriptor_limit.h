#pragma once
#include <filesystem>

#include <sys/resource.h>

// Lowers the process's descriptor limit to `room` above the descriptors
// already open, for as long as it lives.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t room) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlim_t open = 0;
        for (const auto& ignored : std::filesystem::directory_iterator("/proc/self/fd")) {
            (void)ignored;
            ++open;
        }
        limit_ = open + room;
        rlimit lower = saved_;
        lower.rlim_cur = limit_;
        ::setrlimit(RLIMIT_NOFILE, &lower);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    rlim_t limit() const { return limit_; }

private:
    rlimit saved_{};
    rlim_t limit_ = 0;
};
