// Whole runs of both programs on the headless machine, and what their result area shows.
#pragma once

#include "asm/assembler.hpp"
#include "calc/calculator.hpp"
#include "support/program_run.hpp"

#include <string>

namespace objectcode {

// The sound question answered N, then Enter on the About box's OK button.
class AssemblerRun : public testsupport::ProgramRun {
  public:
    AssemblerRun() : ProgramRun([] { sxasm::runAssembler(); }) {
        keys(platform::KeyScript().key('n').enter());
    }
};

// Enter on the About box; the analysing spinner plays one short pass.
class CalculatorRun : public testsupport::ProgramRun {
  public:
    CalculatorRun() : ProgramRun([] { sxcalc::runCalculator(); }) {
        m.setRandomSource([](int) { return 1; });
        keys(platform::KeyScript().enter());
    }
};

// The closing question of a pass: the line or the calculation was accepted.
inline bool asksToContinue(const platform::ScreenMemory& screen) {
    return testsupport::textAt(screen, 14, 22, 36) == "DESEAS SEGUIR CON EL PROGRAMA  [S/N]";
}

// The object code field at (47,19), trailing blanks dropped.
inline std::string objectCodeShown(const platform::ScreenMemory& screen) {
    std::string code = testsupport::textAt(screen, 47, 19, 8);
    code.erase(code.find_last_not_of(' ') + 1);
    return code;
}

} // namespace objectcode
