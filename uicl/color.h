#pragma once
#include <cstdint>

// A colour as red, green and blue; the sixteen standard colours of the class
// library are named.
class IColor {
public:
    enum Color {
        white,
        blue,
        red,
        pink,
        green,
        cyan,
        yellow,
        black,
        darkGray,
        darkBlue,
        darkRed,
        darkPink,
        darkGreen,
        darkCyan,
        brown,
        paleGray,
    };

    constexpr IColor() = default;
    constexpr IColor(uint8_t red, uint8_t green, uint8_t blue)
        : red_(red), green_(green), blue_(blue) {}
    constexpr IColor(Color named) : IColor(standard(named)) {}

    constexpr uint8_t redMix() const { return red_; }
    constexpr uint8_t greenMix() const { return green_; }
    constexpr uint8_t blueMix() const { return blue_; }

    friend constexpr bool operator==(const IColor&, const IColor&) = default;

private:
    static constexpr IColor standard(Color named) {
        // clang-format off
        constexpr uint8_t table[16][3] = {
            {255, 255, 255}, // white
            {  0,   0, 255}, // blue
            {255,   0,   0}, // red
            {255,   0, 255}, // pink
            {  0, 255,   0}, // green
            {  0, 255, 255}, // cyan
            {255, 255,   0}, // yellow
            {  0,   0,   0}, // black
            {131, 131, 131}, // dark gray
            {  0,   0, 170}, // dark blue
            {128,   0,   0}, // dark red
            {170,   0, 170}, // dark pink
            {  0, 146,   0}, // dark green
            {  0, 146, 170}, // dark cyan
            {128, 128,   0}, // brown
            {204, 204, 204}, // pale gray
        };
        // clang-format on
        const auto& c = table[static_cast<int>(named) & 15];
        return IColor(c[0], c[1], c[2]);
    }

    uint8_t red_ = 0;
    uint8_t green_ = 0;
    uint8_t blue_ = 0;
};
