/*
 * Checks the tables behind mnemonic, opcode and register look-ups, both for their layout and for
 * agreement with each other. The assembler's tables are flat: "START" at index 0, then row k with
 * its mnemonic at 2k - 1 and its opcode at 2k. The calculator's tables hold codes alone, with row
 * k at index k, and the tests derive their expected order from the assembler's tables. The
 * remaining tests cover exact matching, operand classes and the values returned for a text that is
 * not found.
 */
#include "model/tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

TEST(Tables, LayoutOfTheAssemblerTables) {
    EXPECT_EQ(model::Format1Table[0], "START");
    EXPECT_EQ(model::Format2Table[0], "START");
    EXPECT_EQ(model::Format34Table[0], "START");
    // Rows in alphabetical order of mnemonic, each opcode two upper-case hexadecimal digits.
    const auto check = [](const auto& table, std::size_t capacity) {
        // The condition is on the opcode's index 2k, the higher of the two, so both reads stay
        // inside the table.
        for (std::size_t k = 1; 2 * k < table.size(); ++k) {
            const auto mnemonic = table[2 * k - 1];
            const auto opcode = table[2 * k];
            EXPECT_LE(mnemonic.size(), capacity) << mnemonic;
            EXPECT_EQ(opcode.size(), 2U) << mnemonic;
            EXPECT_EQ(opcode.find_first_not_of("0123456789ABCDEF"), std::string_view::npos);
            // The first row has no predecessor: for k = 1 the unsigned index 2k - 3 would wrap
            // around.
            if (k > 1) {
                // Strictly less, so a repeated mnemonic fails as well as one out of order.
                EXPECT_LT(table[2 * k - 3], mnemonic);
            }
        }
    };
    check(model::Format1Table, 6);
    check(model::Format2Table, 6);
    check(model::Format34Table, 5);
    // Fixed positions catch a shift of the whole table: SHIFTL is row 7, hence index 13, and WD is
    // row 42, hence 83 with its opcode at 84.
    EXPECT_EQ(model::Format2Table[13], "SHIFTL");
    EXPECT_EQ(model::Format34Table[83], "WD");
    EXPECT_EQ(model::Format34Table[84], "DC");
}

TEST(Tables, CalculatorTablesHoldTheCodesOfTheAssemblerTables) {
    EXPECT_EQ(model::Format12CodeTable[0], "START");
    EXPECT_EQ(model::Format34CodeTable[0], "START");
    for (std::size_t k = 1; k <= 42; ++k) {
        EXPECT_EQ(model::Format34CodeTable[k], model::Format34Table[2 * k]) << k;
    }
    // Formats 1 and 2 together, in the alphabetical order of their mnemonics.
    std::map<std::string_view, std::string_view> byMnemonic;
    // The map sorts by mnemonic and so merges the two tables into the order the calculator uses:
    // DIVR of format 2 is followed by FIX of format 1.
    for (std::size_t k = 1; k <= 6; ++k) {
        byMnemonic[model::Format1Table[2 * k - 1]] = model::Format1Table[2 * k];
    }
    for (std::size_t k = 1; k <= 11; ++k) {
        byMnemonic[model::Format2Table[2 * k - 1]] = model::Format2Table[2 * k];
    }
    std::size_t k = 1;
    // k advances in step with the sorted map, starting at 1 to pass over "START".
    for (const auto& [mnemonic, code] : byMnemonic) {
        EXPECT_EQ(model::Format12CodeTable[k++], code) << mnemonic;
    }
}

// The rows with format 0 are near misses: a beginning of a mnemonic, a trailing blank, lower case,
// an opcode, and "START", which is in every table at index 0 but must not be found.
TEST(Tables, LookUpsCompareWholeMnemonicsExactly) {
    struct Case {
        const char* text;
        int format; // table that holds it, 0 for none
        const char* opcode;
    } cases[] = {
        {"FIX", 1, "C4"},  {"TIO", 1, "F8"}, {"ADDR", 2, "90"}, {"SHIFTR", 2, "A8"},
        {"TIXR", 2, "B8"}, {"ADD", 3, "18"}, {"LDA", 3, "00"},  {"WD", 3, "DC"},
        {"J", 3, "3C"},    {"SHIFT", 0, ""}, {"C4", 0, ""},     {"90", 0, ""},
        {"18", 0, ""},     {"START", 0, ""}, {"lda", 0, ""},    {"", 0, ""},
        {"LDA ", 0, ""},   {"ADDRX", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(model::isFormat1Mnemonic(c.text), c.format == 1);
        EXPECT_EQ(model::isFormat2Mnemonic(c.text), c.format == 2);
        EXPECT_EQ(model::isFormat34Mnemonic(c.text), c.format == 3);
        using Find = std::optional<std::string_view> (*)(std::string_view);
        const Find finders[] = {model::findFormat1Opcode, model::findFormat2Opcode,
                                model::findFormat34Opcode};
        // f numbers the tables as the format field does, with 3 for formats 3/4, so the array
        // index is one less.
        for (int f = 1; f <= 3; ++f) {
            const std::optional<std::string_view> opcode = finders[f - 1](c.text);
            EXPECT_EQ(opcode.has_value(), f == c.format) << "table " << f;
            if (opcode) {
                EXPECT_EQ(*opcode, c.opcode) << "table " << f;
            }
        }
    }
}

// Codes match exactly, with no trimming or change of case: "0C " and "0c" fail although 0C is a
// code of format 3/4.
TEST(Tables, CalculatorCodeTests) {
    EXPECT_TRUE(model::isFormat12Code("B8"));
    EXPECT_FALSE(model::isFormat34Code("B8"));
    EXPECT_TRUE(model::isFormat34Code("00"));
    EXPECT_TRUE(model::isFormat34Code("DC"));
    EXPECT_TRUE(model::isFormat12Code("F8"));
    EXPECT_FALSE(model::isFormat34Code("START"));
    EXPECT_FALSE(model::isFormat12Code("START"));
    EXPECT_FALSE(model::isFormat34Code(""));
    EXPECT_FALSE(model::isFormat34Code("0C "));
    EXPECT_FALSE(model::isFormat34Code("0c"));
    EXPECT_FALSE(model::isFormat34Code("LDA"));
}

// What the assembler decides from the instruction rather than from its name or code.
TEST(Tables, OperandClassesAndJumps) {
    using model::Format;
    using model::Format2Operand;
    // Lists only the exceptions; a format 2 instruction not named here must take two registers.
    const std::map<std::string_view, Format2Operand> format2 = {
        {"SVC", Format2Operand::Count},
        {"CLEAR", Format2Operand::OneRegister},
        {"TIXR", Format2Operand::OneRegister},
        {"SHIFTL", Format2Operand::RegisterCount},
        {"SHIFTR", Format2Operand::RegisterCount},
    };
    std::set<std::string_view> mnemonics;
    std::set<std::string_view> opcodes;
    std::set<std::string_view> jumps;
    for (const auto& instruction : model::InstructionSet) {
        SCOPED_TRACE(instruction.mnemonic);
        EXPECT_TRUE(mnemonics.insert(instruction.mnemonic).second);
        // insert reports false for a value already present, so this fails when two instructions
        // share an opcode.
        EXPECT_TRUE(opcodes.insert(instruction.opcode).second);
        if (instruction.format == Format::Two) {
            const auto it = format2.find(instruction.mnemonic);
            EXPECT_EQ(instruction.operand,
                      it == format2.end() ? Format2Operand::TwoRegisters : it->second);
        } else {
            EXPECT_EQ(instruction.operand, Format2Operand::None);
        }
        if (instruction.conditionalJump) {
            jumps.insert(instruction.mnemonic);
        }
        // Compares addresses: the look-up must return the element of InstructionSet itself. The
        // loop variable therefore has to remain a reference.
        EXPECT_EQ(model::findInstruction(instruction.mnemonic), &instruction);
    }
    // The inner parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(jumps, (std::set<std::string_view>{"JEQ", "JGT", "JLT"}));
    // The look-up does not strip a '+', so the caller has to remove it first.
    EXPECT_EQ(model::findInstruction("+LDA"), nullptr);
    EXPECT_EQ(model::findInstruction("lda"), nullptr);
    EXPECT_EQ(model::findInstruction("00"), nullptr);
}

// These are the opcodes of the last rows: F8 for TIO, B8 for TIXR and DC for WD. The mnemonics
// themselves do not count.
TEST(Tables, OpcodesThatEndTheMnemonicTables) {
    for (const char* text : {"F8", "B8", "DC"}) {
        EXPECT_TRUE(model::endsAMnemonicTable(text)) << text;
    }
    for (const char* text : {"C4", "B4", "2C", "TIO", "WD", "START", "", "f8"}) {
        EXPECT_FALSE(model::endsAMnemonicTable(text)) << text;
    }
}

// An unknown name gives '\0', which must not be confused with '0', the digit of register A. Names
// match exactly, so "PC," with its comma is unknown.
TEST(Tables, RegisterDigits) {
    const std::pair<const char*, char> cases[] = {
        {"A", '0'},  {"X", '1'},  {"L", '2'},  {"B", '3'}, {"S", '4'},  {"T", '5'},    {"F", '6'},
        {"PC", '8'}, {"SW", '9'}, {"P", '\0'}, {"", '\0'}, {"a", '\0'}, {"PC,", '\0'},
    };
    for (const auto& [name, digit] : cases) {
        EXPECT_EQ(model::registerDigit(name), digit) << name;
    }
    EXPECT_TRUE(std::none_of(model::RegisterNumber.begin(), model::RegisterNumber.end(),
                             [](const auto& r) { return r.digit == '7'; }));
}

} // namespace
