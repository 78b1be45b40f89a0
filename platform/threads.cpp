#include "platform/threads.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include <limits.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

// Stacks of 32 KB are too small for the C library and the
// window layer's cross-thread calls made on a worker; no thread gets less.
constexpr std::size_t minimumStack = 256 * 1024;

struct StartBlock {
    std::function<void()> entry;
    std::vector<std::atomic<uint32_t>*> slots;
    std::mutex mutex;
    std::condition_variable started;
    ThreadId id = 0;
};

void* threadMain(void* arg) {
    // The starter may return as soon as it sees the id; we hold our own share.
    std::shared_ptr<StartBlock> block(*static_cast<std::shared_ptr<StartBlock>*>(arg));
    delete static_cast<std::shared_ptr<StartBlock>*>(arg);

    std::function<void()> entry = std::move(block->entry);
    const ThreadId id = currentThreadId();
    for (auto* slot : block->slots) {
        slot->store(id);
    }
    {
        std::lock_guard lock(block->mutex);
        block->id = id;
    }
    block->started.notify_all();
    block.reset();

    // An exception leaving a worker would end the process without a word.
    try {
        entry();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "twinsift: a worker thread failed: %s\n", e.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "twinsift: a worker thread failed with an unknown exception\n");
        std::abort();
    }
    return nullptr;
}

std::mutex& critSec() {
    static std::mutex m;
    return m;
}

} // namespace

// Linux lets a thread leave SCHED_IDLE (or lower its nice value) again only
// with CAP_SYS_NICE or a nice limit that reaches nice 0. Without either, idle
// time would be a one-way door: a scan made idle while the window is minimized
// would stay idle after it is restored. Then we do not lower it at all.
bool canRaisePriorityAgain() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 && limit.rlim_cur >= 20) {
        return true; // RLIM_INFINITY included
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    return (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

ThreadId currentThreadId() {
    return ThreadId(gettid());
}

ThreadId startThread(std::function<void()> entry, std::size_t stackBytes,
                     std::initializer_list<std::atomic<uint32_t>*> slots) {
    auto block = std::make_shared<StartBlock>();
    block->entry = std::move(entry);
    block->slots.assign(slots.begin(), slots.end());

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return 0;
    }
    std::size_t stack = stackBytes;
    if (stack < minimumStack) {
        stack = minimumStack;
    }
    if (stack < std::size_t(PTHREAD_STACK_MIN)) {
        stack = std::size_t(PTHREAD_STACK_MIN);
    }
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    stack = (stack + page - 1) / page * page;
    pthread_t thread;
    auto* arg = new std::shared_ptr<StartBlock>(block);
    const bool ok = pthread_attr_setstacksize(&attributes, stack) == 0 &&
                    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                    pthread_create(&thread, &attributes, threadMain, arg) == 0;
    pthread_attr_destroy(&attributes);
    if (!ok) {
        delete arg;
        return 0;
    }
    std::unique_lock lock(block->mutex);
    block->started.wait(lock, [&] { return block->id != 0; });
    return block->id;
}

void setThreadPriority(ThreadId thread, PriorityClass priority) {
    if (thread == 0) {
        return;
    }
    const pid_t tid = pid_t(thread);
    sched_param none{};
    none.sched_priority = 0;
    // Every failure is silent: an ordinary user may not raise a priority.
    switch (priority) {
    case PriorityClass::idleTime:
        if (canRaisePriorityAgain()) {
            sched_setscheduler(tid, SCHED_IDLE, &none);
        }
        break;
    case PriorityClass::regular:
        sched_setscheduler(tid, SCHED_OTHER, &none);
        setpriority(PRIO_PROCESS, id_t(tid), 0);
        break;
    case PriorityClass::foregroundServer:
        sched_setscheduler(tid, SCHED_OTHER, &none);
        setpriority(PRIO_PROCESS, id_t(tid), -5);
        break;
    case PriorityClass::timeCritical:
        sched_setscheduler(tid, SCHED_OTHER, &none);
        setpriority(PRIO_PROCESS, id_t(tid), -10);
        break;
    }
}

void enterCritSec() {
    critSec().lock();
}

void exitCritSec() {
    critSec().unlock();
}

void sleepMs(unsigned milliseconds) {
    timespec left{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
