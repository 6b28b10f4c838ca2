// The steady clock of the terminal backend, sleeps to absolute moments of it, and the
// timespec form of a moment.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform::term {

// Microseconds of CLOCK_MONOTONIC.
std::int64_t steadyMicros();
// Microseconds of CLOCK_REALTIME (since the epoch).
std::int64_t realMicros();
// A moment or a length in microseconds as a timespec (negative counts as 0).
timespec timespecOf(std::int64_t micros);
// Sleeps until that moment of steadyMicros(). Returns false when a signal handler ran first
// (the caller looks at what the signal asked for, then sleeps again).
bool sleepUntil(std::int64_t micros);

} // namespace platform::term
