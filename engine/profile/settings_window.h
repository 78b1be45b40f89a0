#pragma once
#include <cstdint>
#include <string>

// A colour as three 8-bit components.
struct RgbColour {
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;

    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

// The main window's own values in the profile, which the settings record does
// not hold. The defaults are what a first run without a profile shows; the
// main window applies them at start-up and hands back its present values when
// it closes. Coordinates are the desktop's, origin at the lower left.
struct WindowSettings {
    int32_t x = 6;
    int32_t y = 6;
    int32_t width = 640;
    int32_t height = 390;
    bool flyOverHelp = true;
    bool listBoxFontFixed = true;
    std::string listBoxFontName = "System Monospaced";
    int32_t listBoxFontSize = 10;
    RgbColour listBoxBackground; // white

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};
