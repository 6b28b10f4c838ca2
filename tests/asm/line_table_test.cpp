// Typed lines and what the assembler shows for them, through the whole program: the object
// code at (47,19) while the closing question waits, or the window that rejects the line.
#include "asm_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using asmtest::asksToContinue;
using asmtest::AsmRun;
using asmtest::utf8At;
using platform::KeyScript;

namespace {

// A text at a cell, in UTF-8.
struct Shown {
    int column;
    int row;
    std::string text;
};

struct LineCase {
    const char* line;
    bool assembled;                 // the closing question follows (else a window rejects the line)
    std::vector<Shown> first;       // on the screen at the first wait for a key after the line
    std::vector<Shown> second = {}; // at the wait for the next key (a second window)
};

// The object code field holds exactly this code.
Shown code(const std::string& objectCode) {
    return {47, 19, objectCode + std::string(8 - objectCode.size(), ' ')};
}

const Shown LongOperand{25, 13, "!Longitud exagerada!"};
const Shown CountWindow{22, 13, "El valor de \"n\" tiene que ser entre [0..F]"};
const Shown ShiftCountWindow{22, 13, "El valor de \"n\" tiene que ser entre [1..F]"};
const Shown TwoRegisters{20, 13, "En este Formato 2 solo se reciben 2 registros"};
const Shown OneRegister{25, 14, "solo se recibe un registro"};
const Shown TooLongForFormat2{25, 13, "Longitud para Codigo Objeto Imposible"};
const Shown ShiftWindow{20, 13, "En este formato 2 se recibe primero un registro"};
const Shown SvcWindow{20, 13, "En este formato 2 no se recibe un registro"};
const Shown NotHex{25, 12, "Formato Hexadecimal Invalido"};
const Shown JumpRule{25, 14, "Inmediato ó Indirecto Con ese Nemonico"};
const Shown EmptyOperand{25, 14, "una Dirección Válida y no vacia."};
const Shown UnknownOpcode{25, 13, "Codigo Operador Desconocido"};
const Shown InvalidLine{20, 12, "Linea a Ensamblar Inválida"};
const Shown Format1Input{22, 13, "Error en la entrada para el Formato 1"};
const Shown Shaded{63, 4, "▓▓▓▓"};
const Shown NoOpcode{12, 4, "  "};

const LineCase Cases[] = {
    // The checks common to all formats.
    {"LDA,X", false, {InvalidLine}},
    {"+RSUB", false, {InvalidLine}},
    {"LDA\t100", false, {InvalidLine}}, // Tab is a character of the line
    {"LDA 12345", false, {LongOperand, {26, 12, "Dirección Inválida"}, {63, 4, "    "}}},
    {"LDA GHIJK,X", false, {LongOperand, {26, 12, "                  "}}},
    {"CLEAR ABCDX", false, {LongOperand, {26, 12, "Dirección Inválida"}}},
    {"LDA #WXYZW", false, {NotHex, Shaded}},
    {"F8", false, {{35, 12, "Nemonico Desconocido"}, {35, 15, "[Enter] = Continuar"}}},
    {"B8 1", false, {{35, 12, "Nemonico Desconocido"}}},
    {"DC", false, {{35, 12, "Nemonico Desconocido"}}},
    {"C4", false, {UnknownOpcode}},
    {"FOO", false, {UnknownOpcode}},
    {"ABCDEFGHIJKLMNOP", false, {UnknownOpcode}}, // 15 characters: one word, no operand
    // Format 1.
    {"FIX", true, {code("C4"), {5, 18, "1100"}, {15, 18, "0100"}, {12, 4, "C4"}}},
    {"HIO", true, {code("F4"), {5, 18, "1111"}, {15, 18, "0100"}}},
    {"FIX 5", false, {Format1Input, NoOpcode}}, // rejected before the opcode is shown
    {"FIX #5", false, {Format1Input}},
    {"FIX X", false, {Format1Input, Shaded}},
    // Format 2: the object-code table and every check in its order.
    {"ADDR A,S", true, {code("9004"), {63, 4, "04  "}}},
    {"RMO SW,A", true, {code("AC90")}},
    {"CLEAR X", true, {code("B410")}},
    {"TIXR T", true, {code("B850")}},
    {"SVC 5", true, {code("B050")}},
    {"SVC 00", true, {code("B000")}},
    {"SHIFTL T,3", true, {code("A452")}}, // r2 holds the count less one
    {"SHIFTR A,C", true, {code("A80B")}},
    {"SHIFTL S,A", true, {code("A449")}},
    {"SHIFTR T,1", true, {code("A850")}},
    {"SHIFTL X,F", true, {code("A41E")}},
    {"COMPR PCX,A", true, {code("A080")}},
    {"CLEAR XA", false, {TooLongForFormat2, NoOpcode}},
    {"SHIFTL A,10", false, {TooLongForFormat2}},
    {"SHIFTR A,12", false, {TooLongForFormat2}},
    {"ADDR",
     false,
     {{10, 13, "Long. de Direccion = 0 y no forma parte del Formato 2"},
      {12, 4, "90"},
      {5, 18, "1001"},
      {15, 18, "0000"}}},
    {"SVC", false, {{10, 13, "Long. de Direccion = 0 y no forma parte del Formato 2"}}},
    {"SVC X", false, {CountWindow}, {SvcWindow, {20, 17, "!Diferenciarlos!."}}},
    {"SVC 10", false, {CountWindow}, {SvcWindow}},
    {"SHIFTL A,X", false, {ShiftCountWindow}, {ShiftWindow, {20, 14, "seguido de un valor."}}},
    {"SHIFTL A,",
     false,
     {ShiftCountWindow, {22, 14, "\"n\"=Valor entero hexadecimal."}},
     {ShiftWindow}},
    {"SHIFTL T,0", false, {ShiftCountWindow}, {ShiftWindow}},
    {"SHIFTR A,0", false, {ShiftCountWindow}, {ShiftWindow}},
    {"SHIFTL A", false, {ShiftWindow, Shaded}},
    {"ADDR A", false, {TwoRegisters, Shaded}},
    {"ADDR A,", false, {TwoRegisters}},
    {"ADDR A,7", false, {TwoRegisters}},
    {"ADDR A,BX", false, {TwoRegisters}},
    {"CLEAR PC", false, {OneRegister, {25, 13, "En este Formato 2 y con este nemonico"}}},
    {"CLEAR A,X", false, {OneRegister, Shaded}},
    {"TIXR A,B", false, {OneRegister}},
    // Formats 3/4: the object-code table.
    {"LDA #FFF", true, {code("010FFF")}},
    {"LDA #0", true, {code("010000")}},
    {"LDA 100", true, {code("000100")}},
    {"LDA @100", true, {code("020100")}},
    {"J 3", true, {code("3C0003")}},
    {"STA 10,X", true, {code("0C8010")}}, // the field is the address; the machine adds (X)
    {"STCH 30,X", true, {code("548030")}},
    {"+LDA #1000", true, {code("01101000")}},
    {"+JSUB 1000", true, {code("4B101000")}}, // format 4 takes n = i = 1
    {"+LDA 100,X", true, {code("03900100")}},
    // Formats 3/4: the assembler's own checks and the shared rules behind them.
    {"JEQ #10", false, {JumpRule, {25, 13, "No es Válido usar direccionamiento"}}},
    {"JLT @10", false, {JumpRule}},
    {"JGT #1", false, {JumpRule}},
    {"JEQ 10", true, {code("300010")}},
    {"J #10", true, {code("3D0010")}},
    {"JSUB @10", true, {code("4A0010")}},
    {"LDA #1000", false, {{30, 12, "DIRECCION NO VALIDA"}}},
    {"+LDA C303", true, {code("0310C303")}},
    {"+LDA C304", false, {{25, 12, "DIRECCION INCORRECTA"}}},
    {"LDA F6F,X", true, {code("008F6F")}},
    {"LDA F70,X", true, {code("008F70")}},
    {"LDA FFF,X", true, {code("008FFF")}},
    {"LDA 1000,X", false, {{30, 12, "DIRECCION NO VALIDA"}}},
    {"LDA 0FFF", false, {{10, 14, "Sugerencia: use la dirección FFFH ó más."}}},
    {"LDA 0010", true, {code("000010")}},
    {"LDA 0000", true, {code("000000")}},
    {"LDA 1 2", true, {code("000001")}},
    {"  lda   @2f", true, {code("02002F")}},
    {"+LDA ADD", true, {code("03100ADD")}},
    {"LDA 18", true, {code("000018")}},
    {"LDA #10,X", false, {{22, 12, "Con direccionamiento Inmediato:"}, {63, 4, "#10 "}}},
    {"LDA @10,X", false, {{22, 12, "Con direccionamiento Indirecto:"}}},
    {"LDA BUF", false, {NotHex, Shaded}},
    {"LDA 10,Y", false, {NotHex}},
    {"LDA ADD", false, {NotHex}},
    {"LDA 100,", false, {NotHex}},
    {"LDA ZZ,X", false, {NotHex, {38, 4, "1"}, {63, 4, "ZZ  "}}},
    {"RSUB", true, {code("4C0000"), {63, 4, "0   "}}}, // read as RSUB 0
    {"RSUB 0", true, {code("4C0000")}},
    {"J", false, {EmptyOperand, {25, 13, "Para el Formato 3 ó 4 se requiere"}}},
    {"LDA", false, {EmptyOperand}},
    {"LDA ,X", false, {EmptyOperand}},
    {"+LDA BUF", false, {InvalidLine}},
};

} // namespace

TEST(LineTable, EveryLineShowsItsCodeOrItsWindow) {
    for (const LineCase& c : Cases) {
        SCOPED_TRACE(c.line);
        // Up to three Enters close the windows of the line and pass over empty edits (the
        // closing question ignores them); then N answers the question or is typed and
        // discarded by Esc.
        AsmRun run;
        run.line(c.line)
            .mark("first")
            .keys(KeyScript().enter())
            .mark("second")
            .keys(KeyScript().enter().enter().key('n').esc());
        const auto result = run.run();
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, 0);
        const auto& first = run.shot("first");
        EXPECT_EQ(asksToContinue(first), c.assembled) << testsupport::dumpScreen(first);
        for (const Shown& s : c.first) {
            EXPECT_EQ(utf8At(first, s.column, s.row, s.text), s.text)
                << "at (" << s.column << "," << s.row << ")\n"
                << testsupport::dumpScreen(first);
        }
        const auto& second = run.shot("second");
        for (const Shown& s : c.second) {
            EXPECT_EQ(utf8At(second, s.column, s.row, s.text), s.text)
                << "at (" << s.column << "," << s.row << ")\n"
                << testsupport::dumpScreen(second);
        }
        EXPECT_EQ(run.m.liveImages(), 0) << "every saved screen is given back";
    }
}
