// The speaker's backends, each in its own file; openToneOutput takes the first that works.
#pragma once

#include "platform/terminal/sound.hpp"

#include <atomic>
#include <memory>

namespace platform::term {

// The Linux PC-speaker input device, or nullptr when there is none to write to.
std::unique_ptr<ToneOutput> openPcSpeaker();
// Silences the PC speaker's tone at once (async-signal-safe); nothing without the device.
void silencePcSpeakerFromSignal();
// ALSA's "default" PCM in an audio thread, or nullptr when the thread cannot start or the
// build has no ALSA.
std::unique_ptr<ToneOutput> openAlsaTone();

// Set by the signal handlers while the terminal is given back: every backend is silent.
extern std::atomic<bool> speakerMuted;

} // namespace platform::term
