// When a backend's machine runs the timer tick (the terminal's and the web page's do).
//
// The ticks have their moments on the grid of TickMicros, as on the PC, but the machine does
// not wake for each of them: while the program waits, it sleeps as far as the tick handlers
// allow (Platform::holdTicks), and when it wakes it runs every tick whose moment passed, in
// order, before the screen is shown again. So the handlers see as many ticks as the grid
// has, and the screen is never shown with a tick's work missing.
//
// A handler holds the ticks by saying, while it runs, until when what it shows stays as it
// is, and which bytes of screen memory it drew. The machine then wakes at that moment (and
// runs a tick there, ahead of the grid when no grid moment falls on it), or when the program
// has drawn over those bytes, before the screen is shown (the tick that repaints them runs
// ahead of the grid then). Ahead of the grid means at most MaxLead ticks: the grid then
// catches up, with no tick of its own until it is level again. A handler that says nothing
// shows nothing that changes on its own: the ticks it sees run at the program's next wait.
// Until the first tick the next one runs on time. After soon() (a handler installed, or what it
// shows changed) it runs before the screen is next shown, ahead of the grid if need be, so
// that no frame shows the screen without the handler's work.
//
// Pure bookkeeping on given moments: nothing here reads a clock or touches a device.
#pragma once

#include "platform/core.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace platform {

class TickSchedule {
  public:
    // No tick needs the machine awake.
    static constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();
    // Ticks run ahead of the grid at most this many.
    static constexpr long MaxLead = 4;
    // Behind the grid by more than this (the process was stopped, or busy), the ticks missed
    // are skipped but the last one.
    static constexpr std::int64_t CatchUpLimitMicros = 5'000'000;

    using Tick = std::function<void()>;

    // Runs the ticks whose moments have come by now (of monotonicMicros), and one ahead of the
    // grid when a hold ended since the last tick ran. Returns how many ran.
    long runDue(std::int64_t now, const ScreenMemory& screen, const Tick& tick);
    // Before the screen is shown: when the program drew over what the ticks showed, or a
    // handler's work is not known yet (soon), the next tick runs now to draw it. Returns
    // whether it ran.
    bool repair(std::int64_t now, const ScreenMemory& screen, const Tick& tick);
    // The next moment the machine must be awake for the ticks, or Never.
    std::int64_t wakeAt(const ScreenMemory& screen) const;

    // A handler's word, while its tick runs (see Platform::holdTicks).
    void hold(std::int64_t until, int offset, int bytes);
    // The next tick on time, whatever the last one held (a handler installed, or its state
    // changed by the program), and before the screen is next shown (repair). So it is at the
    // start too, on time: no handler has said anything yet.
    void soon();

    long ticksRun() const { return run_; }

  private:
    struct Span {
        int offset;
        int bytes;
    };

    void runOne(std::int64_t now, const ScreenMemory& screen, const Tick& tick);
    bool mayRunAhead(std::int64_t now) const;
    bool drawnOver(const ScreenMemory& screen) const;

    long next_ = 1; // the number of the next tick to run
    long run_ = 0;
    std::int64_t lastRunAt_ = std::numeric_limits<std::int64_t>::min();
    // What the handlers said during the last tick run.
    bool held_ = true;
    std::int64_t holdUntil_ = std::numeric_limits<std::int64_t>::min();
    std::vector<Span> shown_;
    std::vector<std::uint8_t> drawn_; // the bytes of shown_ as the tick left them
    bool unknown_ = false;            // soon() since the last tick: its work is not known
    // What they are saying during the tick that runs now.
    bool running_ = false;
    bool heldNow_ = false;
    std::int64_t untilNow_ = Never;
    std::vector<Span> shownNow_;
};

} // namespace platform
