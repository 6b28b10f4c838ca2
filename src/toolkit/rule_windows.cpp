/*
 * Shows the error windows, the note on register B and the result text that the model asks for
 * through its RuleScreen interface. installRuleWindows registers the one RuleWindows object, whose
 * overrides then serve the model. showDiagnostic saves the screen, lets drawDiagnostic draw the
 * window and choose its closing, waits for a key and restores the screen. Where the closing offers
 * help, waitHelpClosing can open baseRegisterNote on top, which saves and restores the screen for
 * itself. Register values and limits in the messages are fixed text, not read from the model.
 */
#include "toolkit/rule_windows.hpp"

#include "model/rule_screen.hpp"
#include "platform/cp437.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

namespace toolkit {

using platform::operator""_cp;

namespace {

constexpr int TextFg = 15;
constexpr int TextBg = 1;
constexpr int SirenSweeps = 3;
constexpr std::uint8_t KeyF1 = 59; // F1's second code, and ';'
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEsc = 27;

// Tells showDiagnostic where to write the prompt and which wait to run. In the windows below, row
// is the one just above the frame's bottom: 15 for a frame down to 16, 17 for one down to 18.
struct Closing {
    int row;
    bool help; // "[F1] = Ayuda ..." with the note on register B, else Enter only
};

void frame(int left, int top, int right, int bottom) {
    drawWindow(left, top, right, bottom, TextFg, TextBg, true, 0, ' ', 2, "Mensaje de Error");
}

void line(int column, int row, std::string_view text) {
    writeAt(column, row, TextFg, TextBg, text);
}

// Shared by the four diagnostics whose text differs only in the suggestion. It draws no frame, so
// the caller must first draw one that covers rows 12 to 14.
void lengthLines(std::string_view suggestion) {
    line(16, 12, "Codigo Objeto No Computable con esa Direccion");
    line(10, 13, "Longitud de Direccion generada=4 y no forma parte del codigo");
    line(10, 14, suggestion);
}

// Draws the frame and the message lines of a diagnostic; gives its closing.
Closing drawDiagnostic(model::RuleDiagnostic diagnostic, model::Program program) {
    using D = model::RuleDiagnostic;
    // There is no default, so a diagnostic added without a case would draw no window and end at
    // the last return, with its prompt on row 0.
    switch (diagnostic) {
    case D::None:
        break;
    case D::IndexWithImmediate:
        frame(15, 10, 65, 16);
        line(22, 12, "Con direccionamiento Inmediato:");
        line(22, 13, "No se puede usar Indizacion(X=1)");
        return {15, false};
    case D::IndexWithIndirect:
        frame(15, 10, 65, 16);
        line(22, 12, "Con direccionamiento Indirecto:");
        line(22, 13, "No se puede usar Indizacion(X=1)");
        return {15, false};
    case D::AllFlagsSet:
        frame(8, 10, 70, 18);
        // Strings with accented letters carry the _cp suffix, which turns them into code page 437
        // text for the screen; plain ASCII strings go without it.
        line(10, 12, "         Combinación de Banderas errónea"_cp);
        line(10, 13, "     [n i x b p]->No se activan simultáneamente"_cp);
        line(10, 14, "Sugerencia: cambie el valor de \"p\" a cero"_cp);
        // Only the calculator gets the line about Tab: its field editor ends on Tab with back set,
        // while the assembler's takes Tab as a character.
        if (program == model::Program::Calculator) {
            line(10, 15, "            ó con [Tab] Corrija."_cp);
        }
        return {17, false};
    case D::XbpSet:
        frame(6, 10, 72, 18);
        line(10, 13, "         Combinación de Banderas errónea"_cp);
        line(10, 14, "[x b p]->No se activan simultáneamente."_cp);
        line(10, 15, "Sugerencia: cambie los valores usando [Tab]");
        return {17, false};
    case D::NotHex:
        frame(10, 10, 70, 16);
        line(25, 12, "Formato Hexadecimal Invalido");
        return {15, false};
    case D::Format3FieldTooLarge:
        frame(10, 10, 70, 18);
        line(30, 12, "DIRECCION NO VALIDA");
        line(13, 13, "Dirección en Formato 3: 4095(base 10) ó FFF(hexadecimal)"_cp);
        line(13, 14, "TA = (B) + desp(0<=desp<=4095) Relativo a una Base");
        line(13, 15, "TA = (PC) + desp(-2048<=desp<=2047) Relativo al PC");
        line(13, 16, "Sugerencia: use de 0 hasta FFF.");
        return {17, false};
    case D::BeyondMemory:
        frame(10, 10, 65, 18);
        line(25, 12, "DIRECCION INCORRECTA");
        line(18, 14, "Memoria Maxima en SIC/XE:");
        // The two figures are one limit, C303H = 12 * 4096 + 3 * 256 + 3 = 49923, so they must
        // change together.
        line(18, 15, "49923(base 10) ó C303(base hexadecimal) "_cp);
        return {17, false};
    // This case and the next two are the ones that offer the help, because the note explains the
    // address range for register B.
    case D::BelowBase:
        frame(15, 10, 70, 16);
        line(25, 12, "La Dirección es menor al registro (B)"_cp);
        line(25, 13, "El valor del registro (B) es: 006000H");
        line(20, 14, "Sugerencia: use la dirección: 6000H hasta 6999H."_cp);
        return {15, true};
    case D::AboveMemoryBase:
        frame(15, 10, 70, 16);
        line(25, 12, "La Dirección es Mayor a C303H"_cp);
        line(25, 13, "El valor del registro (B) es: 006000H");
        line(20, 14, "Sugerencia: use la dirección: 6000H hasta 6999H."_cp);
        return {15, true};
    case D::BaseDisplacementTooLong:
        frame(8, 10, 71, 16);
        line(16, 12, "Codigo Objeto No Computable con esa Direccion");
        line(10, 13, "Long. de Direccion = 4 y no forma parte del Formato 3");
        line(10, 14, "Sugerencia: Intente con otra dirección <= 6999H"_cp);
        return {15, true};
    case D::BelowBaseIndex:
        frame(10, 10, 70, 16);
        line(16, 12, "La Dirección es menor a la suma de: (B)+(X)"_cp);
        line(16, 13, "valores de (B) es: 006000H registro (X) es: 000090H");
        return {15, false};
    case D::BaseIndexDisplacementTooLong:
        frame(8, 10, 71, 16);
        // 6090H is the sum of the values in the window above, 6000H + 0090H; the PC counterpart
        // further down gives 3000H + 0090H = 3090H.
        lengthLines("Sugerencia: use la dirección 6090H=(B)+(X)"_cp);
        return {15, false};
    case D::BelowPc:
        frame(15, 10, 70, 16);
        line(25, 12, "La Dirección es menor al registro (PC)"_cp);
        line(25, 13, "El valor del registro (PC) es: 003000H");
        return {15, false};
    case D::PcDisplacementTooLong:
        frame(10, 10, 72, 16);
        line(16, 12, "Codigo Objeto No Computable con esa Direccion");
        line(16, 13, "Sugerencia: use la dirección de (PC)=3000H hasta 3999H"_cp);
        return {15, false};
    case D::BelowPcIndex:
        frame(10, 10, 70, 16);
        line(16, 12, "La Dirección es menor a la suma de: (PC)+(X)"_cp);
        line(16, 13, "valores de (PC) es: 003000H registro (X) es: 000090H");
        return {15, false};
    case D::PcIndexDisplacementTooLong:
        frame(8, 10, 71, 16);
        lengthLines("Sugerencia: use la Dirección 3090H"_cp);
        return {15, false};
    case D::DirectIndexFieldTooLong:
        frame(8, 10, 71, 16);
        lengthLines("Sugerencia: use la Dirección FFH ó más"_cp);
        return {15, false};
    case D::DirectFieldTooLong:
        frame(8, 10, 71, 16);
        lengthLines("Sugerencia: use la dirección FFFH ó más."_cp);
        return {15, false};
    }
    // Reached for None, which showDiagnostic turns away before it calls this function.
    return {0, false};
}

// F1 sends 0 and then 59; the 0 matches no branch and is dropped. The note puts this window back
// on the screen when it closes, so the wait simply goes on until Enter or Esc.
void waitHelpClosing() {
    for (;;) {
        const std::uint8_t key = upperKey(readKey());
        if (key == KeyF1) {
            baseRegisterNote();
        } else if (key == KeyEnter || key == KeyEsc) {
            return;
        }
    }
}

class RuleWindows final : public model::RuleScreen {
  public:
    // Uses the frame and message of the NotHex diagnostic, but also sets the console colours: 15
    // on 1 while the window is open and 15 on 0 after it.
    void showInvalidHexFormat() override {
        ScreenImage* saved = nullptr;
        saveScreen(saved);
        hideCursor();
        setColours(15, 0);
        frame(10, 10, 70, 16);
        setColours(15, 1);
        line(25, 12, "Formato Hexadecimal Invalido");
        siren(SirenSweeps);
        line(25, 15, "PULSE  <ENTER>  PARA  CONTINUAR");
        waitForEnter();
        setColours(15, 0);
        restoreScreen(saved);
    }

    void showDiagnostic(model::RuleDiagnostic diagnostic, model::Program program) override {
        // None has no window, so it must leave before the siren and the wait for a key.
        if (diagnostic == model::RuleDiagnostic::None) {
            return;
        }
        hideCursor();
        ScreenImage* saved = nullptr;
        saveScreen(saved);
        const Closing closing = drawDiagnostic(diagnostic, program);
        siren(SirenSweeps);
        if (closing.help) {
            line(25, closing.row, "[F1] = Ayuda  [Enter] = Continuar");
            waitHelpClosing();
        } else {
            line(25, closing.row, "PULSE  <ENTER>  PARA  CONTINUAR");
            waitForEnter();
        }
        restoreScreen(saved);
    }

    void writeResult(int column, int row, std::string_view text) override {
        writeAt(column, row, 15, 5, text);
    }
};

// Static lifetime keeps the address given to setRuleScreen valid for the whole run. The object
// holds no data, so its calls share nothing through it.
RuleWindows ruleWindows;

void drawEnterButton(int fg, int bg) {
    drawBoxedText(30, 22, fg, bg, " E N T E R ", true);
}

} // namespace

void installRuleWindows() {
    model::setRuleScreen(&ruleWindows);
}

// The text explains why the range is limited. For 7000H the displacement is 7000H - 6000H = 1000H,
// four hex digits; with the three digits for opcode and flags that makes seven digits, or 28 bits,
// where format 3 has six digits, or 24 bits.
void baseRegisterNote() {
    hideCursor();
    ScreenImage* page = nullptr;
    saveScreen(page);
    drawWindow(8, 5, 77, 24, 15, 7, true, 0, ' ', 2, "Ayuda");
    int row = 7;
    // Each call writes one row and steps down, so the 13 notes take rows 7 to 19, above the button
    // on row 22.
    const auto note = [&row](std::string_view text) { writeAt(10, row++, 0, 7, text); };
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
    // Taken with the note already drawn, so restoring it removes the button alone, and page then
    // removes the note. The other order would leave the note on the screen.
    saveScreen(underButton);
    drawEnterButton(15, 1);
    waitForEnter();
    beep(450, 50);
    drawEnterButton(1, 15);
    pause(150);
    drawEnterButton(15, 1);
    pause(150);
    restoreScreen(underButton);
    pause(250);
    restoreScreen(page);
    // Leaves the console at 15 on 5, the pair writeResult uses, whatever the colours were before
    // the note.
    setColours(15, 5);
}

} // namespace toolkit
