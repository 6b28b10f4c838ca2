// Browser key events as the programs read them: a KeyboardEvent's key value and modifiers
// become the same DOS codes the terminal's decoder gives for that key (keys.hpp's tables).
// The web page asks the module for every key event; the natively built tests ask directly.
#pragma once

#include "platform/keys.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

// The modifier bits of a key event as the page passes them.
namespace browser {
inline constexpr unsigned Shift = 1, Ctrl = 2, Alt = 4, AltGraph = 8, Meta = 16;
} // namespace browser

// The KeyboardEvent key values of the keys without a character, in NamedKey order.
inline constexpr std::array<std::string_view, NamedKeyCount> NamedKeyNames = {
    "F1",     "F2",     "F3",      "F4",        "F5",        "F6",        "F7",     "F8",
    "F9",     "F10",    "F11",     "F12",       "Home",      "End",       "PageUp", "PageDown",
    "Insert", "Delete", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"};

// Up to two codes, as readKey delivers them (0 and the scan code for a key without a
// character). No code: the programs read no such key, and the browser keeps it (Ctrl or Meta
// with a character: zoom, new tab, reload, the address bar).
struct KeyCodes {
    std::uint8_t count = 0;
    std::array<std::uint8_t, 2> code{};

    friend bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

// The codes of a key event: key is its key value (UTF-8), modifiers its browser:: bits.
// AltGr (AltGraph, or Ctrl and Alt together as some systems report it) types the character.
KeyCodes browserKeyCodes(std::string_view key, unsigned modifiers);

} // namespace platform
