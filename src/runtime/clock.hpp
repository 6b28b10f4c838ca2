// The on-screen clock, ticking in the bottom row, and the elapsed run time.
#pragma once

#include "toolkit/colour.hpp"

namespace runtime {

// Hooks the timer tick and keeps the clock's place and colours; nothing shows until
// showClock(true). Calling it again while installed moves or recolours the same clock.
void installClock(int column, int row, toolkit::Colour fg, toolkit::Colour bg);
// true: saves the cells under the clock and lets each tick draw it; false: stops drawing and
// puts those cells back.
void showClock(bool visible);
void removeClock();
// The tick handler: draws the clock (when visible and on the screen), then chains.
void clockTick();
void recordStartTime();
void showElapsedTime();

// Clears the clock and the start stamp (part of resetState); unhooks a clock still
// installed on the current machine.
void resetClockState();

} // namespace runtime
