// Key codes as readKey delivers them: a key with a character gives its code, a key without
// one gives 0 and then its scan code. The programs compare a scan code like a character once
// upper-cased, so F1 and ';' are the same code (59), as are PageUp and 'I' (73), Left and 'K'
// (75), PageDown and 'Q' (81).
#pragma once

#include <cstdint>

namespace platform {

// Codes of keys with a character.
namespace key {
inline constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
} // namespace key

// Scan codes of keys without a character (the code that follows the 0).
namespace scan {
inline constexpr std::uint8_t F1 = 59, F2 = 60, F10 = 68, ShiftTab = 15;
inline constexpr std::uint8_t Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79,
                              Down = 80, PageDown = 81, Insert = 82, Delete = 83;
inline constexpr std::uint8_t CtrlLeft = 115, CtrlRight = 116;
} // namespace scan

} // namespace platform
