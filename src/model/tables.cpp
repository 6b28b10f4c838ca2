#include "model/tables.hpp"

#include <algorithm>

namespace model {

const std::array<std::string_view, 1 + 2 * 6> Format1Table = {
    "START", "FIX", "C4", "FLOAT", "C0", "HIO", "F4", "NORM", "C8", "SIO", "F0", "TIO", "F8",
};

const std::array<std::string_view, 1 + 2 * 11> Format2Table = {
    "START", "ADDR",   "90", "CLEAR",  "B4", "COMPR", "A0", "DIVR", "9C", "MULR", "98", "RMO",
    "AC",    "SHIFTL", "A4", "SHIFTR", "A8", "SUBR",  "94", "SVC",  "B0", "TIXR", "B8",
};

const std::array<std::string_view, 1 + 2 * 42> Format34Table = {
    "START", "ADD",  "18",   "ADDF", "58",   "AND", "40",  "COMP", "28",  "COMPF", "88",
    "DIV",   "24",   "DIVF", "64",   "J",    "3C",  "JEQ", "30",   "JGT", "34",    "JLT",
    "38",    "JSUB", "48",   "LDA",  "00",   "LDB", "68",  "LDCH", "50",  "LDF",   "70",
    "LDL",   "08",   "LDS",  "6C",   "LDT",  "74",  "LDX", "04",   "LPS", "D0",    "MUL",
    "20",    "MULF", "60",   "OR",   "44",   "RD",  "D8",  "RSUB", "4C",  "SSK",   "EC",
    "STA",   "0C",   "STB",  "78",   "STCH", "54",  "STF", "80",   "STI", "D4",    "STL",
    "14",    "STS",  "7C",   "STSW", "E8",   "STT", "84",  "STX",  "10",  "SUB",   "1C",
    "SUBF",  "5C",   "TD",   "E0",   "TIX",  "2C",  "WD",  "DC",
};

const std::array<std::string_view, 1 + 17> Format12CodeTable = {
    "START", "90", "B4", "A0", "9C", "C4", "C0", "F4", "98",
    "C8",    "AC", "A4", "A8", "F0", "94", "B0", "F8", "B8",
};

const std::array<std::string_view, 1 + 42> Format34CodeTable = {
    "START", "18", "58", "40", "28", "88", "24", "64", "3C", "30", "34", "38", "48", "00", "68",
    "50",    "70", "08", "6C", "74", "04", "D0", "20", "60", "44", "D8", "4C", "EC", "0C", "78",
    "54",    "80", "D4", "14", "7C", "E8", "84", "10", "1C", "5C", "E0", "2C", "DC",
};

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
    for (std::size_t row = 1; 2 * row < Size; ++row) {
        if (table[2 * row - 1] == text) {
            return row;
        }
    }
    return 0;
}

template <std::size_t Size>
bool isCode(const std::array<std::string_view, Size>& table, std::string_view text) {
    return std::find(table.begin() + 1, table.end(), text) != table.end();
}

template <std::size_t Size>
void findOpcode(const std::array<std::string_view, Size>& table, std::string& text, bool& found) {
    const std::size_t row = mnemonicRow(table, text);
    found = row != 0;
    if (found) {
        text = std::string(table[2 * row]);
    }
}

} // namespace

char registerDigit(std::string_view name) {
    for (const auto& entry : RegisterNumber) {
        if (entry.name == name) {
            return entry.digit;
        }
    }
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

void findFormat1Opcode(std::string& text, bool& found) {
    findOpcode(Format1Table, text, found);
}
void findFormat2Opcode(std::string& text, bool& found) {
    findOpcode(Format2Table, text, found);
}
void findFormat34Opcode(std::string& text, bool& found) {
    findOpcode(Format34Table, text, found);
}

bool isFormat12Code(std::string_view text) {
    return isCode(Format12CodeTable, text);
}
bool isFormat34Code(std::string_view text) {
    return isCode(Format34CodeTable, text);
}

} // namespace model
