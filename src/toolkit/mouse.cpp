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

void mouseStatus(std::int32_t& x, std::int32_t& y, std::int32_t& buttons) {
    const platform::MouseState state = platform::machine().mouseStatus();
    // The driver's registers are 16 bits wide and read without sign.
    x = static_cast<std::int32_t>(static_cast<std::uint16_t>(state.x));
    y = static_cast<std::int32_t>(static_cast<std::uint16_t>(state.y));
    buttons = static_cast<std::int32_t>(static_cast<std::uint16_t>(state.buttons));
}

} // namespace toolkit
