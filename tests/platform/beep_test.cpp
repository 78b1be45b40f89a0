/*
 * Checks beep through the hook that setToneSounder installs: here recordSound, which appends each
 * tone to sounded under a mutex. beep also keeps its own record, read by recordedTones and emptied
 * by clearRecordedTones. TWINSIFT_SOUND set to "0" keeps tones from the sounder, but they are
 * still recorded.
 */
#include "platform/beep.h"

#include "platform/threads.h"
#include "tests/wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

namespace {

// Guards sounded, because the hook may be called from several threads at once.
std::mutex soundedMutex;
std::vector<Tone> sounded;

void recordSound(unsigned frequency, unsigned milliseconds) {
    std::lock_guard lock(soundedMutex);
    sounded.push_back({frequency, milliseconds});
}

class BeepTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both records outlive a test, so each test starts with them empty.
        clearRecordedTones();
        sounded.clear();
        setToneSounder(&recordSound);
    }
    void TearDown() override {
        // Removing the hook and the variable keeps a later test from inheriting either.
        setToneSounder(nullptr);
        unsetenv("TWINSIFT_SOUND");
    }
};

} // namespace

TEST_F(BeepTest, TonesAreRecordedInOrderAndSounded) {
    unsetenv("TWINSIFT_SOUND");
    beep(201, 250);
    beep(250, 200);
    // Tones are kept in call order as frequency and milliseconds.
    EXPECT_EQ(recordedTones(), (std::vector<Tone>{{201, 250}, {250, 200}}));
    EXPECT_EQ(sounded, recordedTones());
    clearRecordedTones();
    EXPECT_TRUE(recordedTones().empty());
}

TEST_F(BeepTest, SilencedByTheEnvironmentButStillRecorded) {
    setenv("TWINSIFT_SOUND", "0", 1);
    beep(440, 100);
    EXPECT_EQ(recordedTones(), (std::vector<Tone>{{440, 100}}));
    EXPECT_TRUE(sounded.empty());
    setenv("TWINSIFT_SOUND", "1", 1);
    beep(440, 100);
    // Only the second beep reaches the sounder, because "1" turns sound back on.
    EXPECT_EQ(sounded.size(), 1u);
}

TEST_F(BeepTest, BeepsFromManyThreadsAreAllRecorded) {
    // Silenced, so the 2000 tones only go to the record, which is what this test checks.
    setenv("TWINSIFT_SOUND", "0", 1);
    std::atomic<int> finished{0};
    constexpr int threads = 4, tones = 500;
    for (int t = 0; t < threads; ++t) {
        (void)startThread(
            [&] {
                for (int i = 0; i < tones; ++i) {
                    beep(100, 1);
                }
                ++finished;
            },
            64 * 1024);
    }
    // 10 s: the other threads need milliseconds.
    waitUntil([&] { return finished == threads; }, std::chrono::seconds(10));
    // Asserted first, so a timeout shows as unfinished threads rather than as a short count.
    ASSERT_EQ(finished.load(), threads);
    // 4 × 500 = 2000 entries: no tone is lost when threads beep at the same time.
    EXPECT_EQ(recordedTones().size(), std::size_t(threads * tones));
}
