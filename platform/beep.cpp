#include "platform/beep.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct ToneRecord {
    std::mutex mutex;
    std::vector<Tone> tones;
};

ToneRecord& record() {
    static ToneRecord r;
    return r;
}

std::atomic<ToneSounder> sounder{nullptr};

bool soundWanted() {
    const char* v = std::getenv("TWINSIFT_SOUND");
    return v == nullptr || std::strcmp(v, "1") == 0;
}

// The terminal bell: the one sound every session has. Never blocks, never
// touches our standard output.
void ringTerminalBell() {
    const int fd = open("/dev/tty", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    const ssize_t ignored = write(fd, "\a", 1);
    (void)ignored;
    close(fd);
}

} // namespace

void setToneSounder(ToneSounder s) {
    sounder.store(s);
}

void beep(unsigned frequency, unsigned milliseconds) {
    {
        auto& r = record();
        std::lock_guard lock(r.mutex);
        r.tones.push_back({frequency, milliseconds});
    }
    if (!soundWanted()) {
        return;
    }
    if (ToneSounder s = sounder.load()) {
        s(frequency, milliseconds);
    } else {
        ringTerminalBell();
    }
}

std::vector<Tone> recordedTones() {
    auto& r = record();
    std::lock_guard lock(r.mutex);
    return r.tones;
}

void clearRecordedTones() {
    auto& r = record();
    std::lock_guard lock(r.mutex);
    r.tones.clear();
}
