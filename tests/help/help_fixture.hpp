// A fresh machine whose screen is a varied pattern, so a screen that comes back from a help
// screen is known to be the one that was there, cell by cell.
#pragma once

#include "help/help.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"

#include "support/machine_fixture.hpp"

#include <vector>

namespace helptest {

class HelpTest : public testsupport::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
        toolkit::SoundOn = true;
        help::resetState();
        for (int i = 0; i < platform::ScreenBytes; i += 2) {
            const auto cell = static_cast<std::size_t>(i);
            m.screen()[cell] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
            m.screen()[cell + 1] = static_cast<std::uint8_t>((i / 2 * 37) % 256);
        }
        before = m.screen();
        m.setWaitObserver([this] { seen.push_back(m.screen()); });
    }

    // The screen as it was at each wait (every key read, every delay), in order.
    std::vector<platform::ScreenMemory> seen;
    platform::ScreenMemory before{};
};

} // namespace helptest
