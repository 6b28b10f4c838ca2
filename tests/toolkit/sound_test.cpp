/*
 * Checks sirens and beeps through the simulated machine's tone log, where an event holds a pitch
 * and the microsecond at which it starts, pitch 0 being silence. sirenAt walks a stretch of that
 * log and compares each event with the time it is due. Sounds advance the machine's clock, so the
 * tests also check how long the calls take.
 */
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"

#include "support/machine_fixture.hpp"

#include <vector>

using testsupport::MachineTest;

namespace {

// One step per hertz with both ends counted, 3081 in all.
constexpr int SweepSteps = 3520 - 440 + 1;
constexpr std::int64_t SweepMicros = std::int64_t{SweepSteps} * toolkit::SirenStepMicros;
constexpr std::int64_t RestMicros = 25'000;

class Sound : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
        toolkit::resetSoundState();
    }
};

// The tone log from index first holds `sweeps` sweeps started at `start`: 440..3520 Hz in
// steps of SirenStepMicros, then silence for 25 ms before the next sweep.
::testing::AssertionResult sirenAt(const std::vector<platform::ToneEvent>& tones, std::size_t first,
                                   std::int64_t start, int sweeps) {
    // Runs on across the sweeps. One sweep uses 3082 events, so the third starts at first + 6164.
    std::size_t at = first;
    std::int64_t t = start;
    for (int s = 0; s < sweeps; ++s) {
        for (int k = 0; k < SweepSteps; ++k, ++at) {
            const std::int64_t when = t + std::int64_t{k} * toolkit::SirenStepMicros;
            // The bounds test comes first, so a log that is too short fails here and is not read
            // past its end.
            if (at >= tones.size() || tones[at].hertz != 440 + k || tones[at].micros != when) {
                return ::testing::AssertionFailure() << "sweep " << s << " step " << k;
            }
        }
        if (at >= tones.size() || tones[at].hertz != 0 || tones[at].micros != t + SweepMicros) {
            return ::testing::AssertionFailure() << "no silence after sweep " << s;
        }
        ++at;
        t += SweepMicros + RestMicros;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Sound, SirenSweepsThenRests) {
    // Counts of zero and below make no sound and take no time.
    toolkit::siren(0);
    toolkit::siren(-4);
    EXPECT_TRUE(m.tones().empty());
    EXPECT_EQ(m.now(), 0);

    const std::int64_t start = m.now();
    toolkit::siren(3);
    ASSERT_EQ(m.tones().size(), static_cast<std::size_t>(3 * (SweepSteps + 1)));
    EXPECT_TRUE(sirenAt(m.tones(), 0, start, 3));
    // The rest follows the last sweep too.
    EXPECT_EQ(m.now(), start + 3 * (SweepMicros + RestMicros));
    EXPECT_EQ(m.currentTone(), 0);
    // About 0.2 s a sweep.
    EXPECT_GE(SweepMicros, 150'000);
    // Together the two limits admit whole step lengths from 49 to 97 microseconds.
    EXPECT_LE(SweepMicros, 300'000);
}

TEST_F(Sound, SlowStepsDoNotStretchTheSweep) {
    // Every hundredth wait of the sweep comes 1 ms late, as on a loaded machine.
    int waits = 0;
    // A siren that merely added up its waits would end late by the sum of these delays.
    m.setWaitObserver([&] {
        if (++waits % 100 == 0) {
            m.delay(1);
        }
    });
    toolkit::siren(1);
    m.setWaitObserver(nullptr);
    ASSERT_FALSE(m.tones().empty());
    EXPECT_EQ(m.tones().back().hertz, 0);
    EXPECT_EQ(m.tones().back().micros, SweepMicros); // the silence starts on time
    EXPECT_EQ(m.now(), SweepMicros + RestMicros);
}

TEST_F(Sound, BeepAndItsSilentPause) {
    // Pitches below 19 Hz log no tone but still take their time, here 40 + 10 ms.
    toolkit::beep(10, 40);
    toolkit::beep(18, 10);
    EXPECT_TRUE(m.tones().empty());
    EXPECT_EQ(m.now(), 50'000);

    toolkit::beep(19, 5);
    toolkit::beep(450, 50);
    ASSERT_EQ(m.tones().size(), 4U);
    EXPECT_EQ(m.tones()[0].hertz, 19);
    EXPECT_EQ(m.tones()[1].hertz, 0);
    EXPECT_EQ(m.tones()[1].micros, 55'000);
    EXPECT_EQ(m.tones()[2].hertz, 450);
    // Starts at the same microsecond as the silence before it, 50 + 5 ms into the test; its own 50
    // ms then end at 105 ms.
    EXPECT_EQ(m.tones()[2].micros, 55'000);
    EXPECT_EQ(m.tones()[3].hertz, 0);
    EXPECT_EQ(m.tones()[3].micros, 105'000);
}

TEST_F(Sound, AlertColoursFollowTheDisplay) {
    toolkit::MonoDisplay = true;
    toolkit::setAlertColours();
    EXPECT_EQ(toolkit::AlertColours.foreground, toolkit::Colour::Black);
    EXPECT_EQ(toolkit::AlertColours.background, toolkit::Colour::LightGrey);
    toolkit::MonoDisplay = false;
    toolkit::setAlertColours();
    EXPECT_EQ(toolkit::AlertColours.foreground, toolkit::Colour::Yellow);
    EXPECT_EQ(toolkit::AlertColours.background, toolkit::Colour::Red);
    // Switched off first, so that the true below can come only from the reset.
    toolkit::SoundOn = false;
    toolkit::resetSoundState();
    EXPECT_TRUE(toolkit::SoundOn);
}

} // namespace
