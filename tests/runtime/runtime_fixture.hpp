// A headless machine with the runtime reset before and after each test.
#pragma once

#include "runtime/startup.hpp"
#include "toolkit/sound.hpp"

#include "support/machine_fixture.hpp"

#include <cstddef>
#include <string>

namespace runtimetest {

class RuntimeTest : public testsupport::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        runtime::resetState();
        toolkit::SoundOn = true;
        toolkit::AlertColours = {toolkit::Colour::Yellow, toolkit::Colour::Red};
    }
    void TearDown() override {
        // Unhooks a clock a failing test left installed, while its machine is still bound.
        runtime::resetState();
        MachineTest::TearDown();
    }

    // Fills the screen with a pattern of distinct characters and attributes.
    void patternScreen() {
        for (std::size_t i = 0; i < platform::ScreenBytes; i += 2) {
            m.screen()[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
            m.screen()[i + 1] = static_cast<std::uint8_t>((i / 2) % 127 + 1);
        }
    }

    // What the console received from a given point of the transcript on.
    std::string consoleSince(std::size_t mark) const { return m.transcript().substr(mark); }

    int tonesAt(int hertz) const {
        int n = 0;
        for (const auto& tone : m.tones()) {
            n += tone.hertz == hertz ? 1 : 0;
        }
        return n;
    }
};

} // namespace runtimetest
