#include "engine/state/window_refs.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"

#include <cstdint>

FinderCore* finder = nullptr;
ListBoxPort* listBox = nullptr;
TextPort* statusText = nullptr;
TextPort* statisticsText = nullptr;

void FinderCore::setProgress(long current, long total) {
    ProgressPort* const progress = progress_.load();
    if (progress == nullptr)
        return;
    if (current < 1) {
        // Emptying the bar always moves the arm, even when it is there already.
        lastTick_.store(0);
        progress->moveArmToTick(0);
        return;
    }
    int highest = highestTick_.load();
    if (highest < 0) {
        highest = progress->numberOfTicks() - 1;
        highestTick_.store(highest);
    }
    if (total < 1)
        total = 1;
    // 64-bit product: a count of tens of millions times the tick count would
    // overflow 32 bits and throw the arm backwards.
    int64_t tick = static_cast<int64_t>(current) * highest / total;
    if (tick < 0)
        tick = 0;
    if (tick > highest)
        tick = highest;
    // The call that changes the tick moves the arm; one that finds it there
    // already does not.
    if (lastTick_.exchange(static_cast<int>(tick)) == tick)
        return;
    progress->moveArmToTick(static_cast<int>(tick));
}

int FinderCore::isDriveSelected(int16_t drive) {
    const SettingsHolder* settings = currentSettings();
    if (settings == nullptr)
        return 0;
    const int bit = drive >= 'C' ? drive - 'C' : drive;
    if (bit < 0 || bit > 31)
        return 0;
    return (settings->drives >> bit) & 1u;
}
