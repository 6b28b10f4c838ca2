#include "runtime/rule_windows.hpp"

#include "platform/cp437.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <array>

namespace runtime {

using toolkit::Colour;

namespace {

using model::Program;
using platform::Cp;
using toolkit::ClosedBy;
using toolkit::ErrorWindow;
using toolkit::PressEnterToContinue;
using D = model::RuleDiagnostic;
using platform::operator""_cp;

// The closing of the windows that offer the note on register B.
constexpr std::string_view HelpClosing = "[F1] = Ayuda  [Enter] = Continuar";

// A window closed by Enter alone, its closing line at (25, row).
constexpr ErrorWindow enterWindow(toolkit::Rectangle frame,
                                  std::array<toolkit::TextAt, toolkit::ErrorWindowLines> lines,
                                  int closingRow) {
    // Only the row of the closing line varies, because the frames differ in height. The members
    // after it keep their defaults, so no help callback is named here.
    return {frame, lines, {25, closingRow, PressEnterToContinue}};
}

// A window that also opens the note on register B and closes with Enter or Esc.
constexpr ErrorWindow helpWindow(toolkit::Rectangle frame,
                                 std::array<toolkit::TextAt, toolkit::ErrorWindowLines> lines,
                                 int closingRow) {
    // The callback is stored as a plain function pointer, which keeps the window a constant
    // expression. The closing text offers F1, so text and callback have to stay together.
    return {frame, lines, {25, closingRow, HelpClosing}, ClosedBy::EnterOrEsc, &baseRegisterNote};
}

constexpr std::string_view InvalidHex = "Formato Hexadecimal Invalido";
constexpr std::string_view NoIndexing = "No se puede usar Indizacion(X=1)";
constexpr std::string_view WrongFlags = Cp<"         Combinación de Banderas errónea">;
constexpr std::string_view NotTogether = Cp<"     [n i x b p]->No se activan simultáneamente">;
constexpr std::string_view PToZero = Cp<"Sugerencia: cambie el valor de \"p\" a cero">;
constexpr std::string_view BaseValueLine = "El valor del registro (B) es: 006000H";
constexpr std::string_view BaseRange = Cp<"Sugerencia: use la dirección: 6000H hasta 6999H.">;
// The addresses a signed displacement from (PC) = 3000H reaches.
constexpr std::string_view PcRange = Cp<"Sugerencia: use la dirección de 2800H hasta 37FFH">;
constexpr std::string_view LengthFour =
    "Longitud de Direccion generada=4 y no forma parte del codigo";

// The windows of a flag combination refused: the heading, the rule and the way to change it.
constexpr ErrorWindow flagsWindow(std::string_view rule) {
    return enterWindow({6, 10, 72, 18},
                       {{{10, 13, WrongFlags},
                         {10, 14, rule},
                         {10, 15, "Sugerencia: cambie los valores usando [Tab]"}}},
                       17);
}

// The windows whose address part would need four digits: three lines, the third a suggestion.
constexpr ErrorWindow lengthWindow(std::string_view suggestion) {
    // The suggestion is the only part that differs. It lands on row 14, directly above the closing
    // line on row 15, inside a frame that spans rows 10 to 16.
    return enterWindow(
        {8, 10, 71, 16},
        {{{16, 12, ObjectCodeNotComputable}, {10, 13, LengthFour}, {10, 14, suggestion}}}, 15);
}

constexpr std::array<RuleWindow, 22> Windows = {{
    {D::IndexWithImmediate,
     {},
     enterWindow({15, 10, 65, 16},
                 {{{22, 12, "Con direccionamiento Inmediato:"}, {22, 13, NoIndexing}}}, 15)},
    {D::IndexWithIndirect,
     {},
     enterWindow({15, 10, 65, 16},
                 {{{22, 12, "Con direccionamiento Indirecto:"}, {22, 13, NoIndexing}}}, 15)},
    {D::AllFlagsSet, Program::Calculator,
     enterWindow({8, 10, 70, 18},
                 {{{10, 12, WrongFlags},
                   {10, 13, NotTogether},
                   {10, 14, PToZero},
                   {10, 15, Cp<"            ó con [Tab] Corrija.">}}},
                 17)},
    {D::AllFlagsSet, Program::Assembler,
     enterWindow({8, 10, 70, 18},
                 {{{10, 12, WrongFlags}, {10, 13, NotTogether}, {10, 14, PToZero}}}, 17)},
    {D::XbpSet, {}, flagsWindow(Cp<"[x b p]->No se activan simultáneamente.">)},
    {D::SicFormBits, {}, flagsWindow("[n i]=0 (formato SIC): b, p y e valen 0")},
    {D::BpSet, {}, flagsWindow(Cp<"[b p]->No se activan simultáneamente.">)},
    {D::Format4WithBp, {}, flagsWindow("En el Formato 4 (e=1) b y p deben valer 0")},
    {D::NotHex, {}, enterWindow({10, 10, 70, 16}, {{{25, 12, InvalidHex}}}, 15)},
    {D::Format3FieldTooLarge,
     {},
     enterWindow({10, 10, 70, 18},
                 {{{30, 12, "DIRECCION NO VALIDA"},
                   {13, 13, Cp<"Dirección en Formato 3: 4095(base 10) ó FFF(hexadecimal)">},
                   {13, 14, "TA = (B) + desp(0<=desp<=4095) Relativo a una Base"},
                   {13, 15, "TA = (PC) + desp(-2048<=desp<=2047) Relativo al PC"},
                   {13, 16, "Sugerencia: use de 0 hasta FFF."}}},
                 17)},
    {D::BeyondMemory,
     {},
     enterWindow({10, 10, 65, 18},
                 {{{25, 12, "DIRECCION INCORRECTA"},
                   {18, 14, "Memoria Maxima en SIC/XE:"},
                   {18, 15, Cp<"49923(base 10) ó C303(base hexadecimal) ">}}},
                 17)},
    {D::BelowBase,
     {},
     helpWindow({15, 10, 70, 16},
                {{{25, 12, Cp<"La Dirección es menor al registro (B)">},
                  {25, 13, BaseValueLine},
                  {20, 14, BaseRange}}},
                15)},
    {D::AboveMemoryBase,
     {},
     helpWindow({15, 10, 70, 16},
                {{{25, 12, Cp<"La Dirección es Mayor a C303H">},
                  {25, 13, BaseValueLine},
                  {20, 14, BaseRange}}},
                15)},
    {D::BaseDisplacementTooLong,
     {},
     helpWindow({8, 10, 71, 16},
                {{{16, 12, ObjectCodeNotComputable},
                  {10, 13, "Long. de Direccion = 4 y no forma parte del Formato 3"},
                  {10, 14, Cp<"Sugerencia: Intente con otra dirección <= 6999H">}}},
                15)},
    {D::BelowBaseIndex,
     {},
     enterWindow({10, 10, 70, 16},
                 {{{16, 12, Cp<"La Dirección es menor a la suma de: (B)+(X)">},
                   {16, 13, "valores de (B) es: 006000H registro (X) es: 000090H"}}},
                 15)},
    {D::BaseIndexDisplacementTooLong,
     {},
     lengthWindow(Cp<"Sugerencia: use la dirección 6090H=(B)+(X)">)},
    {D::BelowPc,
     {},
     enterWindow({15, 10, 70, 16},
                 {{{25, 12, Cp<"La Dirección es menor al registro (PC)">},
                   {25, 13, "El valor del registro (PC) es: 003000H"},
                   {18, 14, PcRange}}},
                 15)},
    {D::PcDisplacementTooLong,
     {},
     enterWindow({10, 10, 72, 16}, {{{16, 12, ObjectCodeNotComputable}, {16, 13, PcRange}}}, 15)},
    {D::BelowPcIndex,
     {},
     enterWindow({10, 10, 70, 16},
                 {{{16, 12, Cp<"La Dirección es menor a la suma de: (PC)+(X)">},
                   {16, 13, "valores de (PC) es: 003000H registro (X) es: 000090H"},
                   {16, 14, Cp<"Sugerencia: use la dirección de 2890H hasta 388FH">}}},
                 15)},
    {D::PcIndexDisplacementTooLong, {}, lengthWindow(Cp<"Sugerencia: use la Dirección 3090H">)},
    {D::DirectIndexFieldTooLong, {}, lengthWindow(Cp<"Sugerencia: use la Dirección FFH ó más">)},
    {D::DirectFieldTooLong, {}, lengthWindow(Cp<"Sugerencia: use la dirección FFFH ó más.">)},
}};

// The conversions' window: the NotHex window, with the console colours along.
constexpr ErrorWindow ConversionWindow = [] {
    // The helper has no parameter for the colour flag, so it is set on a local copy; the lambda
    // still runs at compile time, and the result is a constant like the table's windows.
    ErrorWindow window = enterWindow({10, 10, 70, 16}, {{{25, 12, InvalidHex}}}, 15);
    window.setsConsoleColours = true;
    return window;
}();

void drawEnterButton(Colour fg, Colour bg) {
    toolkit::drawBoxedText(30, 22, {fg, bg}, toolkit::EnterButtonText, true);
}

} // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const RuleWindow> ruleWindows() {
    return Windows;
}

// Searches linearly and returns a pointer into the static table, which the caller must not free.
// For AllFlagsSet with Assembler, the calculator's row matches the diagnostic but fails on the
// program, and the next row is returned. A diagnostic without a row gives nullptr, which callers
// must check.
const ErrorWindow* ruleWindow(model::RuleDiagnostic diagnostic, Program program) {
    for (const RuleWindow& entry : Windows) {
        if (entry.diagnostic == diagnostic && (!entry.program || *entry.program == program)) {
            return &entry.window;
        }
    }
    return nullptr;
}

const ErrorWindow& conversionWindow() {
    return ConversionWindow;
}

void showRuleDiagnostic(model::RuleDiagnostic diagnostic, Program program) {
    if (const ErrorWindow* window = ruleWindow(diagnostic, program)) {
        toolkit::showErrorWindow(*window);
    }
}

void showInvalidHexFormat() {
    toolkit::showErrorWindow(ConversionWindow);
}

bool showRuleResult(const model::RuleResult& result, Program program) {
    if (!result.head.empty()) {
        toolkit::writeAt(ObjectCodeColumn, ObjectCodeRow, {ResultFg, ResultBg}, result.head);
    }
    if (!result.accepted) {
        showRuleDiagnostic(result.diagnostic, program);
        return false;
    }
    toolkit::writeAt(ObjectCodeColumn + static_cast<int>(result.head.size()), ObjectCodeRow,
                     {ResultFg, ResultBg}, result.part);
    return true;
}

void baseRegisterNote() {
    using namespace toolkit;
    hideCursor();
    ScreenImage* page = nullptr;
    saveScreen(page);
    drawWindow({8, 5, 77, 24}, {{Colour::White, Colour::LightGrey}}, "Ayuda");
    int row = 7;
    const auto note = [&row](std::string_view text) {
        writeAt(10, row++, {Colour::Black, Colour::LightGrey}, text);
    };
    note("El registro (B)=6000H, usando una direccion mayor a 6000H");
    note("como por ejemplo: 7000H es válido, pero,al darse el"_cp);
    note("desplazamiento generará un valor de 16 bits ó de 4 caracteres"_cp);
    note("(longitud de 4) que al concatenarse con los 12 bits ó 3 caracteres"_cp);
    note("correspondientes al Codigo Operador y estados de las banderas");
    note("(n,i,x,b,p,e), esto generaría un Codigo Objeto con Longitud de 7"_cp);
    note("caracteres hexadecimales ó su equivalente a 28 bits que es un"_cp);
    note("Formato no contemplado.");
    note("Por lo tanto si (b=1) y (x=0) y (e=0 ó e=1) corresponde"_cp);
    note("al Formato 3 de 24 bits o su equivalente de 6 caracteres");
    note("en base hexadecimal para el codigo objeto, por tanto fue ");
    note("necesario ajustar el rango a: [6000H hasta 6999H] como valores");
    note("válidos. Intente pues dar algun valor."_cp);
    ScreenImage* underButton = nullptr;
    saveScreen(underButton);
    drawEnterButton(Colour::White, Colour::Blue);
    waitForEnter();
    beep(450, 50);
    drawEnterButton(Colour::Blue, Colour::White);
    pause(150);
    drawEnterButton(Colour::White, Colour::Blue);
    pause(150);
    restoreScreen(underButton);
    pause(250);
    restoreScreen(page);
    setColours(Colour::White, Colour::Magenta);
}

} // namespace runtime
