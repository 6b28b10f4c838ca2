// The colours of the screen: the 16 colours of the VGA's text modes, as the terminal's
// truecolor output and the web page's canvas show them.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The VGA palette, as 0xRRGGBB by DOS colour number.
inline constexpr std::array<std::uint32_t, 16> VgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

} // namespace platform
