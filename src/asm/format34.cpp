/*
 * Finishes a line of format 3 or 4 by writing the opcode, the six flags and the address into the
 * result fields, with the rule checks of the model placed between the writes. The first failing
 * check shows its window and ends the pass with false. The last step passes opcode, flags and
 * normalised address to evaluateAddress, whose outcome decides the return value.
 */
#include "asm/formats.hpp"

#include "asm/windows.hpp"
#include "model/rules.hpp"
#include "runtime/rule_windows.hpp"
#include "session/main_screen.hpp"

#include <string>

namespace sxasm {

namespace {

void showNotHex() {
    runtime::showRuleDiagnostic(model::RuleDiagnostic::NotHex, model::Program::Assembler);
}

bool showRule(const model::RuleResult& result) {
    return runtime::showRuleResult(result, model::Program::Assembler);
}

std::string oneChar(char c) {
    return std::string(1, c);
}

} // namespace

bool assembleFormat34(const model::Instruction& instruction, std::string_view operand,
                      const model::Flags& flags, bool flagsProduced) {
    const std::string_view opcode = instruction.opcode;
    writeResult(session::OpcodeColumn, session::FieldRow, opcode);

    // JEQ, JGT, JLT take neither immediate nor indirect addressing. Only flags that this
    // line produced count: a missing or rejected operand leaves the last line's flags.
    const bool immediate = flags.n == '0' && flags.i == '1';
    const bool indirect = flags.n == '1' && flags.i == '0';
    if (flagsProduced && instruction.conditionalJump && (immediate || indirect)) {
        showWindow(Window::ImmediateOrIndirectJump);
        return false;
    }

    // «#hhh,X» and «@hhh,X» keep their prefix: indexing is not allowed with it.
    if (!operand.empty() && (operand.front() == '#' || operand.front() == '@')) {
        if (!showRule(model::checkIndexing(flags.n, flags.i, flags.x, operand))) {
            return false;
        }
    }

    // Stops the shade marker and commas before the bits and flags are written. Letters from G to Z
    // pass here and are left to the isHexText test after normalising.
    for (char c : operand) {
        if (!isDigitOrLetter(c)) {
            showNotHex();
            return false;
        }
    }

    // An empty operand runs through the loop above without a complaint, so it needs this test of
    // its own.
    if (operand.empty()) {
        showWindow(Window::EmptyAddress);
        return false;
    }

    writeResult(5, 18, model::firstDigitBits(opcode));
    // The second digit is shown without n and i first; withFlags later overwrites the same cells
    // with both included.
    writeResult(15, 18, model::secondDigitBits(opcode, '\0', '\0'));
    writeResult(session::FlagColumn[0], session::FieldRow, oneChar(flags.n));
    const std::string withFlags = model::secondDigitBits(opcode, flags.n, flags.i);
    writeResult(session::FlagColumn[1], session::FieldRow, oneChar(flags.i));
    writeResult(15, 18, withFlags);
    writeResult(session::FlagColumn[2], session::FieldRow, oneChar(flags.x));
    // The x flag is already on the screen at this point, so a refusal leaves the fields written so
    // far visible.
    if (!showRule(model::checkIndexing(flags.n, flags.i, flags.x, operand))) {
        return false;
    }
    writeResult(session::FlagColumn[3], session::FieldRow, oneChar(flags.b));
    if (!showRule(model::checkFlagSet(flags.n, flags.i, flags.x, flags.b, flags.p, false))) {
        return false;
    }
    writeResult(session::FlagColumn[4], session::FieldRow, oneChar(flags.p));
    writeResult(session::FlagColumn[5], session::FieldRow, oneChar(flags.e));
    writeResult(25, 18, std::string{flags.x, flags.b, flags.p, flags.e});

    writeResult(session::AddressColumn, session::FieldRow, operand);

    const std::string address = model::normaliseAddress(operand);
    if (!model::isHexText(address)) {
        showNotHex();
        return false;
    }
    return showRule(model::evaluateAddress(opcode, flags, address));
}

} // namespace sxasm
