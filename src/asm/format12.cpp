#include "asm/formats.hpp"

#include "asm/messages.hpp"
#include "model/convert.hpp"
#include "platform/cp437.hpp"
#include "toolkit/window.hpp"

#include <charconv>
#include <cstdint>
#include <string>

namespace sxasm {

using platform::operator""_cp;

namespace {

// The bits of one hexadecimal digit through the decimal conversion; false when the
// conversion rejected the digit (it has shown its window).
bool digitBits(std::string_view digit, std::string& bits) {
    std::string decimal;
    bool ok = false;
    model::hexToDec(digit, decimal, ok);
    if (!ok) {
        return false;
    }
    int value = 0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    bits = model::nibbleToBin(static_cast<std::int16_t>(value));
    return true;
}

// The opcode, its two digits in binary and the start of the object code.
bool showOpcode(std::string_view opcode) {
    std::string low;
    std::string high;
    if (!digitBits(opcode.substr(1, 1), low) || !digitBits(opcode.substr(0, 1), high)) {
        return false;
    }
    writeResult(5, 18, high);
    writeResult(15, 18, low);
    writeResult(12, 4, opcode);
    writeResult(47, 19, opcode);
    return true;
}

} // namespace

void writeResult(int column, int row, std::string_view text) {
    toolkit::writeAt(column, row, 15, 5, text);
}

bool assembleFormat1(const model::Instruction& instruction, std::string_view operand) {
    if (!operand.empty()) {
        showErrorWindow(15, 11, 65, 16, {{22, 13, "Error en la entrada para el Formato 1"}},
                        {25, 15, PressEnterToContinue});
        return false;
    }
    return showOpcode(instruction.opcode);
}

bool assembleFormat2(const model::Instruction& instruction, std::string_view operand) {
    using model::Format2Operand;
    if (operand.size() > 2) {
        showErrorWindow(15, 11, 70, 16, {{25, 13, "Longitud para Codigo Objeto Imposible"}},
                        {25, 15, PressEnterToContinue});
        return false;
    }
    if (!showOpcode(instruction.opcode)) {
        return false;
    }
    const Format2Operand kind = instruction.operand;
    if (operand.empty()) {
        showErrorWindow(8, 10, 71, 16,
                        {{16, 12, "Codigo Objeto No Computable con esa Direccion"},
                         {10, 13, "Long. de Direccion = 0 y no forma parte del Formato 2"}},
                        {25, 15, EnterContinues});
        return false;
    }
    if (operand == "," && kind == Format2Operand::Count) {
        showErrorWindow(15, 11, 70, 20,
                        {{20, 13, "En este formato 2 no se recibe un registro"},
                         {20, 14, "Solo el valor de \"n\"=[0..F] Hexadecimal."},
                         {20, 15, "Algunos valores son similares a los regs."},
                         {20, 16, "Pero se hace un exacto análisis para"_cp},
                         {20, 17, "!Diferenciarlos!."}},
                        {25, 19, PressEnterToContinue});
        return false;
    }
    if (operand == "," && kind == Format2Operand::RegisterCount) {
        showErrorWindow(15, 11, 70, 17,
                        {{20, 13, "En este formato 2 se recibe primero un registro"},
                         {20, 14, "seguido de un valor."}},
                        {25, 16, PressEnterToContinue});
        return false;
    }
    if (operand == "," && kind != Format2Operand::OneRegister) {
        showErrorWindow(15, 11, 70, 17, {{20, 13, "En este Formato 2 solo se reciben 2 registros"}},
                        {25, 16, PressEnterToContinue});
        return false;
    }
    if (operand == "," || operand == ",,") {
        showErrorWindow(15, 11, 70, 17,
                        {{25, 13, "En este Formato 2 y con este nemonico"},
                         {25, 14, "solo se recibe un registro"}},
                        {25, 16, PressEnterToContinue});
        return false;
    }
    writeResult(49, 19, operand);
    if (operand.size() == 1) {
        writeResult(50, 19, "0");
    }
    return true;
}

} // namespace sxasm
