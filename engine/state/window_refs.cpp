#include "engine/state/window_refs.h"
#include "engine/profile/settings_holder.h"
#include "engine/profile/worker_settings.h"

#include <cstdint>

FinderCore* finder = nullptr;
ListBoxPort* listBox = nullptr;
TextPort* statusText = nullptr;
TextPort* statisticsText = nullptr;

void FinderCore::setProgress(long current, long total) {
    if (progress_ == nullptr)
        return;
    if (current < 1) {
        // Emptying the bar always moves the arm, even when it is there already.
        lastTick_ = 0;
        progress_->moveArmToTick(0);
        return;
    }
    if (highestTick_ < 0)
        highestTick_ = progress_->numberOfTicks() - 1;
    if (total < 1)
        total = 1;
    // 64-bit product: a count of tens of millions times the tick count would
    // overflow 32 bits and throw the arm backwards.
    int64_t tick = static_cast<int64_t>(current) * highestTick_ / total;
    if (tick < 0)
        tick = 0;
    if (tick > highestTick_)
        tick = highestTick_;
    if (tick == lastTick_)
        return;
    progress_->moveArmToTick(static_cast<int>(tick));
    lastTick_ = static_cast<int>(tick);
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
