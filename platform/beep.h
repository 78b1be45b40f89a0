#pragma once
#include <vector>

struct Tone {
    unsigned frequency = 0;
    unsigned milliseconds = 0;
    bool operator==(const Tone&) const = default;
};

// Records the tone and sounds it where the desktop can; returns at once.
void beep(unsigned frequency, unsigned milliseconds);
std::vector<Tone> recordedTones();
void clearRecordedTones();

// How a tone is sounded; the window library installs the desktop's bell.
// Called on the beeping thread and must not block. nullptr: the terminal bell.
using ToneSounder = void (*)(unsigned frequency, unsigned milliseconds);
void setToneSounder(ToneSounder sounder);
