// The data the page and the module exchange besides plain numbers: their layout, which the
// page's web/js/abi.js repeats (tests/platform/web_abi_test.cpp checks that it does). No
// import here, so native builds read it too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::web {

// Bytes of a key event's key value (UTF-8) that the page writes at sx_key_text() at most.
inline constexpr std::size_t KeyTextSize = 32;

// A mouse report: x (0..639), y (0..199), buttons, as 32-bit numbers (sx_mouse).
inline constexpr int MouseReportInts = 3;

} // namespace platform::web

extern "C" {

// The local date and time of the page, nine 32-bit fields in this order (the page writes
// them by these names).
struct PageTime {
    std::int32_t year;
    std::int32_t month;     // 1..12
    std::int32_t day;       // 1..31
    std::int32_t dayOfWeek; // 0 = Sunday
    std::int32_t hours;
    std::int32_t minutes;
    std::int32_t seconds;
    std::int32_t hundredths;   // of the second
    std::int32_t milliseconds; // of the second
};
static_assert(sizeof(PageTime) == 9 * sizeof(std::int32_t), "the page writes nine fields");
}
