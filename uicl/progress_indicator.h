#pragma once
#include "platform/window_ports.h"
#include "uicl/window.h"

#include <atomic>
#include <memory>

// A horizontal progress indicator: a track of ticks, filled (ribbon strip) up
// to the arm. The arm may be moved from any thread; the screen follows on
// the user-interface thread and no caller waits.
class IProgressIndicator : public IWindow, public ProgressPort {
public:
    IProgressIndicator(unsigned long id, IWindow* parent, IWindow* owner, int primaryTicks,
                       const IRectangle& rect = IRectangle());
    ~IProgressIndicator() override;

    int numberOfTicks() override { return ticks_; }
    void moveArmToTick(int tick) override;
    int armTickOffset() override { return arm_.load(); }

    IProgressIndicator& setTickSpacing(int pixels);
    IProgressIndicator& setArmColor(const IColor& color);
    IColor armColor() const { return armColor_; }
    IProgressIndicator& setRibbonStrip(bool on = true);

private:
    friend class ProgressView;
    void widgetDestroyed() override;

    int ticks_;
    int spacing_ = 0;
    bool ribbon_ = true;
    IColor armColor_ = IColor::darkGray;
    std::atomic<int> arm_{0};
    std::atomic<bool> posted_{false};
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
