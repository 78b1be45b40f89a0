#pragma once
#include <cstdint>

// Points, sizes and rectangles in the platform's coordinates: origin at the
// lower left of the desktop or of the parent window, y growing upward.

struct IPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const IPoint&, const IPoint&) = default;
};

struct ISize {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const ISize&, const ISize&) = default;
};

class IRectangle {
public:
    IRectangle() = default;
    // From the lower-left corner and the size.
    IRectangle(IPoint bottomLeft, ISize size) : origin_(bottomLeft), size_(size) {}
    IRectangle(int32_t left, int32_t bottom, int32_t width, int32_t height)
        : origin_{left, bottom}, size_{width, height} {}
    // From two corners: lower left and upper right.
    static IRectangle fromCorners(IPoint bottomLeft, IPoint topRight) {
        return IRectangle(bottomLeft, {topRight.x - bottomLeft.x, topRight.y - bottomLeft.y});
    }

    IPoint bottomLeft() const { return origin_; }
    IPoint topRight() const { return {origin_.x + size_.width, origin_.y + size_.height}; }
    ISize size() const { return size_; }
    int32_t left() const { return origin_.x; }
    int32_t bottom() const { return origin_.y; }
    int32_t right() const { return origin_.x + size_.width; }
    int32_t top() const { return origin_.y + size_.height; }
    int32_t width() const { return size_.width; }
    int32_t height() const { return size_.height; }

    friend bool operator==(const IRectangle&, const IRectangle&) = default;

private:
    IPoint origin_;
    ISize size_;
};
