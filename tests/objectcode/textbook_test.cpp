// Textbook lines and calculator entries with the object code that the SIC/XE definitions give
// for them, worked out by hand, through both programs' key paths. For each format-3/4 code the
// table also says which target address the line or the entry means, and the machine's reading
// of the expected code (objectcode::readObjectCode) must reach it: a slip in the table fails too.
#include "objectcode/runs.hpp"
#include "objectcode/sicxe_reading.hpp"

#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using objectcode::asksToContinue;
using objectcode::objectCodeShown;
using platform::KeyScript;
using platform::operator""_cp;
using testsupport::textAt;

namespace {

constexpr std::int64_t NoTarget = -1; // formats 1 and 2

struct Shown {
    int column;
    int row;
    std::string text; // code page 437
};

struct LineCase {
    std::string line;
    std::string code;             // empty: the line is refused
    std::int64_t target;          // what the line means (formats 3/4)
    std::vector<Shown> windows{}; // refused: the first window, then the one after Enter
};

const Shown ShiftCount{22, 13, "El valor de \"n\" tiene que ser entre [1..F]"};
const Shown SvcCount{22, 13, "El valor de \"n\" tiene que ser entre [0..F]"};
const Shown RegisterThenValue{20, 13, "En este formato 2 se recibe primero un registro"};
const Shown InvalidLine{20, 12, "Linea a Ensamblar Inválida"_cp};
const Shown FieldTooLarge{30, 12, "DIRECCION NO VALIDA"};

std::vector<LineCase> lineCases() {
    std::vector<LineCase> cases = {
        // Direct indexed: the field is the address, the machine adds (X) = 90H.
        {"STA 10,X", "0C8010", 0x10 + 0x90},
        {"STCH 30,X", "548030", 0x30 + 0x90},
        {"LDA F70,X", "008F70", 0xF70 + 0x90},
        {"LDA FFF,X", "008FFF", 0xFFF + 0x90},
        {"LDA 0,X", "008000", 0x90},
        {"LDA 1000,X", "", 0, {FieldTooLarge}},
        // Format 4 is never the SIC form: plain and indexed operands take n = i = 1.
        {"+JSUB 1036", "4B101036", 0x1036},
        {"+JSUB 1000", "4B101000", 0x1000},
        {"+LDA C303", "0310C303", 0xC303},
        {"+LDA 0", "03100000", 0},
        {"+LDA 100,X", "03900100", 0x100 + 0x90},
        {"+STA C303,X", "0F90C303", 0xC303 + 0x90},
        {"+LDT #1000", "75101000", 0x1000},
        {"+J @30", "3E100030", 0x30},
        {"+RSUB 0", "4F100000", 0},
        // Format 3 keeps the SIC-compatible form for plain operands.
        {"LDA 30", "000030", 0x30},
        {"LDA #FFF", "010FFF", 0xFFF},
        {"LDA @100", "020100", 0x100},
        {"J 3", "3C0003", 3},
        // RSUB alone is RSUB 0; the "+" without an operand stays an invalid line.
        {"RSUB", "4C0000", 0},
        {"RSUB 0", "4C0000", 0},
        {"+RSUB", "", 0, {InvalidLine}},
        // The shifts carry n - 1; SVC its number as typed.
        {"SHIFTL T,3", "A452", NoTarget},
        {"SHIFTR A,C", "A80B", NoTarget},
        {"SHIFTL S,A", "A449", NoTarget},
        {"SHIFTR T,1", "A850", NoTarget},
        {"SHIFTL A,", "", NoTarget, {ShiftCount, RegisterThenValue}},
        {"SHIFTL T,0", "", NoTarget, {ShiftCount, RegisterThenValue}},
        {"SHIFTR X,G", "", NoTarget, {ShiftCount, RegisterThenValue}},
        {"SVC 0", "B000", NoTarget},
        {"SVC F", "B0F0", NoTarget},
        {"SVC G", "", NoTarget, {SvcCount}},
    };
    // Every count a shift can carry, 1 to F, in r2 less one; r1 is the register's number.
    const std::string hex = "0123456789ABCDEF";
    for (std::size_t count = 1; count <= 15; ++count) {
        const std::string carried(1, hex[count - 1]);
        cases.push_back({"SHIFTL X," + hex.substr(count, 1), "A41" + carried, NoTarget});
        cases.push_back({"SHIFTR B," + hex.substr(count, 1), "A83" + carried, NoTarget});
    }
    return cases;
}

// The machine's reading of an expected format-3/4 code reaches the target the line means.
::testing::AssertionResult meansTarget(const std::string& code, std::int64_t target) {
    const auto reading = objectcode::readObjectCode(code);
    if (!reading) {
        return ::testing::AssertionFailure() << code << " is no format-3/4 instruction";
    }
    if (reading->target != target) {
        return ::testing::AssertionFailure()
               << code << " reaches " << std::hex << reading->target << "H, not " << target << "H";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(TextbookLines, AssembleToTheObjectCodeOfTheDefinitions) {
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.line);
        if (!c.code.empty() && c.target != NoTarget) {
            EXPECT_TRUE(meansTarget(c.code, c.target));
        }
        objectcode::AssemblerRun run;
        run.line(c.line).mark("first").keys(KeyScript().enter()).mark("second");
        run.keys(KeyScript().enter().enter().key('n').esc());
        const auto result = run.run();
        ASSERT_TRUE(result.exited);
        const auto& first = run.shot("first");
        EXPECT_EQ(asksToContinue(first), !c.code.empty()) << testsupport::dumpScreen(first);
        if (!c.code.empty()) {
            EXPECT_EQ(objectCodeShown(first), c.code);
        }
        for (std::size_t k = 0; k < c.windows.size(); ++k) {
            const Shown& w = c.windows[k];
            const auto& screen = run.at(k == 0 ? "first" : "second");
            EXPECT_EQ(textAt(screen, w.column, w.row, static_cast<int>(w.text.size())), w.text)
                << testsupport::dumpScreen(screen);
        }
    }
}

namespace {

struct EntryCase {
    const char* opcode;
    const char* flags; // n i x b p e
    const char* address;
    std::string code;    // empty: the address is refused
    std::int64_t target; // what the entry means
    Shown window{0, 0, ""};
};

const Shown BelowPc{25, 12, "La Dirección es menor al registro (PC)"_cp};
const Shown BelowPcIndex{16, 12, "La Dirección es menor a la suma de: (PC)+(X)"_cp};
const Shown NotComputable{16, 12, "Codigo Objeto No Computable con esa Direccion"};
const Shown PcRange{18, 14, "Sugerencia: use la dirección de 2800H hasta 37FFH"_cp};
const Shown PcRangeTooFar{16, 13, "Sugerencia: use la dirección de 2800H hasta 37FFH"_cp};
const Shown PcIndexRange{16, 14, "Sugerencia: use la dirección de 2890H hasta 388FH"_cp};

const EntryCase EntryCases[] = {
    // The worked example.
    {"18", "110010", "3010", "1B2010", 0x3010},
    // PC relative: a signed displacement, 800H before (PC) = 3000H to 7FFH after it.
    {"3C", "110010", "2FEC", "3F2FEC", 0x2FEC},
    {"00", "110010", "2800", "032800", 0x2800},
    {"00", "110010", "2FFF", "032FFF", 0x2FFF},
    {"00", "110010", "3000", "032000", 0x3000},
    {"00", "110010", "37FF", "0327FF", 0x37FF},
    {"18", "100010", "2800", "1A2800", 0x2800},
    {"18", "010010", "37FF", "1927FF", 0x37FF},
    {"00", "110010", "27FF", "", 0, BelowPc},
    {"00", "110010", "27FF", "", 0, PcRange},
    {"00", "110010", "3800", "", 0, PcRangeTooFar},
    {"00", "110010", "3FFF", "", 0, NotComputable},
    // PC indexed: the typed address is the target, reached from (PC) + (X) = 3090H.
    {"00", "111010", "2890", "03A800", 0x2890},
    {"00", "111010", "308F", "03AFFF", 0x308F},
    {"00", "111010", "3090", "03A000", 0x3090},
    {"00", "111010", "388F", "03A7FF", 0x388F},
    {"00", "111010", "288F", "", 0, BelowPcIndex},
    {"00", "111010", "288F", "", 0, PcIndexRange},
    {"00", "111010", "3890", "", 0, NotComputable},
    // Direct indexed: the field is the address, the machine adds (X).
    {"00", "111000", "30", "038030", 0x30 + 0x90},
    {"00", "111001", "1000", "03901000", 0x1000 + 0x90},
    {"18", "001000", "10", "188010", 0x10 + 0x90},
    {"54", "111000", "F70", "578F70", 0xF70 + 0x90},
    {"0C", "001000", "FFF", "0C8FFF", 0xFFF + 0x90},
    {"48", "111001", "C303", "4B90C303", 0xC303 + 0x90},
    // Base relative stays unsigned.
    {"18", "110100", "6000", "1B4000", 0x6000},
    {"18", "110100", "6FFF", "1B4FFF", 0x6FFF},
    {"18", "111100", "708F", "1BCFFF", 0x708F},
    // Format 4 with n = i = 1, immediate and indirect.
    {"48", "110001", "1036", "4B101036", 0x1036},
    {"74", "010001", "1000", "75101000", 0x1000},
    {"3C", "100001", "30", "3E100030", 0x30},
};

} // namespace

TEST(TextbookEntries, CalculateTheObjectCodeOfTheDefinitions) {
    for (const EntryCase& c : EntryCases) {
        SCOPED_TRACE(std::string(c.opcode) + " / " + c.flags + " / " + c.address);
        if (!c.code.empty()) {
            EXPECT_TRUE(meansTarget(c.code, c.target));
        }
        objectcode::CalculatorRun run;
        run.text(c.opcode).keys(KeyScript().enter()).text(c.flags).text(c.address);
        run.keys(KeyScript().enter()).mark("result");
        run.keys(c.code.empty() ? KeyScript().enter().esc() : KeyScript().key('n'));
        const auto result = run.run();
        ASSERT_TRUE(result.exited);
        const auto& shot = run.at("result");
        EXPECT_EQ(asksToContinue(shot), !c.code.empty()) << testsupport::dumpScreen(shot);
        if (!c.code.empty()) {
            EXPECT_EQ(objectCodeShown(shot), c.code);
        } else {
            const Shown& w = c.window;
            EXPECT_EQ(textAt(shot, w.column, w.row, static_cast<int>(w.text.size())), w.text)
                << testsupport::dumpScreen(shot);
        }
    }
}
