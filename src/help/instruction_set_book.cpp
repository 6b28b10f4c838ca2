// The assembler's help: the SIC/XE instruction set in ten pages.
#include "help/help.hpp"
#include "help/pager.hpp"

#include <array>

namespace help {

using platform::operator""_cp;

namespace {

// Explains the notation that the later pages depend on. A word is three bytes, so with m = 1000H
// the form (m..m+2) means the contents of 1000H, 1001H and 1002H; the floating-point entries use
// m..m+5, which is six bytes.
constexpr PageLine Page1[] = {
    {7, Cp<"\"Modos de Direccionamiento en SIC/XE\"">},
    {9, Cp<"Conjunto de Instrucciones:">},
    {11, Cp<"En la tabla que sigue, las letras mayúsculas se refieren a registros">},
    {13, Cp<"específicos; m indica una dirección de memoria, n un entero entre 0 y F,">},
    {15, Cp<"y r1 y r2 son identificadores de registros. Los paréntesis denotan el">},
    {17, Cp<"contenido de un registro o de una posición de memoria. Así, A<-(m..m+2)">},
    {19, Cp<"indica que el registro A se carga con la palabra que está en la">},
    {21, Cp<"dirección m, y m..m+2<-(A) indica que el contenido de A se almacena en">},
    {23, Cp<"la palabra que empieza en la dirección m.">},
};

// The key to the Notas column.
constexpr PageLine Page2[] = {
    {7, Cp<"Las letras de la columna Notas tienen los siguientes significados:">},
    {9, Cp<"P = Instrucción privilegiada.">},
    {11, Cp<"X = Instrucción disponible sólo en la versión XE.">},
    {13, Cp<"F = Instrucción de punto flotante.">},
    {15, Cp<"C = Activación del código de condición \"CC\" para indicar el resultado">},
    {17, Cp<"    de una operación (<,=,>).">},
    {19, Cp<"La columna Formato indica el formato de SIC/XE que se utiliza para">},
    {21, Cp<"ensamblar cada instrucción; 3/4 significa que puede emplearse tanto el">},
    {23, Cp<"formato 3 como el formato 4.">},
};

// The instruction table, in the alphabetical order of the mnemonics.
constexpr PageLine Page3[] = {
    {7, Cp<"Nemonico       Formato    CodOp     Efecto                          Notas">},
    {9, Cp<"ADD m           3/4       18      A<-(A)+(m..m+2)">},
    {11, Cp<"ADDF m          3/4       58      F<-(F)+(m..m+5)                   X F">},
    {13, Cp<"ADDR r1,r2       2        90      r2<-(r2)+(r1)                     X">},
    {15, Cp<"AND m           3/4       40      A<-(A)&(m..m+2)">},
    {17, Cp<"CLEAR r1         2        B4      r1<-0                             X">},
    {19, Cp<"COMP m          3/4       28      (A):(m..m+2)                          C">},
    {21, Cp<"COMPF m         3/4       88      (F):(m..m+5)                      X F C">},
    {23, Cp<"COMPR r1,r2      2        A0      (r1):(r2)                         X   C">},
};

// The heading sits at row 5, two rows higher than on the third page, which makes room for nine
// instructions instead of eight. Codes of format 3/4 leave their two low bits at zero because n
// and i go there: JEQ, 30, is assembled as 33 with both set and as 32 with n alone.
constexpr PageLine Page4[] = {
    {5, Cp<"Nemonico       Formato   CodOp    Efecto                          Notas">},
    {7, Cp<"DIV m           3/4       24      A<-(A)/(m..m+2)">},
    {9, Cp<"DIVF m          3/4       64      F<-(F)/(m..m+5)                  X F">},
    {11, Cp<"DIVR r1,r2       2        9C      r2<-(r2)/(r1)                    X">},
    {13, Cp<"FIX              1        C4      A<-(F)[conv. a ent.]             X F">},
    {15, Cp<"FLOAT            1        C0      F<-(A)[conv a p.f.]              X F">},
    {17, Cp<"HIO              1        F4     Stop channel(I/O)=(A)           P X">},
    {19, Cp<"J m             3/4       3C     CP<-m">},
    {21, Cp<"JEQ m           3/4       30     CP<-m si CC está en = ">},
    {23, Cp<"JGT m           3/4       34     CP<-m si CC está en >">},
};

// The order within the JSUB entry matters: L receives the return address before CP is overwritten.
// With CP = 1006H and m = 2000H, L becomes 1006H and CP 2000H; RSUB, two pages on, copies L back.
constexpr PageLine Page5[] = {
    {5, Cp<"Nemonico       Formato    CodOp    Efecto                          Notas">},
    {7, Cp<"JLT m            3/4       38      CP<-m si Cc está en <">},
    {9, Cp<"JSUB m           3/4       48      L<-(CP); CP<-m">},
    {11, Cp<"LDA m            3/4       00      A<-(m..m+2)">},
    {13, Cp<"LDB m            3/4       68      B<-(m..m+2)">},
    {15, Cp<"LDCH m           3/4       50      A[byte más a derecha]<-(m)">},
    {17, Cp<"LDF m            3/4       70      F<-(m..m+5)                     X F">},
    {19, Cp<"LDL m            3/4       08      L<-(m..m+2)">},
    {21, Cp<"LDS m            3/4       6C      S<-(m..m+2)                     X">},
    {23, Cp<"LDT m            3/4       74      T<-(m..m+2)                     X">},
};

// An effect too long for its column continues in further PageLine entries on the adjacent rows,
// indented with spaces up to that column. LPS takes rows 9 to 11 this way, so inserting an
// instruction means renumbering the rows below it.
constexpr PageLine Page6[] = {
    {5, Cp<"Nemonico       Formato    CodOp    Efecto                          Notas">},
    {7, Cp<"LDX m            3/4      04      X<-(m..m+2)">},
    {9, Cp<"LPS m            3/4      D0    Carga el estado del proce-       P X">},
    {10, Cp<"                                -sador usando inf. que">},
    {11, Cp<"                                empieza en m.">},
    {13, Cp<"MUL m            3/4      20      A<-(A)*(m..m+2)">},
    {15, Cp<"MULF m           3/4      60      F<-(F)*(m..m+5)                  X F">},
    {17, Cp<"MULR r1,r2        2       98      r2<-(r2)*(r1)                    X">},
    {19, Cp<"NORM              1       C8      F<-(F)[normalizado]              X F">},
    {21, Cp<"OR m             3/4      44      A<-(A) | (m..m+2)">},
};

// Holds only five instructions because most of their effects wrap. The shift entries state that
// the count is stored as n-1 in the second register field: a shift by 4 bits is encoded as 3, so
// SHIFTL T,4, with T being register 5, assembles to A453.
constexpr PageLine Page7[] = {
    {5, Cp<"Nemonico       Formato    CodOp    Efecto                          Notas">},
    {7, Cp<"RD m             3/4      D8      A[byte más ala derecha]        P">},
    {8, Cp<"                                   <-datos del disp. especi-">},
    {9, Cp<"                                    -cado por (m).">},
    {11, Cp<"RMO r1,r2         2       AC      r2<-(r1)                         X">},
    {13, Cp<"RSUB             3/4      4C      PC<-(L)">},
    {15, Cp<"SHIFTL r1,n       2       A4      r1<-(r1);Corrimiento cir-        X">},
    {16, Cp<"                                  -cular a la izquierda de n bits.">},
    {17, Cp<"                                  {r2=n-1 en la inst. ensamblada}.">},
    {19, Cp<"SHIFTR r1,n        2      A8      r1<-(r1);Corrimiento cir-        X">},
    {20, Cp<"                                  -cular a la derecha de n bits">},
    {21, Cp<"                                  con las posiciones de bits vacan-">},
    {22, Cp<"                                  -tes iguales al bit de más a la ">},
    {23, Cp<"                                  izq. de (r1).{r2=n-1 en la inst. ens.}">},
};

// From the second instruction on, the rows follow the length of the entry above plus one blank
// row, which is why they turn even after the two-row SSK entry. STCH stores just the low byte:
// with A = 123456H, the byte at m becomes 56H.
constexpr PageLine Page8[] = {
    {5, Cp<"Nemonico       Formato    CodOp    Efecto                          Notas">},
    {7, Cp<"SIO               1       F0     Arranca el canal de E/S         P X">},
    {8, Cp<"                                 # (A); La dirección del prog. ">},
    {9, Cp<"                                 la da (S).">},
    {11, Cp<"SSK m            3/4      EC     Clave de protección para la     P X">},
    {12, Cp<"                                 dirección m<-(A).">},
    {14, Cp<"STA m            3/4      0C      m..m+2<-(A)">},
    {16, Cp<"STB m            3/4      78      m..m+2<-(B)                      X">},
    {18, Cp<"STCH m           3/4      54      m<-(A)[byte más a la derecha]">},
    {20, Cp<"STF m            3/4      80      m..m+5<-(F)                      X F">},
    {22, Cp<"STI m            3/4      D4      Valor del reloj programable">},
    {23, Cp<"                                  de interrupciones<-(m..m+2)">},
};

// The register form subtracts the first operand from the second and leaves the result in the
// second: with (r1) = 3 and (r2) = 10, SUBR puts 7 in r2. The memory form works the other way
// about, with A as both minuend and destination.
constexpr PageLine Page9[] = {
    {5, Cp<"Nemonico       Formato    CodOp    Efecto                          Notas">},
    {7, Cp<"STL m            3/4      14     m..m+2<-(L)">},
    {9, Cp<"STS m            3/4      7C     m..m+2<-(S)                       X">},
    {11, Cp<"STSW m           3/4      E8     m..m+2<-(SW)                      P">},
    {13, Cp<"STT m            3/4      84     m..m+2<-(T)                       X">},
    {15, Cp<"STX m            3/4      10     m..m+2<-(X)">},
    {17, Cp<"SUB m            3/4      1C     A<-(A)-(m..m+2)">},
    {19, Cp<"SUBF m           3/4      5C      F<-(F)-(m..m+5)">},
    {21, Cp<"SUBR r1,r2        2       94      r2<-(r2)-(r1)                    X">},
};

// TIX and TIXR increment X before they compare, so the condition code reflects the new value: with
// X = 2 and a word of 3 at m, X becomes 3 and the result is equal. SVC has no register operand;
// its number n goes into the first register field.
constexpr PageLine Page10[] = {
    {5, Cp<"Nemonico       Formato    CodOp    Efecto                          Notas">},
    {7, Cp<"SVC n             2       B0     Generá una interrupción por       X">},
    {8, Cp<"                                 SVC.{r1=n en la inst. ensamblada}">},
    {10, Cp<"TD m             3/4      E0     Prueba el disp. especificado    P     C">},
    {11, Cp<"                                 por (m)">},
    {13, Cp<"TIO               1       F8     Prueba el canal de E/S # (A)    P X   C">},
    {15, Cp<"TIX m            3/4      2C     X<-(X)+1;(X):(m..m+2)                 C">},
    {17, Cp<"TIXR r1           2       B8     X<-(X)+1;(X):(r1)                 X   C">},
    {19, Cp<"WD m             3/4      DC     Disp. especificado por          P">},
    {20, Cp<"                                 (m)<-(A)[byte más a la derecha]">},
};

// The two explanatory pages come first, and the table then runs alphabetically across page breaks,
// so a new instruction may push others onto the next page. Pages 3 to 10 list 59 instructions,
// matching the 59 codes in the calculator's opcode table; a change to one set calls for the same
// change in the other.
constexpr std::array<Page, 10> Pages = {Page1, Page2, Page3, Page4, Page5,
                                        Page6, Page7, Page8, Page9, Page10};

// Uses the same three numbers as the addressing-mode book. Being constexpr with static storage, it
// is never built at run time and can be handed out by reference.
constexpr Book InstructionSet{Pages, {13, 5, 10}};

} // namespace

// Gives other files read access to the book, which has internal linkage here; the reference stays
// valid for the whole run.
const Book& instructionSetBook() {
    return InstructionSet;
}

// Blocks until the pager returns, and keeps no record of the page the user was on.
void instructionSetHelp() {
    runPager(InstructionSet);
}

} // namespace help
