// The line assembler's program body: start to end (it ends through the fatal stop).
#pragma once

#include <string_view>

namespace sxasm {
[[noreturn]] void runAssembler();

// The terminal window's title while the program runs (UTF-8, not a screen text).
inline constexpr std::string_view WindowTitle = "sxasm — ensamblador de línea SIC/XE";
} // namespace sxasm
