// The object-code calculator's program body: start to end (it ends through the fatal stop).
#pragma once

#include <string_view>

namespace sxcalc {
[[noreturn]] void runCalculator();

// The terminal window's title while the program runs (UTF-8, not a screen text).
inline constexpr std::string_view WindowTitle = "sxcalc — calculadora de código objeto SIC/XE";
} // namespace sxcalc
