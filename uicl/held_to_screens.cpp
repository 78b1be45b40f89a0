#include "uicl/held_to_screens.h"

#include <algorithm>

namespace {

// A rectangle's edges in 64 bits: a place and size from the profile may lie
// anywhere in 32, and their sum beyond.
struct Edges {
    int64_t left, bottom, right, top;
    explicit Edges(const IRectangle& r)
        : left(r.left()), bottom(r.bottom()), right(left + r.width()), top(bottom + r.height()) {}
    Edges(int64_t l, int64_t b, int64_t r, int64_t t) : left(l), bottom(b), right(r), top(t) {}
    int64_t width() const { return right - left; }
    int64_t height() const { return top - bottom; }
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

// A side no longer than the screen's, no shorter than the minimum; the
// minimum wins where the two disagree, as the window takes no less.
int64_t sideFor(int64_t side, int64_t screen, int64_t minimum) {
    return std::max(std::min(side, screen), minimum);
}

// The start of a side of `length` moved the least way into [low, high]; a side
// longer than the room starts at `preferred` (the room's edge that matters).
int64_t startWithin(int64_t start, int64_t length, int64_t low, int64_t high, int64_t preferred) {
    return high - length < low ? preferred : std::clamp(start, low, high - length);
}

} // namespace

IRectangle heldToScreens(const IRectangle& frame, ISize minimum, int32_t titleBar,
                         const std::vector<IRectangle>& screens) {
    const int64_t minWidth = std::max(minimum.width, 0);
    const int64_t minHeight = std::max(minimum.height, 0);
    // Below its minimum the window grows from its lower-left corner.
    const int64_t left = frame.left();
    const int64_t bottom = frame.bottom();
    const Edges outer(left, bottom, left + std::max<int64_t>(frame.width(), minWidth),
                      bottom + std::max<int64_t>(frame.height(), minHeight));
    const auto rectangle = [](int64_t l, int64_t b, int64_t w, int64_t h) {
        return IRectangle(static_cast<int32_t>(l), static_cast<int32_t>(b), static_cast<int32_t>(w),
                          static_cast<int32_t>(h));
    };
    if (screens.empty())
        return rectangle(outer.left, outer.bottom, outer.width(), outer.height());

    const int64_t barHeight = std::clamp<int64_t>(titleBar, 0, outer.height());
    const Edges bar(outer.left, outer.top - barHeight, outer.right, outer.top);
    const IRectangle* screen = nullptr;
    for (const IRectangle& s : screens) {
        if (Edges(s).holds(bar)) {
            screen = &s;
            break;
        }
    }
    if (screen != nullptr && outer.width() <= screen->width() && outer.height() <= screen->height())
        return rectangle(outer.left, outer.bottom, outer.width(), outer.height());
    if (screen == nullptr) {
        screen = &screens.front();
        for (const IRectangle& s : screens)
            if (Edges(s).gapTo(outer) < Edges(*screen).gapTo(outer))
                screen = &s;
    }

    // The title bar is what the user takes hold of: a frame that shrinks
    // keeps its upper-left corner before it moves onto the screen.
    const Edges area(*screen);
    const int64_t width = sideFor(outer.width(), area.width(), minWidth);
    const int64_t height = sideFor(outer.height(), area.height(), minHeight);
    const int64_t placedLeft = startWithin(outer.left, width, area.left, area.right, area.left);
    const int64_t placedBottom =
        startWithin(outer.top - height, height, area.bottom, area.top, area.top - height);
    return rectangle(placedLeft, placedBottom, width, height);
}
