/*
 * Checks how many cores the program may use: the parsers of a cgroup v2 cpu.max line and of a v1
 * quota and period pair, and usableCores against the thread's affinity mask. The parsers round a
 * quota up to whole cores and give 0 for no limit or for input they cannot use.
 */
#include "platform/usable_cores.h"

#include <gtest/gtest.h>

#include <thread>

#include <sched.h>

namespace {

// 150000 over 100000 is 1.5 cores, rounded up to 2; 250000 over 100000 gives 3. "max" and "-1"
// mean no limit, and they give 0, as do a zero quota, a zero period and empty or unparsable text.
TEST(UsableCores, CgroupLimitsRoundedUp) {
    struct Case {
        const char* quota;
        const char* period;
        unsigned cores;
    };
    // clang-format off
    const Case cpuMax[] = {
        {"max 100000",     nullptr, 0},
        {"200000 100000",  nullptr, 2},
        {"150000 100000",  nullptr, 2},
        {"50000 100000",   nullptr, 1},
        {"100000 100000",  nullptr, 1},
        {"",               nullptr, 0},
        {"garbage",        nullptr, 0},
        {"0 100000",       nullptr, 0},
    };
    const Case cfs[] = {
        {"-1",     "100000", 0},
        {"400000", "100000", 4},
        {"250000", "100000", 3},
        {"",       "",       0},
        {"100000", "0",      0},
    };
    // clang-format on
    for (const Case& c : cpuMax)
        EXPECT_EQ(coresOfCpuMax(c.quota), c.cores) << c.quota;
    for (const Case& c : cfs)
        EXPECT_EQ(coresOfCfsQuota(c.quota, c.period), c.cores) << c.quota << " / " << c.period;
}

TEST(UsableCores, FollowTheAffinityMask) {
    // On a thread of its own, so that the test's other threads keep theirs.
    unsigned all = 0, one = 0;
    std::thread([&] {
        all = usableCores();
        cpu_set_t mask;
        CPU_ZERO(&mask);
        ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
        int first = 0;
        // The mask from sched_getaffinity has at least one CPU set, so this scan stops at the
        // first allowed one.
        while (!CPU_ISSET(first, &mask))
            ++first;
        cpu_set_t single;
        CPU_ZERO(&single);
        CPU_SET(first, &single);
        ASSERT_EQ(sched_setaffinity(0, sizeof single, &single), 0);
        one = usableCores();
    }).join();
    // The unpinned count lies between 1 and the hardware thread count; pinned to one CPU, it must
    // be exactly 1.
    EXPECT_GE(all, 1u);
    EXPECT_LE(all, std::thread::hardware_concurrency());
    EXPECT_EQ(one, 1u);
}

} // namespace
