#include "platform/terminal/clock.hpp"

#include <cerrno>
#include <ctime>

namespace platform::term {

std::int64_t steadyMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

bool sleepUntil(std::int64_t micros) {
    if (micros < 0) {
        micros = 0;
    }
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(micros / 1'000'000);
    ts.tv_nsec = static_cast<long>(micros % 1'000'000) * 1000;
    const int r = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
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
    timespec rel{};
    rel.tv_sec = static_cast<time_t>(left / 1'000'000);
    rel.tv_nsec = static_cast<long>(left % 1'000'000) * 1000;
    return clock_nanosleep(CLOCK_MONOTONIC, 0, &rel, nullptr) != EINTR;
}

} // namespace platform::term
