// A whole run of the line assembler on the headless machine.
#pragma once

#include "asm/assembler.hpp"
#include "platform/cp437.hpp"
#include "support/program_run.hpp"

#include <string>
#include <string_view>

namespace asmtest {

using platform::KeyScript;

// Every run starts with the sound question, then Enter on the About box's OK button (keys
// 0 and 1 of the script).
class AsmRun : public testsupport::ProgramRun {
  public:
    explicit AsmRun(bool sounds = false) : ProgramRun([] { sxasm::runAssembler(); }) {
        keys(KeyScript().key(sounds ? 's' : 'n').enter());
    }
};

// The text of the screen from (column, row) on, as UTF-8, as many cells as expected has
// characters; for comparing with UTF-8 texts of a table.
std::string utf8At(const platform::ScreenMemory& screen, int column, int row,
                   std::string_view expectedUtf8);

// Whether the screen shows the closing question of a pass.
bool asksToContinue(const platform::ScreenMemory& screen);

} // namespace asmtest
