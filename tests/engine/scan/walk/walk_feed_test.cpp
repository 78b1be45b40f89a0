#include "engine/scan/walk/walk_feed.h"
#include "tests/platform/ordinary_user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

// What the applying side saw: one text per step, in order.
struct Seen {
    std::vector<std::string> steps;
    std::thread::id applier;

    void take(const WalkBatch& batch) {
        applier = std::this_thread::get_id();
        for (const WalkStep& step : batch.steps) {
            if (step.kind != WalkStep::Kind::fileFound) {
                steps.push_back("count " + std::to_string(static_cast<int>(step.kind)));
                continue;
            }
            steps.push_back(std::string(batch.pathOf(step)) + " | " +
                            std::string(batch.nameOf(step)) + " | " +
                            std::string(batch.keyOf(step)) + " | " + std::to_string(step.keyHash) +
                            " | " + std::to_string(step.size));
        }
    }
};

// Adds `files` files, every third with a long path (batches end by their
// number of steps and by the size of their text), a count before every
// seventh and, when `settling`, a wait for the inserts every hundredth; gives
// what the applying side should see.
std::vector<std::string> feedFiles(WalkFeed& feed, int files, bool settling) {
    std::vector<std::string> expected;
    for (int i = 0; i < files; ++i) {
        if (i % 7 == 0) {
            feed.add(WalkStep::Kind::directoryScanned);
            expected.push_back("count 1");
        }
        const std::string directory =
            "C:\\" + std::string(static_cast<size_t>(i % 3 == 0 ? 900 : 3), 'd') + "\\";
        const std::string name = "f" + std::to_string(i);
        const std::string key = std::string(static_cast<size_t>(i % 5), '0') + name + "?";
        feed.addFile(directory, name, key, static_cast<uint64_t>(i) * 7, static_cast<uint64_t>(i),
                     {}, {}, 0);
        expected.push_back(directory + name + " | " + name + " | " + key + " | " +
                           std::to_string(i * 7) + " | " + std::to_string(i));
        if (settling && i % 100 == 0)
            feed.settle();
    }
    return expected;
}

// A whole run of the feed over feedFiles: what was added, what was applied,
// and on which threads.
struct FeedRun {
    std::vector<std::string> expected;
    Seen seen;
    std::thread::id reader;
};
FeedRun runFeed(int files, bool settling) {
    FeedRun run;
    WalkFeed feed([&](const WalkBatch& batch) { run.seen.take(batch); });
    feed.run([&] {
        run.reader = std::this_thread::get_id();
        run.expected = feedFiles(feed, files, settling);
    });
    return run;
}

TEST(WalkFeed, StepsArriveInOrderWithTheirPathsOnTheCallingThread) {
    const FeedRun run = runFeed(5000, false);
    EXPECT_EQ(run.seen.steps, run.expected);
    EXPECT_EQ(run.seen.applier, std::this_thread::get_id());
    EXPECT_NE(run.reader, std::this_thread::get_id());
}

TEST(WalkFeed, WithoutASecondThreadEverythingRunsInOrderOnTheCallingThread) {
    EXPECT_TRUE(runAsOrdinaryUser([] {
        // No further process or thread for this user.
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0)
            return false;
        try {
            std::thread([] {}).join();
            return false; // the limit did not hold: the test would prove nothing
        } catch (const std::system_error&) {
        }
        const FeedRun run = runFeed(2000, true);
        return run.seen.steps == run.expected && run.reader == std::this_thread::get_id() &&
               run.seen.applier == run.reader;
    }));
}

TEST(WalkFeed, SettleReturnsOnlyWhenEverythingAddedIsApplied) {
    std::atomic<int> applied{0};
    std::vector<int> seenAtSettle;
    WalkFeed feed([&](const WalkBatch& batch) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a slow insert
        applied += static_cast<int>(batch.steps.size());
    });
    feed.run([&] {
        for (int round = 1; round <= 3; ++round) {
            for (int i = 0; i < 1500; ++i)
                feed.add(WalkStep::Kind::fileExcluded);
            feed.settle();
            seenAtSettle.push_back(applied.load());
        }
    });
    EXPECT_EQ(seenAtSettle, (std::vector<int>{1500, 3000, 4500}));
}

TEST(WalkFeed, IdleWorkRunsOnTheApplyingSideOnlyWhileItWouldWait) {
    std::atomic<bool> applying{false};
    std::atomic<int> idles{0}, idleDuringApply{0}, idleElsewhere{0};
    size_t applied = 0;
    const std::thread::id caller = std::this_thread::get_id();
    WalkFeed feed(
        [&](const WalkBatch& batch) {
            applying = true;
            applied += batch.steps.size();
            applying = false;
        },
        [&] {
            ++idles;
            if (applying)
                ++idleDuringApply;
            if (std::this_thread::get_id() != caller)
                ++idleElsewhere;
        });
    feed.run([&] {
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 600; ++i)
                feed.add(WalkStep::Kind::fileExcluded);
            std::this_thread::sleep_for(std::chrono::milliseconds(3)); // a slow directory
        }
    });
    EXPECT_EQ(applied, 3000u);
    EXPECT_GT(idles.load(), 0);
    EXPECT_EQ(idleDuringApply.load(), 0);
    EXPECT_EQ(idleElsewhere.load(), 0);
}

TEST(WalkFeed, AFailureOnEitherSideEndsBothAndIsThrownToTheCaller) {
    {
        // The applying side fails while the reading side would go on for ever:
        // the reader is told to end, and run() throws the failure.
        WalkFeed feed([](const WalkBatch&) { throw std::bad_alloc(); });
        std::atomic<bool> readerEnded{false};
        EXPECT_THROW(feed.run([&] {
            while (!feed.abandoned())
                feed.add(WalkStep::Kind::fileExcluded);
            readerEnded = true;
        }),
                     std::bad_alloc);
        EXPECT_TRUE(readerEnded);
    }
    {
        // The reading side fails: what it added before is still applied.
        size_t applied = 0;
        WalkFeed feed([&](const WalkBatch& batch) { applied += batch.steps.size(); });
        EXPECT_THROW(feed.run([&] {
            for (int i = 0; i < 700; ++i)
                feed.add(WalkStep::Kind::fileExcluded);
            throw std::runtime_error("read failed");
        }),
                     std::runtime_error);
        EXPECT_EQ(applied, 700u);
    }
}

} // namespace
