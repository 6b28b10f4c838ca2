#include "toolkit/sound.hpp"

#include "toolkit/screen.hpp"

#include <cstdint>

namespace toolkit {

bool SoundOn = true;
ColourPair AlertColours{Colour::Yellow, Colour::Red};

namespace {
constexpr int SirenLowHertz = 440;
constexpr int SirenHighHertz = 3520;
constexpr int SirenRestMillis = 25;
} // namespace

void setAlertColours() {
    AlertColours = MonoDisplay ? ColourPair{Colour::Black, Colour::LightGrey}
                               : ColourPair{Colour::Yellow, Colour::Red};
}

void resetSoundState() {
    SoundOn = true;
    AlertColours = ColourPair{Colour::Yellow, Colour::Red};
}

void beep(int hertz, int milliseconds) {
    auto& m = platform::machine();
    if (platform::audibleHertz(hertz) == 0) {
        m.delay(milliseconds);
        return;
    }
    m.toneOn(hertz);
    m.delay(milliseconds);
    m.toneOff();
}

void siren(int sweeps) {
    auto& m = platform::machine();
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        // Every step waits for its own deadline, so a slow pass is made up by the next ones
        // and the sweep keeps its length.
        std::int64_t deadline = m.monotonicMicros();
        for (int hertz = SirenLowHertz; hertz <= SirenHighHertz; ++hertz) {
            m.toneOn(hertz);
            deadline += SirenStepMicros;
            m.delayUntil(deadline);
        }
        m.toneOff();
        m.delay(SirenRestMillis);
    }
}

} // namespace toolkit
