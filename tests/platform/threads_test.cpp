/*
 * Tests the thread helpers: startThread with its ID slots and stack size, setThreadPriority's
 * mapping of priority classes onto scheduling policy and nice value, CritSecGuard's mutual
 * exclusion, and what an exception escaping a thread's entry does. Each started thread gets its
 * work as a lambda that captures the test's locals by reference. Each test, except the death test,
 * waits on a Latch that the thread opens at the end of its work, so the captured locals outlive
 * their use. The wait has a time bound, so a hung thread fails the test instead of stalling the
 * run.
 */
#include "platform/threads.h"

#include "ordinary_user.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A flag that a test thread can wait on, with a time bound.
class Latch {
public:
    // The flag is set under the mutex, so a waiter that is checking its predicate cannot miss it;
    // notify_all wakes every waiter, not just one.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    // Returns true once open() has run, false if the limit passes first; the predicate form also
    // covers spurious wakeups and an open() that came before the wait.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

} // namespace

// The returned id must already sit in every given slot when startThread returns, and slotA must
// already hold it when the entry reads it, so the slots are filled before the thread's entry runs.
TEST(Threads, SlotsHoldTheIdBeforeTheEntryRunsAndBeforeTheStarterGoesOn) {
    std::atomic<uint32_t> slotA{0}, slotB{0};
    std::atomic<uint32_t> seenInEntry{0};
    std::atomic<uint32_t> idInEntry{0};
    Latch done;
    const ThreadId id = startThread(
        [&] {
            seenInEntry = slotA.load();
            idInEntry = currentThreadId();
            done.open();
        },
        32 * 1024, {&slotA, &slotB});
    ASSERT_NE(id, 0u);
    EXPECT_EQ(slotA.load(), id);
    EXPECT_EQ(slotB.load(), id);
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(seenInEntry.load(), id);
    EXPECT_EQ(idInEntry.load(), id);
    // The new thread's id differs from the test thread's, and the test thread has a nonzero id as
    // well.
    EXPECT_NE(id, currentThreadId());
    EXPECT_NE(currentThreadId(), 0u);
}

// Requests of 1 byte, 32 KiB and one byte over 1 MiB. The thread reads its real stack size through
// pthread_getattr_np; if that fails, size stays 0 and both checks fail.
TEST(Threads, StackIsAtLeastTheRequest) {
    for (const std::size_t request :
         {std::size_t(1), std::size_t(32 * 1024), std::size_t(1024 * 1024 + 1)}) {
        std::atomic<std::size_t> stack{0};
        Latch done;
        ASSERT_NE(startThread(
                      [&] {
                          pthread_attr_t a;
                          std::size_t size = 0;
                          if (pthread_getattr_np(pthread_self(), &a) == 0) {
                              pthread_attr_getstacksize(&a, &size);
                              pthread_attr_destroy(&a);
                          }
                          stack = size;
                          done.open();
                      },
                      request),
                  0u);
        ASSERT_TRUE(done.wait());
        // The size must be at least the request and at least PTHREAD_STACK_MIN, so a 1-byte
        // request must be raised to the minimum and 1 MiB + 1 must not be rounded down.
        EXPECT_GE(stack.load(), request);
        EXPECT_GE(stack.load(), std::size_t(PTHREAD_STACK_MIN));
    }
}

// The thread blocks on changed until every check is done, so its tid stays valid; on Linux a
// thread id given as PRIO_PROCESS addresses that one thread.
TEST(Threads, PrioritiesReachTheThread) {
    Latch changed, finished;
    const pid_t tid = pid_t(startThread(
        [&] {
            changed.wait();
            finished.open();
        },
        64 * 1024));
    ASSERT_NE(tid, 0);

    // What the system grants depends on our privileges (CAP_SYS_NICE); what
    // it grants must reach the thread, and every step must be undone by the next.
    setThreadPriority(ThreadId(tid), PriorityClass::timeCritical);
    EXPECT_EQ(sched_getscheduler(tid), SCHED_OTHER);
    const int critical = getpriority(PRIO_PROCESS, id_t(tid));
    // timeCritical keeps SCHED_OTHER and asks for nice -10; unprivileged, the nice stays 0, and
    // that decides the later expectations: -5 or 0 for foregroundServer, SCHED_IDLE or SCHED_OTHER
    // for idleTime.
    EXPECT_TRUE(critical == -10 || critical == 0) << critical;
    const bool privileged = critical == -10;
    if (geteuid() == 0 && !privileged) {
        std::cerr << "note: running without CAP_SYS_NICE, raised priorities are refused\n";
    }
    setThreadPriority(ThreadId(tid), PriorityClass::foregroundServer);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(tid)), privileged ? -5 : 0);
    setThreadPriority(ThreadId(tid), PriorityClass::idleTime);
    EXPECT_EQ(sched_getscheduler(tid), privileged ? SCHED_IDLE : SCHED_OTHER);
    // regular must undo both the policy and the nice value left by the steps before.
    setThreadPriority(ThreadId(tid), PriorityClass::regular);
    EXPECT_EQ(sched_getscheduler(tid), SCHED_OTHER);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(tid)), 0);
    // Our own priority is not touched by another thread's.
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    changed.open();
    ASSERT_TRUE(finished.wait());
    // Id 0 names no thread; the call must return without touching any thread.
    setThreadPriority(0, PriorityClass::idleTime); // no thread: nothing happens
}

TEST(Threads, IdleTimeIsNotAOneWayDoorForAnOrdinaryUser) {
    // An ordinary user could never leave SCHED_IDLE again; the thread then
    // keeps its priority, so that a later "regular" still holds. (Under a
    // nice run the thread starts above 0 and an ordinary user cannot go back
    // to 0: "regular" then leaves the priority it started with.)
    EXPECT_TRUE(runAsOrdinaryUser([] {
        // Under nice -n 5, started is 5 and regular must give back max(5, 0) = 5; in an unniced
        // run it must give 0.
        const int started = getpriority(PRIO_PROCESS, 0);
        Latch done;
        const ThreadId id = startThread([&] { done.wait(); }, 64 * 1024);
        setThreadPriority(id, PriorityClass::idleTime);
        const bool stayedOrdinary = sched_getscheduler(pid_t(id)) == SCHED_OTHER;
        setThreadPriority(id, PriorityClass::regular);
        const bool regular = sched_getscheduler(pid_t(id)) == SCHED_OTHER &&
                             getpriority(PRIO_PROCESS, id_t(id)) == std::max(started, 0);
        done.open();
        return stayedOrdinary && regular;
    }));
}

// Four threads each add 20000 to a plain long under the guard; any lost update leaves the total
// below 80000.
TEST(Threads, CriticalSectionExcludesOtherThreads) {
    long counter = 0; // deliberately not atomic
    constexpr int threads = 4, rounds = 20000;
    std::atomic<int> finished{0};
    Latch allDone;
    for (int t = 0; t < threads; ++t) {
        ASSERT_NE(startThread(
                      [&] {
                          for (int i = 0; i < rounds; ++i) {
                              CritSecGuard guard;
                              counter = counter + 1;
                          }
                          // Only the thread whose increment brings finished to 4 opens the latch.
                          if (++finished == threads) {
                              allDone.open();
                          }
                      },
                      64 * 1024),
                  0u);
    }
    ASSERT_TRUE(allDone.wait());
    // Taking the guard orders this read after the last write of every thread.
    CritSecGuard guard;
    EXPECT_EQ(counter, long(threads) * rounds);
}

TEST(ThreadsDeathTest, AnEscapingExceptionEndsTheProgramWithAMessage) {
    // The threadsafe style runs the test anew in the child process, so the thread starts in a
    // process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            (void)startThread([] { throw std::runtime_error("disk on fire"); }, 64 * 1024);
            for (int i = 0; i < 1000; ++i) {
                // Keeps the child alive for up to about 10 s while the escaping exception ends it;
                // the output must hold the exception's message.
                sleepMs(10); // the process ends from the other thread
            }
        },
        "disk on fire");
}
