// The steady clock of the terminal backend and sleeps to absolute moments of it.
#pragma once

#include <cstdint>

namespace platform::term {

// Microseconds of CLOCK_MONOTONIC.
std::int64_t steadyMicros();
// Sleeps until that moment of steadyMicros(). Returns false when a signal handler ran first
// (the caller looks at what the signal asked for, then sleeps again).
bool sleepUntil(std::int64_t micros);

} // namespace platform::term
