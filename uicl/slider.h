#pragma once
#include "uicl/window.h"

// A horizontal slider whose arm snaps to its ticks, the part between the
// home (left) end and the arm drawn filled.
class ISlider : public IWindow {
public:
    inline static const NotificationId changeId{"ISlider::change"};

    ISlider(unsigned long id, IWindow* parent, IWindow* owner, int ticks,
            const IRectangle& rect = IRectangle());

    int numberOfTicks() const { return ticks_; }
    // The colour of the arm's ribbon strip too.
    IWindow& setForegroundColor(const IColor& color) override;
    ISlider& moveArmToTick(int tick);
    int armTickOffset() const;

private:
    int ticks_;
};
