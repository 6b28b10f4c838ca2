// Every row of the SIC/XE instruction set, written out here as the published table has it,
// against the instruction model, the tables both programs search and the codes their help
// pages show.
#include "help/pager.hpp"
#include "model/tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using model::Format;
using model::Format2Operand;

// The columns stay as text so that words read from the help pages compare directly with them;
// formatOf and operandOf turn them into the model's enums where a test needs those. An instruction
// without an operand has an empty string there, as FIX and RSUB do.
struct Row {
    const char* mnemonic;
    // One word without blanks, because the help test splits lines at blanks and expects the
    // operands as a single word.
    const char* operands; // as the table writes them after the mnemonic
    const char* format;   // "1", "2" or "3/4"
    const char* opcode;
};

// The published instruction set, alphabetical.
constexpr Row Published[] = {
    {"ADD", "m", "3/4", "18"},     {"ADDF", "m", "3/4", "58"},    {"ADDR", "r1,r2", "2", "90"},
    {"AND", "m", "3/4", "40"},     {"CLEAR", "r1", "2", "B4"},    {"COMP", "m", "3/4", "28"},
    {"COMPF", "m", "3/4", "88"},   {"COMPR", "r1,r2", "2", "A0"}, {"DIV", "m", "3/4", "24"},
    {"DIVF", "m", "3/4", "64"},    {"DIVR", "r1,r2", "2", "9C"},  {"FIX", "", "1", "C4"},
    {"FLOAT", "", "1", "C0"},      {"HIO", "", "1", "F4"},        {"J", "m", "3/4", "3C"},
    {"JEQ", "m", "3/4", "30"},     {"JGT", "m", "3/4", "34"},     {"JLT", "m", "3/4", "38"},
    {"JSUB", "m", "3/4", "48"},    {"LDA", "m", "3/4", "00"},     {"LDB", "m", "3/4", "68"},
    {"LDCH", "m", "3/4", "50"},    {"LDF", "m", "3/4", "70"},     {"LDL", "m", "3/4", "08"},
    {"LDS", "m", "3/4", "6C"},     {"LDT", "m", "3/4", "74"},     {"LDX", "m", "3/4", "04"},
    {"LPS", "m", "3/4", "D0"},     {"MUL", "m", "3/4", "20"},     {"MULF", "m", "3/4", "60"},
    {"MULR", "r1,r2", "2", "98"},  {"NORM", "", "1", "C8"},       {"OR", "m", "3/4", "44"},
    {"RD", "m", "3/4", "D8"},      {"RMO", "r1,r2", "2", "AC"},   {"RSUB", "", "3/4", "4C"},
    {"SHIFTL", "r1,n", "2", "A4"}, {"SHIFTR", "r1,n", "2", "A8"}, {"SIO", "", "1", "F0"},
    {"SSK", "m", "3/4", "EC"},     {"STA", "m", "3/4", "0C"},     {"STB", "m", "3/4", "78"},
    {"STCH", "m", "3/4", "54"},    {"STF", "m", "3/4", "80"},     {"STI", "m", "3/4", "D4"},
    {"STL", "m", "3/4", "14"},     {"STS", "m", "3/4", "7C"},     {"STSW", "m", "3/4", "E8"},
    {"STT", "m", "3/4", "84"},     {"STX", "m", "3/4", "10"},     {"SUB", "m", "3/4", "1C"},
    {"SUBF", "m", "3/4", "5C"},    {"SUBR", "r1,r2", "2", "94"},  {"SVC", "n", "2", "B0"},
    {"TD", "m", "3/4", "E0"},      {"TIO", "", "1", "F8"},        {"TIX", "m", "3/4", "2C"},
    {"TIXR", "r1", "2", "B8"},     {"WD", "m", "3/4", "DC"},
};

// Whatever is not "1" or "2" counts as format 3/4, so a mistyped format in a row would end up
// there.
Format formatOf(const Row& row) {
    const std::string f = row.format;
    return f == "1" ? Format::One : f == "2" ? Format::Two : Format::ThreeFour;
}

// Only format 2 has operand classes. ADD with "m" gives None, SVC with "n" gives Count, and a
// format 2 row with an operand text not listed here would give None as well.
Format2Operand operandOf(const Row& row) {
    const std::map<std::string, Format2Operand> classes = {
        {"r1,r2", Format2Operand::TwoRegisters},
        {"r1", Format2Operand::OneRegister},
        {"r1,n", Format2Operand::RegisterCount},
        {"n", Format2Operand::Count},
    };
    const auto it = classes.find(row.operands);
    return formatOf(row) == Format::Two && it != classes.end() ? it->second : Format2Operand::None;
}

// The published table has no column for this, so the three mnemonics are named here. J and JSUB
// jump without a condition and give false.
bool isConditionalJump(const Row& row) {
    const std::string m = row.mnemonic;
    return m == "JEQ" || m == "JGT" || m == "JLT";
}

TEST(InstructionSet, EveryRowInTheModel) {
    // The loop proves only that each published row is in the model. Equal sizes rule out
    // additional rows there.
    ASSERT_EQ(model::InstructionSet.size(), std::size(Published));
    for (const Row& row : Published) {
        SCOPED_TRACE(row.mnemonic);
        const model::Instruction* instruction = model::findInstruction(row.mnemonic);
        // A fatal check, since the lines below dereference the pointer.
        ASSERT_NE(instruction, nullptr);
        EXPECT_EQ(instruction->opcode, row.opcode);
        EXPECT_EQ(instruction->format, formatOf(row));
        EXPECT_EQ(instruction->operand, operandOf(row));
        EXPECT_EQ(instruction->conditionalJump, isConditionalJump(row));
    }
}

// The assembler finds a mnemonic in its format's table only, and gets the row's opcode; the
// calculator takes an opcode as formats 1/2 or as 3/4.
TEST(InstructionSet, EveryRowInTheTablesTheProgramsSearch) {
    using Find = std::optional<std::string_view> (*)(std::string_view);
    // Each mnemonic goes through all three look-ups and must be found only by the one paired with
    // its own format. ADD gives nothing, nothing and then "18".
    const std::pair<Format, Find> finders[] = {{Format::One, model::findFormat1Opcode},
                                               {Format::Two, model::findFormat2Opcode},
                                               {Format::ThreeFour, model::findFormat34Opcode}};
    // Both lists fill in the order of Published, which is alphabetical by mnemonic, so codes12
    // begins 90 (ADDR), B4 (CLEAR), A0 (COMPR). Moving a row in Published breaks the comparison at
    // the end of this test.
    std::vector<std::string> codes12;
    std::vector<std::string> codes34;
    for (const Row& row : Published) {
        SCOPED_TRACE(row.mnemonic);
        const Format format = formatOf(row);
        for (const auto& [tableFormat, find] : finders) {
            const std::optional<std::string_view> opcode = find(row.mnemonic);
            EXPECT_EQ(opcode.has_value(), tableFormat == format);
            // A miss is turned into an empty text, so one comparison covers the hit and both
            // misses.
            EXPECT_EQ(opcode.value_or(""), tableFormat == format ? row.opcode : "");
        }
        EXPECT_EQ(model::isFormat1Mnemonic(row.mnemonic), format == Format::One);
        EXPECT_EQ(model::isFormat2Mnemonic(row.mnemonic), format == Format::Two);
        EXPECT_EQ(model::isFormat34Mnemonic(row.mnemonic), format == Format::ThreeFour);
        EXPECT_EQ(model::isFormat12Code(row.opcode), format != Format::ThreeFour);
        EXPECT_EQ(model::isFormat34Code(row.opcode), format == Format::ThreeFour);
        (format == Format::ThreeFour ? codes34 : codes12).emplace_back(row.opcode);
    }
    // The calculator's tables in the alphabetical order of the mnemonics.
    EXPECT_EQ(std::vector<std::string>(model::Format12CodeTable.begin() + 1,
                                       model::Format12CodeTable.end()),
              codes12);
    // The comparison starts at the second element because the first holds "START" and not a code.
    EXPECT_EQ(std::vector<std::string>(model::Format34CodeTable.begin() + 1,
                                       model::Format34CodeTable.end()),
              codes34);
}

// Runs of blanks count as one separator, so the column padding of a help line does not matter. A
// blank line gives an empty vector, which callers must expect before they read the first word.
std::vector<std::string> words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// The assembler's help: one line per instruction, "MNEMONIC [operands] format opcode ...".
TEST(InstructionSet, EveryRowInTheAssemblersHelp) {
    std::map<std::string, std::vector<std::string>> shown;
    for (const help::Page& page : help::instructionSetBook().pages) {
        for (const help::PageLine& line : page) {
            const std::vector<std::string> w = words(line.text);
            // A line is a row when its first word is a mnemonic, which passes over headings and
            // blank lines. The test for an empty vector has to come before w[0].
            const bool isRow =
                std::any_of(std::begin(Published), std::end(Published),
                            [&](const Row& r) { return !w.empty() && w[0] == r.mnemonic; });
            if (isRow) {
                // emplace keeps the first entry and reports false for a second one, which is how
                // an instruction shown twice is noticed.
                EXPECT_TRUE(shown.emplace(w[0], w).second) << w[0] << " twice";
            }
        }
    }
    // The keys are all published mnemonics, so an equal count means that none is absent from the
    // help.
    EXPECT_EQ(shown.size(), std::size(Published));
    for (const Row& row : Published) {
        SCOPED_TRACE(row.mnemonic);
        const auto it = shown.find(row.mnemonic);
        ASSERT_NE(it, shown.end());
        const std::vector<std::string>& w = it->second;
        // Index of the format word, which moves by one when there are operands: "ADD m 3/4 18" has
        // it at 2 and the opcode at 3, "FIX 1 C4" at 1 and 2.
        const std::size_t at = std::string(row.operands).empty() ? 1 : 2;
        // Makes sure that the opcode's index exists before the words are read.
        ASSERT_GT(w.size(), at + 1);
        EXPECT_EQ(at == 2 ? w[1] : std::string(), row.operands);
        EXPECT_EQ(w[at], row.format);
        EXPECT_EQ(w[at + 1], row.opcode);
    }
}

// The calculator's help: every code in brackets, in the alphabetical order of the mnemonics.
TEST(InstructionSet, EveryCodeInTheCalculatorsHelp) {
    std::vector<std::string> shown;
    for (const help::Page& page : help::opcodeTableBook().pages) {
        for (const help::PageLine& line : page) {
            for (const std::string& w : words(line.text)) {
                // Four characters with both brackets leave exactly two for the code: "[18]" gives
                // "18". Bracketed words of another length are passed over.
                if (w.size() == 4 && w.front() == '[' && w.back() == ']') {
                    shown.push_back(w.substr(1, 2));
                }
            }
        }
    }
    std::vector<std::string> published;
    for (const Row& row : Published) {
        published.emplace_back(row.opcode);
    }
    // Comparing whole vectors checks the codes, their order and their number together, so a code
    // shown twice fails too.
    EXPECT_EQ(shown, published);
}

} // namespace
