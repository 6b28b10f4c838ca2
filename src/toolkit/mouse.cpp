/*
 * Passes mouse calls on to the platform's machine and gives position and buttons back as unsigned
 * 16-bit values.
 */
#include "toolkit/mouse.hpp"

#include "platform/platform.hpp"

namespace toolkit {

void mouseResetShow() {
    auto& m = platform::machine();
    m.mouseReset();
    m.mouseShow();
}

void mouseShow() {
    platform::machine().mouseShow();
}

void mouseHide() {
    platform::machine().mouseHide();
}

platform::MouseState mouseStatus() {
    const platform::MouseState state = platform::machine().mouseStatus();
    // The driver's registers are 16 bits wide and read without sign.
    const auto reg = [](std::int32_t value) {
        // Keeps the low 16 bits, so -1 comes back as 65535 and no result is negative.
        return static_cast<std::int32_t>(static_cast<std::uint16_t>(value));
    };
    return platform::MouseState{reg(state.x), reg(state.y), reg(state.buttons)};
}

} // namespace toolkit
