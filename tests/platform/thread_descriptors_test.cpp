#include "platform/thread_descriptors.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

struct Pipe {
    std::array<int, 2> ends{-1, -1};
    Pipe() { EXPECT_EQ(pipe2(ends.data(), O_CLOEXEC), 0); }
    ~Pipe() {
        for (int fd : ends)
            if (fd >= 0)
                close(fd);
    }
    void closeEnd(int which) {
        close(ends[which]);
        ends[which] = -1;
    }
};

} // namespace

// What the thread was given stays open in its table; everything else of the
// process is gone from it, while the process's own table is untouched, and
// what the thread opens is its own.
TEST(ThreadDescriptors, TheThreadKeepsWhatItWasGivenAndTheProcessEverything) {
    TempTree tree;
    tree.file("kept", "k");
    tree.file("other", "o");
    tree.file("third", "t");
    const int kept = open(tree.path("kept").c_str(), O_RDONLY | O_CLOEXEC);
    const int other = open(tree.path("other").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(kept, 0);
    ASSERT_GE(other, 0);
    const int keptList[] = {kept};

    struct Seen {
        bool own = false, keptOpen = false, otherOpen = true, stdErrOpen = false;
        int opened = -1;
        ino_t openedInode = 0;
    };
    std::promise<void> checked;
    std::shared_future<void> mayEnd = checked.get_future().share();
    std::promise<Seen> seen;
    std::thread thread([&] {
        Seen s;
        s.own = useOwnDescriptorTable(keptList);
        s.keptOpen = isOpen(kept);
        s.otherOpen = isOpen(other);
        s.stdErrOpen = isOpen(2);
        s.opened = open(tree.path("third").c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (s.opened >= 0 && fstat(s.opened, &status) == 0)
            s.openedInode = status.st_ino;
        seen.set_value(s);
        mayEnd.wait();
    });
    const Seen s = seen.get_future().get();
    EXPECT_TRUE(s.own);
    EXPECT_TRUE(s.keptOpen);
    EXPECT_FALSE(s.otherOpen);
    EXPECT_TRUE(s.stdErrOpen);
    EXPECT_TRUE(isOpen(kept));
    EXPECT_TRUE(isOpen(other));
    // The thread's descriptor is not the process's: where the process has
    // that number open, it names some other file.
    ASSERT_GE(s.opened, 0);
    struct stat status {};
    EXPECT_TRUE(fstat(s.opened, &status) != 0 || status.st_ino != s.openedInode);
    checked.set_value();
    thread.join();
    close(kept);
    close(other);
}

// A pipe whose write end the process closes reaches its end at once, though
// a thread with its own table still runs: the thread holds no copy of it.
TEST(ThreadDescriptors, APipeClosedByTheProcessEndsWhileTheThreadRuns) {
    Pipe pipe;
    std::promise<bool> own;
    std::promise<void> done;
    std::shared_future<void> mayEnd = done.get_future().share();
    std::thread thread([&] {
        own.set_value(useOwnDescriptorTable({}));
        mayEnd.wait();
    });
    EXPECT_TRUE(own.get_future().get());
    pipe.closeEnd(1);
    pollfd readEnd{pipe.ends[0], POLLIN, 0};
    const bool ended = poll(&readEnd, 1, 5000) == 1;
    EXPECT_TRUE(ended) << "no end in 5 s: the thread holds the write end";
    char byte;
    if (ended) {
        EXPECT_EQ(read(pipe.ends[0], &byte, 1), 0);
    }
    done.set_value();
    thread.join();
}
