/*
 * Answers exact, case-sensitive text lookups on the instruction and register tables. The mnemonic
 * tables are flat arrays of alternating mnemonic and opcode, so one search yields a row number
 * that serves both the yes/no tests and the opcode lookups. A miss comes back as a value no hit
 * can produce, such as row 0 or an empty optional.
 */
#include "model/tables.hpp"

#include <algorithm>

namespace model {

const std::array<RegisterEntry, 9> RegisterNumber = {{
    {"A", '0'},
    {"X", '1'},
    {"L", '2'},
    {"B", '3'},
    {"S", '4'},
    {"T", '5'},
    {"F", '6'},
    {"PC", '8'},
    {"SW", '9'},
}};

namespace {

// The row whose mnemonic equals text (1..N), or 0. Element 0 is never compared.
template <std::size_t Size>
std::size_t mnemonicRow(const std::array<std::string_view, Size>& table, std::string_view text) {
    // N rows take 1 + 2N elements: Format1Table has 13, so the last row tried is 6, at element 11.
    for (std::size_t row = 1; 2 * row < Size; ++row) {
        if (table[2 * row - 1] == text) {
            return row;
        }
    }
    return 0;
}

template <std::size_t Size>
bool isCode(const std::array<std::string_view, Size>& table, std::string_view text) {
    // Skipping the front element keeps START from passing as an opcode.
    return std::find(table.begin() + 1, table.end(), text) != table.end();
}

template <std::size_t Size>
std::optional<std::string_view> findOpcode(const std::array<std::string_view, Size>& table,
                                           std::string_view text) {
    const std::size_t row = mnemonicRow(table, text);
    if (row == 0) {
        return std::nullopt;
    }
    // FLOAT is row 2 of Format1Table, so its opcode C0 comes from element 4.
    return table[2 * row];
}

} // namespace

const Instruction* findInstruction(std::string_view text) {
    for (const Instruction& instruction : InstructionSet) {
        if (instruction.mnemonic == text) {
            return &instruction;
        }
    }
    return nullptr;
}

char registerDigit(std::string_view name) {
    for (const auto& entry : RegisterNumber) {
        if (entry.name == name) {
            return entry.digit;
        }
    }
    // The code 0 differs from the character '0', which is the digit of register A.
    return '\0';
}

bool isFormat1Mnemonic(std::string_view text) {
    return mnemonicRow(Format1Table, text) != 0;
}
bool isFormat2Mnemonic(std::string_view text) {
    return mnemonicRow(Format2Table, text) != 0;
}
bool isFormat34Mnemonic(std::string_view text) {
    return mnemonicRow(Format34Table, text) != 0;
}

std::optional<std::string_view> findFormat1Opcode(std::string_view mnemonic) {
    return findOpcode(Format1Table, mnemonic);
}
std::optional<std::string_view> findFormat2Opcode(std::string_view mnemonic) {
    return findOpcode(Format2Table, mnemonic);
}
std::optional<std::string_view> findFormat34Opcode(std::string_view mnemonic) {
    return findOpcode(Format34Table, mnemonic);
}

bool isFormat12Code(std::string_view text) {
    return isCode(Format12CodeTable, text);
}
bool isFormat34Code(std::string_view text) {
    return isCode(Format34CodeTable, text);
}

bool endsAMnemonicTable(std::string_view text) {
    // Each row ends with its opcode, so back() belongs to the alphabetically last mnemonic and
    // changes if a later one joins InstructionSet.
    return text == Format1Table.back() || text == Format2Table.back() ||
           text == Format34Table.back();
}

} // namespace model
