// The SIC/XE instruction set as both programs know it, and the fixed machine state against
// which every target address is judged.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace model {

// Assembler tables: element 0 is "START"; row k holds its mnemonic at 2k-1 and its opcode
// text (two upper-case hexadecimal digits) at 2k. Rows in alphabetical order of mnemonic.
extern const std::array<std::string_view, 1 + 2 * 6> Format1Table;
extern const std::array<std::string_view, 1 + 2 * 11> Format2Table;
extern const std::array<std::string_view, 1 + 2 * 42> Format34Table;
// Calculator tables: element 0 is "START", elements 1..N are opcode texts.
extern const std::array<std::string_view, 1 + 17> Format12CodeTable;
extern const std::array<std::string_view, 1 + 42> Format34CodeTable;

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
// When text is the mnemonic of a row: found = true and text becomes the row's opcode text;
// otherwise found = false and text is left as it was.
void findFormat1Opcode(std::string& text, bool& found);
void findFormat2Opcode(std::string& text, bool& found);
void findFormat34Opcode(std::string& text, bool& found);

bool isFormat12Code(std::string_view text);
bool isFormat34Code(std::string_view text);

} // namespace model
