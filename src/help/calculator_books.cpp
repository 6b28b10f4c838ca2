// The calculator's two help books: the table of valid operation codes and the pages on the
// addressing modes of SIC and SIC/XE.
#include "help/help.hpp"
#include "help/pager.hpp"

#include <array>

namespace help {

using platform::operator""_cp;

namespace {

// The 59 codes of formats 1, 2 and 3/4, in the alphabetical order of their mnemonics.
constexpr PageLine OpcodeTablePage[] = {
    {7, Cp<"Tabla de Codigos de Operación Validos:">},
    {9, Cp<"[18] [58] [90] [40] [B4] [28] [88] [A0] [24] [64] [9C] [C4] [C0]">},
    {11, Cp<"[F4] [3C] [30] [34] [38] [48] [00] [68] [50] [70] [08] [6C] [74]">},
    {13, Cp<"[04] [D0] [20] [60] [98] [C8] [44] [D8] [AC] [4C] [A4] [A8] [F0]">},
    {15, Cp<"[EC] [0C] [78] [54] [80] [D4] [14] [7C] [E8] [84] [10] [1C] [5C]">},
    {17, Cp<"[94] [B0] [E0] [F8] [2C] [B8] [DC]">},
};

// The page count is written out, so adding a page means raising it as well.
constexpr std::array<Page, 1> OpcodeTablePages = {OpcodeTablePage};

// A compile-time constant with static storage, so the reference handed out by opcodeTableBook
// stays valid for the whole run.
constexpr Book OpcodeTable{OpcodeTablePages, {10, 5, 6}};

// Text goes on every other row, but the table rows 21 to 23 are adjacent so that the page ends
// above the frame line at row 24. With (X) = 90H, an instruction address of 1000H gives TA = 1000H
// for x=0 and 1090H for x=1.
constexpr PageLine AddressingPage1[] = {
    {7, Cp<"Modos de Direccionamiento en SIC:">},
    {9, Cp<"SIC tiene dos modos de direccionamiento, que se eligen con el bit x de">},
    {11, Cp<"la instrucción. La tabla siguiente muestra cómo se calcula en cada modo">},
    {13, Cp<"la dirección objetivo (TA) a partir de la dirección que da la">},
    {15, Cp<"instrucción. Los paréntesis indican el contenido de un registro o de una">},
    {17, Cp<"posición de memoria; aquí el registro índice vale (X) = 90H, es decir,">},
    {19, Cp<"144 en decimal.">},
    {21, Cp<"Modo          Indicación       Cálculo de la dirección objetivo">},
    {22, Cp<"Directo        x=0             TA=dirección.">},
    {23, Cp<"Por indice     x=1             TA=dirección + (X).">},
};

// The field widths explain the two solutions: 15 bits reach 32768 bytes, 20 bits reach 1048576.
// The last line ends in an ellipsis because its sentence goes on at the top of the third page, so
// both ends must be edited together.
constexpr PageLine AddressingPage2[] = {
    {7, Cp<"Formato de las instrucciones y nuevos modos de direccionamiento en SIC/XE:">},
    {9, Cp<"La memoria de SIC/XE es mayor que la de SIC estándar, de modo que una">},
    {11, Cp<"dirección ya no cabe en el campo de 15 bits de las instrucciones de SIC.">},
    {13, Cp<"Hay dos soluciones: emplear direccionamiento relativo o ampliar el campo">},
    {15, Cp<"de dirección a 20 bits. SIC/XE cuenta con ambas: las instrucciones de">},
    {17, Cp<"formato 3 usan direccionamiento relativo y las de formato 4 tienen un">},
    {19, Cp<"campo de dirección de 20 bits.">},
    {21, Cp<"El nuevo conjunto de formatos de instrucciones es como sigue:">},
    {23, Cp<"La activación de los bits de banderas en los formatos 3 y 4...">},
};

constexpr PageLine AddressingPage3[] = {
    {7, Cp<"...se trata junto con los modos de direccionamiento. El bit e distingue">},
    {9, Cp<"el formato 3 (e=0) del formato 4 (e=1); el formato 4 sólo se admite">},
    {11, Cp<"cuando los bits b y p valen ambos 0.">},
    {13, Cp<"Las instrucciones de formato 3 disponen de dos nuevos modos de">},
    {15, Cp<"direccionamiento relativo, que se indican con los bits b y p como">},
    {17, Cp<"muestra la tabla siguiente:">},
    {19, Cp<"Modo                    Indicación      Calculo de la dirección objetivo">},
    {20, Cp<"Relativo a una base     b=1, p=0        TA=(B) + desp(0<=desp<=4095)">},
    {21, Cp<"Relativo al PC          b=0, p=1        TA=(PC) + desp(-2048<=desp<=2047)">},
};

// The same field bits give different targets: FFFH counts as 4095 from the base register but as -1
// from the PC, so (PC) = 1003H leads to 1002H. The final sentence is cut after its article and
// resumes on the next page.
constexpr PageLine AddressingPage4[] = {
    {7, Cp<"En el direccionamiento relativo a una base, el desplazamiento (desp) se">},
    {9, Cp<"interpreta como un entero sin signo de 12 bits; en el direccionamiento">},
    {11, Cp<"relativo al PC, como un entero con signo de 12 bits, representado en">},
    {13, Cp<"complemento a dos.">},
    {15, Cp<"Si los bits b y p valen ambos 0, no se emplea direccionamiento relativo:">},
    {17, Cp<"el campo de desplazamiento de una instrucción de formato 3 se toma por">},
    {19, Cp<"sí mismo como la dirección objetivo.">},
    {21, Cp<"En las instrucciones de formato 4, los bits b y p deben valer 0, y">},
    {23, Cp<"la...">},
};

// Indexing adds (X) after the other mode has formed its address: (B) = 1000H, a displacement of
// 20H and (X) = 3 give 1023H. The closing sentence is what the first line of the next page refers
// back to.
constexpr PageLine AddressingPage5[] = {
    {7, Cp<"...dirección efectiva es el campo de dirección de la instrucción; a esto">},
    {9, Cp<"se le llama direccionamiento directo.">},
    {11, Cp<"Cualquiera de estos modos puede combinarse con el direccionamiento por">},
    {13, Cp<"índice: si el bit x vale 1, se suma el contenido del registro (X) al">},
    {15, Cp<"calcular la dirección objetivo.">},
    {17, Cp<"Los bits i y n indican cómo se usa la dirección objetivo. Si i=1 y">},
    {19, Cp<"n=0, la dirección objetivo misma se usa como valor del operando: el">},
    {21, Cp<"operando va en la propia instrucción y no se hace referencia a la">},
    {23, Cp<"memoria.">},
};

// Suppose TA is 2000H and the word stored there is 3000H. Immediate mode uses 2000H itself as the
// operand, simple mode takes the operand from 2000H, and indirect mode takes it from 3000H.
constexpr PageLine AddressingPage6[] = {
    {7, Cp<"A esto se le llama direccionamiento inmediato. Si i=0 y n=1, la palabra">},
    {9, Cp<"que está en la dirección objetivo contiene a su vez la dirección del">},
    {11, Cp<"operando (direccionamiento indirecto). Si los bits i y n valen ambos 0">},
    {13, Cp<"o ambos 1, la dirección objetivo es la posición del operando">},
    {15, Cp<"(direccionamiento simple).">},
    {17, Cp<"Los direccionamientos inmediato e indirecto no pueden combinarse con el">},
    {19, Cp<"direccionamiento por índice.">},
    {21, Cp<"Las instrucciones que no especifican ninguno de estos modos de">},
    {23, Cp<"direccionamiento...">},
};

// Only finishes the sentence begun on the sixth page. Setting both n and i adds 3 to the opcode
// byte, so LDA, code 00, is assembled as 03.
constexpr PageLine AddressingPage7[] = {
    {7, Cp<"...son ensambladas por el ensamblador de SIC/XE con los bits n e i">},
    {9, Cp<"puestos a 1 (direccionamiento simple).">},
};

// Reading order matters: several sentences run from one page into the next, so a page moved or
// inserted between them breaks the text.
constexpr std::array<Page, 7> AddressingPages = {AddressingPage1, AddressingPage2, AddressingPage3,
                                                 AddressingPage4, AddressingPage5, AddressingPage6,
                                                 AddressingPage7};

constexpr Book AddressingModes{AddressingPages, {13, 5, 10}};

} // namespace

// The books have internal linkage, so code in other files reaches them through these accessors,
// which copy nothing.
const Book& opcodeTableBook() {
    return OpcodeTable;
}
const Book& addressingModeBook() {
    return AddressingModes;
}

void opcodeTableHelp() {
    runPager(OpcodeTable);
}
// enterFlag calls this on F1, then sets the field colours again and re-enters the same flag.
void addressingModeHelp() {
    runPager(AddressingModes);
}

} // namespace help
