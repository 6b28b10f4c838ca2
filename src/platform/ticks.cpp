#include "platform/ticks.hpp"

#include "platform/core.hpp"

#include <algorithm>

namespace platform {

namespace {

// The number of the last tick whose moment has come by then (0: none yet).
long lastTickBy(std::int64_t micros) {
    auto k = static_cast<long>(static_cast<double>(micros) / TickMicros);
    while (tickMoment(k + 1) <= micros) {
        ++k;
    }
    while (k > 0 && tickMoment(k) > micros) {
        --k;
    }
    return std::max(k, 0L);
}

} // namespace

void TickSchedule::hold(std::int64_t until, int offset, int bytes) {
    if (!running_) {
        return;
    }
    heldNow_ = true;
    untilNow_ = std::min(untilNow_, until);
    offset = std::clamp(offset, 0, ScreenBytes);
    bytes = std::clamp(bytes, 0, ScreenBytes - offset);
    if (bytes > 0) {
        shownNow_.push_back(Span{offset, bytes});
    }
}

void TickSchedule::soon() {
    held_ = true;
    holdUntil_ = std::numeric_limits<std::int64_t>::min();
    unknown_ = true;
}

void TickSchedule::runOne(std::int64_t now, const ScreenMemory& screen, const Tick& tick) {
    running_ = true;
    heldNow_ = false;
    untilNow_ = Never;
    shownNow_.clear();
    tick();
    running_ = false;
    unknown_ = false;
    ++next_;
    ++run_;
    lastRunAt_ = now;
    held_ = heldNow_;
    holdUntil_ = untilNow_;
    shown_.swap(shownNow_);
    drawn_.clear();
    for (const Span& s : shown_) {
        const std::uint8_t* const from = screen.data() + s.offset;
        drawn_.insert(drawn_.end(), from, from + s.bytes);
    }
}

bool TickSchedule::mayRunAhead(std::int64_t now) const {
    // Running tick next_ now puts the ticks next_ - lastTickBy(now) ahead of the grid.
    return next_ - lastTickBy(now) <= MaxLead;
}

bool TickSchedule::drawnOver(const ScreenMemory& screen) const {
    std::size_t at = 0;
    for (const Span& s : shown_) {
        if (!std::equal(drawn_.begin() + static_cast<std::ptrdiff_t>(at),
                        drawn_.begin() + static_cast<std::ptrdiff_t>(at + s.bytes),
                        screen.begin() + s.offset)) {
            return true;
        }
        at += static_cast<std::size_t>(s.bytes);
    }
    return false;
}

long TickSchedule::runDue(std::int64_t now, const ScreenMemory& screen, const Tick& tick) {
    long ran = 0;
    if (tickMoment(next_) <= now && now - tickMoment(next_) > CatchUpLimitMicros) {
        next_ = std::max(next_, lastTickBy(now)); // far behind: the last one only
    }
    while (tickMoment(next_) <= now) {
        runOne(now, screen, tick);
        ++ran;
    }
    // A hold that ended between two moments of the grid: its tick runs now, ahead of the grid.
    if (ran == 0 && held_ && holdUntil_ != Never && holdUntil_ > lastRunAt_ && now >= holdUntil_ &&
        mayRunAhead(now)) {
        runOne(now, screen, tick);
        ++ran;
    }
    return ran;
}

bool TickSchedule::repair(std::int64_t now, const ScreenMemory& screen, const Tick& tick) {
    if (!held_ || !(unknown_ || drawnOver(screen)) || !mayRunAhead(now)) {
        return false;
    }
    runOne(now, screen, tick);
    return true;
}

std::int64_t TickSchedule::wakeAt(const ScreenMemory& screen) const {
    if (!held_) {
        return Never;
    }
    const std::int64_t grid = tickMoment(next_);
    if (drawnOver(screen) || holdUntil_ <= lastRunAt_) {
        // A repair that could not run ahead, or a handler that shows something new at every
        // tick: the next moment of the grid.
        return grid;
    }
    if (holdUntil_ == Never) {
        return Never;
    }
    // Grid moments before the hold's end run when it ends; when none falls on it, a tick runs
    // ahead of the grid there, if the lead allows, else at the next moment of the grid.
    if (grid > holdUntil_ && !mayRunAhead(holdUntil_)) {
        return grid;
    }
    return holdUntil_;
}

} // namespace platform
