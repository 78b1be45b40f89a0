#pragma once
#include "uicl/notification.h"

#include <memory>
#include <string>

class IWindow;
class FlyOverWatcher;

// Fly-over help for the controls of a frame: while the mouse rests over a
// control, a small text shows the string resource whose id is the control's
// window id plus the offset (5000). Controls without such a string show none.
class IVBFlyText : public IStandardNotifier {
public:
    static constexpr unsigned long defaultOffset = 5000;

    explicit IVBFlyText(IWindow* owner = nullptr);
    ~IVBFlyText() override;
    IVBFlyText(const IVBFlyText&) = delete;
    IVBFlyText& operator=(const IVBFlyText&) = delete;

    // The frame whose controls it serves; null lets go of it.
    IVBFlyText& setOwner(IWindow* owner);
    IWindow* owner() const { return owner_; }
    IVBFlyText& enableFlyOverHelp(bool on = true);
    bool isFlyOverHelpEnabled() const { return enabled_; }
    IVBFlyText& setStringTableOffset(unsigned long offset);

    // The text that shows over this control now (empty: none).
    std::string textFor(const IWindow& control) const;
    // The text shown last, or empty when the last rest showed none.
    const std::string& lastShownText() const { return lastShown_; }

private:
    friend class FlyOverWatcher;
    bool serves(const IWindow& control) const;

    IWindow* owner_ = nullptr;
    bool enabled_ = false;
    unsigned long offset_ = defaultOffset;
    std::string lastShown_;
    std::unique_ptr<FlyOverWatcher> watcher_;
};
