// The sixteen colours of the text screen and the cell attributes made of them.
#pragma once

#include <cstdint>

namespace toolkit {

// By their number in an attribute: a foreground takes any of them, a background the first
// eight (a later one also sets the blink bit, as on the adapter).
enum class Colour : std::uint8_t {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGrey,
    DarkGrey,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White,
};

// A foreground on a background.
struct ColourPair {
    Colour foreground;
    Colour background;
};

constexpr int colourNumber(Colour colour) {
    return static_cast<int>(colour);
}

// The attribute byte of a cell drawn in foreground fg on background bg.
constexpr std::uint8_t cellAttribute(Colour fg, Colour bg) {
    return static_cast<std::uint8_t>((colourNumber(fg) + 16 * colourNumber(bg)) & 0xFF);
}
constexpr std::uint8_t cellAttribute(ColourPair colours) {
    return cellAttribute(colours.foreground, colours.background);
}

// What a shadow leaves of the cells it falls on: their characters, in dark grey on black.
inline constexpr std::uint8_t ShadowAttribute = cellAttribute(Colour::DarkGrey, Colour::Black);

} // namespace toolkit
