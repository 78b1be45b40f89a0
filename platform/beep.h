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
