// A whole run of the calculator on the headless machine.
#pragma once

#include "calc/calculator.hpp"
#include "support/program_run.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace calctest {

using platform::KeyScript;
using testsupport::Shot;

class CalcRun : public testsupport::ProgramRun {
  public:
    CalcRun() : ProgramRun([] { sxcalc::runCalculator(); }) {
        // One pass of the analysing spinner, with silent tones: short, and visible to the
        // observer while it plays.
        m.setRandomSource([](int) { return 1; });
    }
};

// Two screens equal apart from the clock's eight cells at (71,25).
inline ::testing::AssertionResult sameFormApartFromClock(platform::ScreenMemory a,
                                                         platform::ScreenMemory b) {
    for (int column = 71; column <= 78; ++column) {
        const auto at = static_cast<std::size_t>(platform::cellOffset(column, 25));
        a[at] = b[at] = ' ';
        a[at + 1] = b[at + 1] = 0;
    }
    return testsupport::sameScreen(a, b);
}

// The text of the modify question box.
inline std::string questionText(const platform::ScreenMemory& screen, int length) {
    return testsupport::textAt(screen, 12, 6, length);
}

// The six flag cells of row 4 as one text, e.g. "1100 0".
inline std::string flagCells(const platform::ScreenMemory& screen) {
    std::string out;
    for (int column : {26, 32, 38, 44, 50, 56}) {
        out += testsupport::textAt(screen, column, 4, 1);
    }
    return out;
}

// The About box is closed with Enter; every script starts with it.
inline KeyScript afterAbout() {
    return KeyScript().enter();
}

} // namespace calctest
