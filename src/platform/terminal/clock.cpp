#include "platform/terminal/clock.hpp"

#include <cerrno>

namespace platform::term {

namespace {
std::int64_t microsOf(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}
} // namespace

std::int64_t steadyMicros() {
    return microsOf(CLOCK_MONOTONIC);
}

std::int64_t realMicros() {
    return microsOf(CLOCK_REALTIME);
}

timespec timespecOf(std::int64_t micros) {
    if (micros < 0) {
        micros = 0;
    }
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(micros / 1'000'000);
    ts.tv_nsec = static_cast<long>(micros % 1'000'000) * 1000;
    return ts;
}

bool sleepUntil(std::int64_t micros) {
    const timespec at = timespecOf(micros);
    const int r = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    if (r == 0) {
        return true;
    }
    if (r == EINTR) {
        return false;
    }
    // The absolute sleep was refused (some time-shifting preloads, such as faketime's, move
    // its moment out of range). Sleep for what is left instead, so a wait never turns into a
    // spin.
    const std::int64_t left = micros - steadyMicros();
    if (left <= 0) {
        return true;
    }
    const timespec rel = timespecOf(left);
    return clock_nanosleep(CLOCK_MONOTONIC, 0, &rel, nullptr) != EINTR;
}

} // namespace platform::term
