// Sounds: a tone of given pitch and length, and the rising alarm of every error window.
#pragma once

#include "toolkit/colour.hpp"

namespace toolkit {

// Gates the beep and siren of the error report box and the beep of the About box.
extern bool SoundOn;

// Colours of alert windows: 14 on 4 on a colour display, 0 on 7 on a monochrome one.
extern ColourPair AlertColours;
// Sets AlertColours for the display kind (MonoDisplay).
void setAlertColours();
// Puts SoundOn and AlertColours back to what a fresh run starts with.
void resetSoundState();

// Tone on, wait, tone off; 18 Hz or less is a silent pause.
void beep(int hertz, int milliseconds);
// 440 to 3520 Hz in 1 Hz steps, then silence for 25 ms, sweeps times (none below 1).
void siren(int sweeps);
// Length of one siren step in microseconds (one sweep is 3081 steps).
inline constexpr int SirenStepMicros = 65;

} // namespace toolkit
