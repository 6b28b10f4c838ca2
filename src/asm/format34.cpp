#include "asm/formats.hpp"

#include "asm/messages.hpp"
#include "model/rule_screen.hpp"
#include "model/rules.hpp"
#include "platform/cp437.hpp"

#include <string>

namespace sxasm {

using platform::operator""_cp;

namespace {

bool isDigitOrLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

void showNotHex() {
    if (model::RuleScreen* screen = model::ruleScreen()) {
        screen->showDiagnostic(model::RuleDiagnostic::NotHex, model::Program::Assembler);
    }
}

std::string oneChar(char c) {
    return std::string(1, c);
}

} // namespace

bool assembleFormat34(const model::Instruction& instruction, std::string_view operand,
                      const LineFlags& flags, bool flagsProduced) {
    const std::string_view opcode = instruction.opcode;
    writeResult(12, 4, opcode);

    // JEQ, JGT, JLT take neither immediate nor indirect addressing. Only flags that this
    // line produced count: a missing or rejected operand leaves the last line's flags.
    const bool immediate = flags.n == '0' && flags.i == '1';
    const bool indirect = flags.n == '1' && flags.i == '0';
    if (flagsProduced && instruction.conditionalJump && (immediate || indirect)) {
        showErrorWindow(15, 11, 70, 17,
                        {{25, 13, "No es Válido usar direccionamiento"_cp},
                         {25, 14, "Inmediato ó Indirecto Con ese Nemonico"_cp}},
                        {25, 16, PressEnterToContinue});
        return false;
    }

    // «#hhh,X» and «@hhh,X» keep their prefix: indexing is not allowed with it.
    if (!operand.empty() && (operand.front() == '#' || operand.front() == '@')) {
        if (!model::checkIndexing(flags.n, flags.i, flags.x, model::Program::Assembler, operand)
                 .accepted) {
            return false;
        }
    }

    for (char c : operand) {
        if (!isDigitOrLetter(c)) {
            showNotHex();
            return false;
        }
    }

    if (operand.empty()) {
        showErrorWindow(15, 11, 70, 17,
                        {{25, 13, "Para el Formato 3 ó 4 se requiere"_cp},
                         {25, 14, "una Dirección Válida y no vacia."_cp}},
                        {25, 16, PressEnterToContinue});
        return false;
    }

    writeResult(5, 18, model::firstDigitBits(opcode));
    writeResult(15, 18, model::secondDigitBits(opcode, '\0', '\0'));
    writeResult(26, 4, oneChar(flags.n));
    const std::string withFlags = model::secondDigitBits(opcode, flags.n, flags.i);
    writeResult(32, 4, oneChar(flags.i));
    writeResult(15, 18, withFlags);
    writeResult(38, 4, oneChar(flags.x));
    if (!model::checkIndexing(flags.n, flags.i, flags.x, model::Program::Assembler, operand)
             .accepted) {
        return false;
    }
    writeResult(44, 4, oneChar(flags.b));
    if (!model::checkFlagSet(flags.n, flags.i, flags.x, flags.b, flags.p, false,
                             model::Program::Assembler)
             .accepted) {
        return false;
    }
    writeResult(50, 4, oneChar(flags.p));
    writeResult(56, 4, oneChar(flags.e));
    writeResult(25, 18, std::string{flags.x, flags.b, flags.p, flags.e});

    writeResult(63, 4, operand);

    const model::Flags bits{flags.n, flags.i, flags.x, flags.b, flags.p, flags.e};
    const std::string address = model::normaliseAddress(operand);
    if (!model::isHexText(address)) {
        showNotHex();
        return false;
    }
    return model::evaluateAddress(opcode, bits, address, model::Program::Assembler).accepted;
}

} // namespace sxasm
