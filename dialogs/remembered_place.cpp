#include "dialogs/remembered_place.h"

#include "engine/state/window_refs.h"

#include <algorithm>

bool isUsablePlace(const IPoint& remembered) {
    const ISize desktop = IWindow::desktopWindow()->size();
    return remembered.x > 0 && remembered.y > 0 && remembered.x < desktop.width &&
           remembered.y < desktop.height;
}

void moveToRememberedPlace(IFrameWindow& frame, const IPoint& remembered) {
    frame.moveTo(isUsablePlace(remembered) ? remembered : fallbackPlace);
}

namespace {

// A rectangle's edges in 64 bits: a place and size from the profile may lie
// anywhere in 32, and their sum beyond.
struct Edges {
    int64_t left, bottom, right, top;
    explicit Edges(const IRectangle& r)
        : left(r.left()), bottom(r.bottom()), right(left + r.width()), top(bottom + r.height()) {}
    Edges(int64_t l, int64_t b, int64_t r, int64_t t) : left(l), bottom(b), right(r), top(t) {}
    bool holds(const Edges& inner) const {
        return inner.left >= left && inner.right <= right && inner.bottom >= bottom &&
               inner.top <= top;
    }
    // How far apart two rectangles are, along the farther axis; 0 when they meet.
    int64_t gapTo(const Edges& other) const {
        return std::max<int64_t>(
            {0, other.left - right, left - other.right, other.bottom - top, bottom - other.top});
    }
};

} // namespace

IRectangle placeWithTitleBarOnScreen(const IRectangle& frame, int32_t titleBar,
                                     const std::vector<IRectangle>& screens) {
    const Edges outer(frame);
    const Edges bar(outer.left, outer.top - titleBar, outer.right, outer.top);
    if (screens.empty())
        return frame;
    for (const IRectangle& screen : screens)
        if (Edges(screen).holds(bar))
            return frame;
    // The nearest screen; of screens as near, the first (the primary one).
    const IRectangle* nearest = &screens.front();
    for (const IRectangle& screen : screens)
        if (Edges(screen).gapTo(outer) < Edges(*nearest).gapTo(outer))
            nearest = &screen;
    const Edges area(*nearest);
    const int32_t width = std::min(frame.width(), nearest->width());
    const int32_t height = std::min(frame.height(), nearest->height());
    const int64_t left = std::clamp(outer.left, area.left, area.right - width);
    const int64_t bottom = std::clamp(outer.bottom, area.bottom, area.top - height);
    return IRectangle(static_cast<int32_t>(left), static_cast<int32_t>(bottom), width, height);
}

IWindow* mainWindow() {
    return finder != nullptr ? IWindow::fromHandle(finder->windowHandle()) : nullptr;
}
