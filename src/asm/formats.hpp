// The end of a pass for each instruction format: checks, result fields and object code.
// Each returns true when the line was assembled (the result is on the screen) and false
// when its error window has been shown.
#pragma once

#include "asm/capture.hpp"
#include "model/tables.hpp"

#include <string_view>

namespace sxasm {

// Writes a result field in white on magenta.
void writeResult(int column, int row, std::string_view text);

bool assembleFormat1(const model::Instruction& instruction, std::string_view operand);
bool assembleFormat2(const model::Instruction& instruction, std::string_view operand);
// flagsProduced: the flags are this line's own (the jump rule looks at nothing else).
bool assembleFormat34(const model::Instruction& instruction, std::string_view operand,
                      const model::Flags& flags, bool flagsProduced);

} // namespace sxasm
