// The SIC/XE instruction set as both programs know it, and the fixed machine state against
// which every target address is judged.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace model {

enum class Format { One, Two, ThreeFour };

// What a format-2 instruction takes after its mnemonic.
enum class Format2Operand {
    None,          // not a format-2 instruction
    Count,         // SVC n: one hexadecimal digit, no register
    OneRegister,   // CLEAR r1, TIXR r1
    RegisterCount, // SHIFTL r1,n and SHIFTR r1,n
    TwoRegisters,  // ADDR r1,r2 and the others
};

struct Instruction {
    std::string_view mnemonic;
    std::string_view opcode; // two upper-case hexadecimal digits
    Format format;
    Format2Operand operand = Format2Operand::None;
    // JEQ, JGT, JLT: the conditional jumps, which take neither immediate nor indirect
    // addressing in the assembler.
    bool conditionalJump = false;
};

// Every instruction, once, in alphabetical order of mnemonic.
inline constexpr std::array<Instruction, 59> InstructionSet = [] {
    using enum Format;
    using enum Format2Operand;
    return std::array<Instruction, 59>{{
        {"ADD", "18", ThreeFour},
        {"ADDF", "58", ThreeFour},
        {"ADDR", "90", Two, TwoRegisters},
        {"AND", "40", ThreeFour},
        {"CLEAR", "B4", Two, OneRegister},
        {"COMP", "28", ThreeFour},
        {"COMPF", "88", ThreeFour},
        {"COMPR", "A0", Two, TwoRegisters},
        {"DIV", "24", ThreeFour},
        {"DIVF", "64", ThreeFour},
        {"DIVR", "9C", Two, TwoRegisters},
        {"FIX", "C4", One},
        {"FLOAT", "C0", One},
        {"HIO", "F4", One},
        {"J", "3C", ThreeFour},
        {"JEQ", "30", ThreeFour, None, true},
        {"JGT", "34", ThreeFour, None, true},
        {"JLT", "38", ThreeFour, None, true},
        {"JSUB", "48", ThreeFour},
        {"LDA", "00", ThreeFour},
        {"LDB", "68", ThreeFour},
        {"LDCH", "50", ThreeFour},
        {"LDF", "70", ThreeFour},
        {"LDL", "08", ThreeFour},
        {"LDS", "6C", ThreeFour},
        {"LDT", "74", ThreeFour},
        {"LDX", "04", ThreeFour},
        {"LPS", "D0", ThreeFour},
        {"MUL", "20", ThreeFour},
        {"MULF", "60", ThreeFour},
        {"MULR", "98", Two, TwoRegisters},
        {"NORM", "C8", One},
        {"OR", "44", ThreeFour},
        {"RD", "D8", ThreeFour},
        {"RMO", "AC", Two, TwoRegisters},
        {"RSUB", "4C", ThreeFour},
        {"SHIFTL", "A4", Two, RegisterCount},
        {"SHIFTR", "A8", Two, RegisterCount},
        {"SIO", "F0", One},
        {"SSK", "EC", ThreeFour},
        {"STA", "0C", ThreeFour},
        {"STB", "78", ThreeFour},
        {"STCH", "54", ThreeFour},
        {"STF", "80", ThreeFour},
        {"STI", "D4", ThreeFour},
        {"STL", "14", ThreeFour},
        {"STS", "7C", ThreeFour},
        {"STSW", "E8", ThreeFour},
        {"STT", "84", ThreeFour},
        {"STX", "10", ThreeFour},
        {"SUB", "1C", ThreeFour},
        {"SUBF", "5C", ThreeFour},
        {"SUBR", "94", Two, TwoRegisters},
        {"SVC", "B0", Two, Count},
        {"TD", "E0", ThreeFour},
        {"TIO", "F8", One},
        {"TIX", "2C", ThreeFour},
        {"TIXR", "B8", Two, OneRegister},
        {"WD", "DC", ThreeFour},
    }};
}();

// The instruction whose mnemonic is exactly text, or nullptr.
const Instruction* findInstruction(std::string_view text);

namespace detail {

// Which tables an instruction belongs to: the calculator's first table holds formats 1
// and 2 together.
constexpr bool inGroup(const Instruction& instruction, Format format, bool withFormat2) {
    return instruction.format == format || (withFormat2 && instruction.format == Format::Two);
}

constexpr std::size_t groupSize(Format format, bool withFormat2) {
    std::size_t n = 0;
    for (const Instruction& instruction : InstructionSet) {
        n += inGroup(instruction, format, withFormat2) ? 1 : 0;
    }
    return n;
}

// Element 0 is "START"; row k holds its mnemonic at 2k-1 and its opcode at 2k.
template <Format F> constexpr auto mnemonicTable() {
    std::array<std::string_view, 1 + 2 * groupSize(F, false)> table{"START"};
    std::size_t at = 1;
    for (const Instruction& instruction : InstructionSet) {
        if (instruction.format == F) {
            table[at++] = instruction.mnemonic;
            table[at++] = instruction.opcode;
        }
    }
    return table;
}

// Element 0 is "START", then the opcodes.
template <Format F, bool WithFormat2> constexpr auto codeTable() {
    std::array<std::string_view, 1 + groupSize(F, WithFormat2)> table{"START"};
    std::size_t at = 1;
    for (const Instruction& instruction : InstructionSet) {
        if (inGroup(instruction, F, WithFormat2)) {
            table[at++] = instruction.opcode;
        }
    }
    return table;
}

} // namespace detail

// The assembler's three tables and the calculator's two, laid out as the programs search
// them and made from InstructionSet, rows in alphabetical order of mnemonic.
inline constexpr auto Format1Table = detail::mnemonicTable<Format::One>();
inline constexpr auto Format2Table = detail::mnemonicTable<Format::Two>();
inline constexpr auto Format34Table = detail::mnemonicTable<Format::ThreeFour>();
inline constexpr auto Format12CodeTable = detail::codeTable<Format::One, true>();
inline constexpr auto Format34CodeTable = detail::codeTable<Format::ThreeFour, false>();

// Register names and the digit that format-2 instructions encode for them.
struct RegisterEntry {
    std::string_view name;
    char digit;
};
extern const std::array<RegisterEntry, 9> RegisterNumber;
// The digit of a register name ("A", "PC", ...), or '\0' for no register.
char registerDigit(std::string_view name);

inline constexpr int BaseValue = 0x6000;
inline constexpr int IndexValue = 0x90;
inline constexpr int PcValue = 0x3000;
inline constexpr int MemoryMax = 0xC303;
inline constexpr int Format3FieldMax = 0xFFF;

bool isFormat1Mnemonic(std::string_view text);
bool isFormat2Mnemonic(std::string_view text);
bool isFormat34Mnemonic(std::string_view text);
// The opcode text of the row whose mnemonic is exactly that, or nothing.
std::optional<std::string_view> findFormat1Opcode(std::string_view mnemonic);
std::optional<std::string_view> findFormat2Opcode(std::string_view mnemonic);
std::optional<std::string_view> findFormat34Opcode(std::string_view mnemonic);

bool isFormat12Code(std::string_view text);
bool isFormat34Code(std::string_view text);

// The opcode that ends one of the three mnemonic tables (F8, B8, DC); the assembler refuses
// these as mnemonics of their own.
bool endsAMnemonicTable(std::string_view text);

} // namespace model
