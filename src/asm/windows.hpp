// The assembler's own error windows: one pattern shared by every rejection of a line.
#pragma once

namespace sxasm {

enum class Window {
    InvalidLine,             // a character other than 0-9, A-Z in the mnemonic
    LongAddress,             // an operand of more than 4 characters with a hexadecimal digit
    LongOperand,             // the same without one
    UnknownMnemonic,         // F8, B8 or DC typed as the mnemonic
    CountRange,              // an SVC number that is no hexadecimal digit
    ShiftCountRange,         // a shift count that is none, 0, or no hexadecimal digit
    Format1Operand,          // format 1 takes no operand
    Format2TooLong,          // more than two register digits
    Format2NoAddress,        // a format-2 instruction without operand
    CountNotRegister,        // SVC given a register
    RegisterThenCount,       // a shift given two registers
    TwoRegistersOnly,        // the pairs given one register
    OneRegisterOnly,         // CLEAR, TIXR given two registers
    ImmediateOrIndirectJump, // JEQ, JGT, JLT with # or @
    EmptyAddress,            // formats 3/4 without address
};

// Shows the window; returns when the user has closed it.
void showWindow(Window window);

} // namespace sxasm
