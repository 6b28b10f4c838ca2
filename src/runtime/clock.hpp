// The on-screen clock, ticking in the bottom row, and the elapsed run time.
#pragma once

namespace runtime {

void installClock(int column, int row, int fg, int bg);
void showClock(bool visible);
void removeClock();
// The tick handler: draws the clock (when visible and on the screen), then chains.
void clockTick();
void recordStartTime();
void showElapsedTime();

} // namespace runtime
