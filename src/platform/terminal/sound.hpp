// The speaker of the terminal backend. Backends, the first that works: the Linux PC-speaker
// input device, ALSA's "default" PCM (when built with ALSA), silence.
#pragma once

#include <cstdint>
#include <memory>

namespace platform::term {

class ToneOutput {
  public:
    virtual ~ToneOutput() = default;
    // From the moment at (steadyMicros) on, a square tone of this pitch; 0 is silence.
    virtual void set(int hertz, std::int64_t at) = 0;
    // Plays out what is due, then silences and releases the device. Waits briefly at most:
    // a device that does not answer is left behind.
    virtual void close() = 0;
    virtual const char* name() const = 0;
};

// The first backend that works.
std::unique_ptr<ToneOutput> openToneOutput();

// For signal handlers (async-signal-safe): silence the speaker at once / allow it again.
void muteFromSignal();
void unmuteFromSignal();

// The ALSA backend plays its changes this long after their moment, so that each change
// lands at its own sample.
inline constexpr std::int64_t AlsaLagMicros = 30'000;

} // namespace platform::term
