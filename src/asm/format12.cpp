#include "asm/formats.hpp"

#include "asm/windows.hpp"
#include "model/convert.hpp"
#include "runtime/rule_windows.hpp"
#include "session/main_screen.hpp"
#include "toolkit/window.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace sxasm {

namespace {

// The bits of one hexadecimal digit through the decimal conversion; nothing when the
// conversion rejected the digit, after its window.
std::optional<std::string> digitBits(std::string_view digit) {
    const std::optional<std::string> decimal = model::hexToDec(digit);
    if (!decimal) {
        runtime::showInvalidHexFormat();
        return std::nullopt;
    }
    int value = 0;
    // The digit passes through its decimal text: "F" becomes "15", then the number 15, then the
    // bits 1111.
    std::from_chars(decimal->data(), decimal->data() + decimal->size(), value);
    return model::nibbleToBin(static_cast<std::int16_t>(value));
}

// The opcode, its two digits in binary and the start of the object code.
bool showOpcode(std::string_view opcode) {
    // Both digits are converted before anything is written, so a rejected digit leaves the result
    // fields as they were.
    const std::optional<std::string> low = digitBits(opcode.substr(1, 1));
    if (!low) {
        return false;
    }
    const std::optional<std::string> high = digitBits(opcode.substr(0, 1));
    if (!high) {
        return false;
    }
    writeResult(5, 18, *high);
    writeResult(15, 18, *low);
    writeResult(session::OpcodeColumn, session::FieldRow, opcode);
    writeResult(47, 19, opcode);
    return true;
}

} // namespace

void writeResult(int column, int row, std::string_view text) {
    toolkit::writeAt(column, row, {runtime::ResultFg, runtime::ResultBg}, text);
}

bool assembleFormat1(const model::Instruction& instruction, std::string_view operand) {
    if (!operand.empty()) {
        showWindow(Window::Format1Operand);
        return false;
    }
    return showOpcode(instruction.opcode);
}

bool assembleFormat2(const model::Instruction& instruction, std::string_view operand) {
    using model::Format2Operand;
    // Two characters is also the length of the ",," marker, which has to pass this test to reach
    // its own window below.
    if (operand.size() > 2) {
        showWindow(Window::Format2TooLong);
        return false;
    }
    if (!showOpcode(instruction.opcode)) {
        return false;
    }
    const Format2Operand kind = instruction.operand;
    if (operand.empty()) {
        showWindow(Window::Format2NoAddress);
        return false;
    }
    if (operand == NoRegisterForm && kind == Format2Operand::Count) {
        showWindow(Window::CountNotRegister);
        return false;
    }
    if (operand == NoRegisterForm && kind == Format2Operand::RegisterCount) {
        showWindow(Window::RegisterThenCount);
        return false;
    }
    // SVC and the shifts have been dealt with above, so this leaves the register pairs.
    if (operand == NoRegisterForm && kind != Format2Operand::OneRegister) {
        showWindow(Window::TwoRegistersOnly);
        return false;
    }
    if (operand == NoRegisterForm || operand == CommaForOneRegister) {
        showWindow(Window::OneRegisterOnly);
        return false;
    }
    writeResult(49, 19, operand);
    // An SVC number or a shift without a count gives one digit, and the other half of the byte is
    // shown as 0: "5" reads "50".
    if (operand.size() == 1) {
        writeResult(50, 19, "0");
    }
    return true;
}

} // namespace sxasm
