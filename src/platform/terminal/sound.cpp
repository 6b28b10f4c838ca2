/*
 * Picks the speaker's backend, falling back to one that does nothing, and holds the mute flag the
 * signal handlers share with the backends.
 */
#include "platform/terminal/sound.hpp"

#include "platform/terminal/sound_backends.hpp"

namespace platform::term {

namespace {

class Silence final : public ToneOutput {
  public:
    void set(int, std::int64_t) override {}
    void close() override {}
    const char* name() const override { return "silence"; }
};

} // namespace

std::atomic<bool> speakerMuted{false};

std::unique_ptr<ToneOutput> openToneOutput() {
    if (auto speaker = openPcSpeaker()) {
        return speaker;
    }
    if (auto alsa = openAlsaTone()) {
        return alsa;
    }
    return std::make_unique<Silence>();
}

void muteFromSignal() {
    // The flag goes first: a PC-speaker set that starts after it sends 0 too.
    speakerMuted.store(true);
    silencePcSpeakerFromSignal();
}

void unmuteFromSignal() {
    speakerMuted.store(false);
}

} // namespace platform::term
