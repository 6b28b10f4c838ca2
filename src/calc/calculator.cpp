// The object-code calculator: its main screen, the opcode and address fields, and the loop
// that runs one calculation after another.
#include "calc/calculator.hpp"

#include "calc/calculation.hpp"
#include "help/help.hpp"
#include "model/rule_screen.hpp"
#include "model/rules.hpp"
#include "model/tables.hpp"
#include "platform/cp437.hpp"
#include "runtime/clock.hpp"
#include "runtime/startup.hpp"
#include "toolkit/field_editor.hpp"
#include "toolkit/message_window.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <algorithm>

namespace sxcalc {

using platform::operator""_cp;

namespace {

CalculationState state;

constexpr auto ClosingLine =
    "Brevanto, Calculadora de Codigo Objeto SIC/XE - Proyecto Herramientas SIC/XE"_cp;

constexpr auto EnterBoxText = " E N T E R "_cp;
constexpr auto EscButtonText = "[Esc] = Salir"_cp;

void drawMainScreen() {
    using toolkit::drawBoxedText;
    using toolkit::drawLabelBox;
    using toolkit::writeAt;
    toolkit::drawWindow(1, 1, 79, 15, 0, 7, true, 0, ' ', 2, "Datos de Entrada"_cp);
    toolkit::drawWindow(1, 16, 79, 24, 0, 7, true, 0, ' ', 2, "Datos de Salida"_cp);
    writeAt(1, 25, 0, 7, std::string(79, ' '));
    writeAt(2, 25, 4, 7, "F1"_cp);
    writeAt(4, 25, 0, 7, " = Ayuda"_cp);
    writeAt(14, 25, 4, 7, "Tab"_cp);
    writeAt(18, 25, 0, 7, " = Corregir hacia atras"_cp);
    drawLabelBox(6, 3, FieldFg, FieldBg, true, 0, 2, "Codigo Operador"_cp, "[  ]"_cp);
    constexpr std::array<std::string_view, FlagFieldCount> flagNames = {"n", "i", "x",
                                                                        "b", "p", "e"};
    for (int k = 0; k < FlagFieldCount; ++k) {
        drawLabelBox(FlagColumn[static_cast<std::size_t>(k)] - 1, 3, FieldFg, FieldBg, true, 0, 2,
                     flagNames[static_cast<std::size_t>(k)], "[ ]"_cp);
    }
    drawLabelBox(61, 3, FieldFg, FieldBg, true, 0, 2, "Dirección"_cp, "[    ]"_cp);
    for (int column : {4, 14, 24}) {
        drawBoxedText(column, 18, FieldFg, FieldBg, "[    ]"_cp, true);
    }
    drawLabelBox(44, 18, FieldFg, FieldBg, true, 0, 2, "Codigo Objeto"_cp, "[         ]"_cp);
    drawBoxedText(4, 22, 0, 7, EscButtonText, true);
    drawBoxedText(62, 11, 15, 1, EnterBoxText, true);
}

// The opcode's own windows: a double frame in 15 on 1, the siren, Enter to continue.
void opcodeWindow(int left, int right, std::string_view title, int messageColumn,
                  std::string_view message) {
    toolkit::showErrorWindow(left, 11, right, 16, {{messageColumn, 13, message}},
                             {25, 15, toolkit::PressEnterToContinue}, title);
}

void showNotHex() {
    if (auto* screen = model::ruleScreen()) {
        screen->showDiagnostic(model::RuleDiagnostic::NotHex, model::Program::Calculator);
    }
}

void writeField(int column, std::string_view text) {
    toolkit::writeAt(column, FieldRow, FieldFg, FieldBg, text);
}

void withSavedScreen(void (*show)()) {
    platform::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    show();
    toolkit::restoreScreen(saved);
}

void restoreMainScreen() {
    if (state.mainScreen != nullptr) {
        toolkit::restoreScreen(state.mainScreen);
        state.mainScreen = nullptr;
    }
}

void newCalculation() {
    state.flag.fill(' ');
    state.kept.fill(' ');
    state.backStep = false;
    toolkit::saveScreen(state.mainScreen);
    if (!state.aboutShown) {
        toolkit::pause(500);
        help::showAbout(model::Program::Calculator);
    }
    state.aboutShown = true;
}

// The opcode field, up to its checks; true when a format-3/4 opcode was accepted.
bool opcodeEntry() {
    bool edit = true;
    if (state.backStep) {
        if (askToModify("Desea modificar el Codigo Operador -> "_cp, state.opcode) == 'N') {
            writeField(OpcodeColumn, state.opcode);
            edit = false;
        }
    }
    bool accepted = true;
    bool help = false;
    bool back = false;
    if (edit) {
        toolkit::editField(OpcodeColumn, FieldRow, FieldFg, FieldBg, state.opcode, 2, false,
                           accepted, help, back);
    }
    state.backStep = false;
    state.opcode = toolkit::upperCaseText(state.opcode);
    if (state.opcode.empty()) {
        if (accepted) {
            flashEnterBox();
        } else if (help) {
            withSavedScreen(help::opcodeTableHelp);
        } else if (!back) {
            leaveOnEsc();
        }
        return false;
    }
    std::erase(state.opcode, ' ');
    if (!model::isHexText(state.opcode)) {
        showNotHex();
        return false;
    }
    flashEnterBox();
    if (model::isFormat12Code(state.opcode)) {
        opcodeWindow(12, 70, " Lo siento! "_cp, 17,
                     "Codigo operador no corresponde al formato 3 ó 4"_cp);
        return false;
    }
    if (!model::isFormat34Code(state.opcode)) {
        opcodeWindow(10, 70, "Mensaje de Error"_cp, 25, "Codigo Operador Desconocido"_cp);
        return false;
    }
    state.firstPattern = model::firstDigitBits(state.opcode);
    state.secondPattern = model::secondDigitBits(state.opcode, '\0', '\0');
    toolkit::writeAt(5, 18, FieldFg, FieldBg, state.firstPattern);
    toolkit::writeAt(15, 18, FieldFg, FieldBg, state.secondPattern);
    return true;
}

model::Flags currentFlags() {
    const auto& f = state.flag;
    return model::Flags{f[FieldN], f[FieldI], f[FieldX], f[FieldB], f[FieldP], f[FieldE]};
}

// The address field and the evaluation; the step that follows it.
Next addressEntry() {
    state.backStep = false;
    bool accepted = true;
    bool help = false;
    bool back = false;
    toolkit::editField(AddressColumn, FieldRow, FieldFg, FieldBg, state.address, 4, false, accepted,
                       help, back);
    help::showAnalyzing();
    state.address = model::normaliseAddress(state.address);
    if (!state.address.empty() && !model::isHexText(state.address)) {
        writeField(AddressColumn, "    ");
        writeField(AddressColumn, state.address);
        showNotHex();
        return {Step::Address};
    }
    if (state.address.empty()) {
        if (accepted) {
            flashEnterBox();
        } else if (help) {
            withSavedScreen(help::addressingModeHelp);
        } else if (back) {
            state.backStep = true;
            writeField(AddressColumn, "    ");
            writeField(FlagColumn[FieldE], " ");
            return {Step::Flag, FieldE};
        } else {
            leaveOnEsc();
        }
        return {Step::Address};
    }
    flashEnterBox();
    writeField(AddressColumn, "    ");
    writeField(AddressColumn, state.address);
    if (!model::evaluateAddress(state.opcode, currentFlags(), state.address).accepted) {
        return {Step::Address};
    }
    const char answer =
        toolkit::askYesNo(14, 22, 14, 1, "DESEAS SEGUIR CON EL PROGRAMA "_cp, 'S', 'N', true);
    if (answer != 'S') {
        endRun();
    }
    restoreMainScreen();
    return {Step::NewCalculation};
}

} // namespace

CalculationState& calculation() {
    return state;
}

void flashEnterBox() {
    platform::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::drawBoxedText(62, 11, 15, 1, EnterBoxText, true);
    toolkit::beep(450, 50);
    toolkit::drawBoxedText(62, 11, 1, 15, EnterBoxText, true);
    toolkit::pause(150);
    toolkit::drawBoxedText(62, 11, 15, 1, EnterBoxText, true);
    toolkit::pause(150);
    toolkit::restoreScreen(saved);
    toolkit::setColours(FieldFg, FieldBg);
}

void flashEscButton() {
    platform::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::drawBoxedText(4, 22, 0, 7, EscButtonText, true);
    toolkit::beep(1000, 500);
    toolkit::drawBoxedText(4, 22, 7, 0, EscButtonText, true);
    toolkit::pause(200);
    toolkit::drawBoxedText(4, 22, 0, 7, EscButtonText, true);
    toolkit::pause(150);
    toolkit::drawBoxedText(4, 22, 0, 7, EscButtonText, true);
    toolkit::pause(300);
    toolkit::restoreScreen(saved);
    toolkit::pause(500);
}

void leaveOnEsc() {
    flashEscButton();
    endRun();
}

void endRun() {
    restoreMainScreen();
    runtime::fatalStop(ClosingLine);
}

void runCalculator() {
    runtime::resetState();
    help::resetState();
    runtime::utilityStartup();
    runtime::clockStartup();
    help::helpStartup();

    state = CalculationState{};
    toolkit::breakOff();
    toolkit::clearScreen();
    runtime::installClock(71, 25, 0, 7);
    runtime::showClock(true);
    toolkit::hideCursor();
    drawMainScreen();

    Next next{Step::NewCalculation};
    for (;;) {
        switch (next.step) {
        case Step::NewCalculation:
            newCalculation();
            next = {Step::Opcode};
            break;
        case Step::Opcode:
            next = opcodeEntry() ? Next{Step::Flag, FieldN} : Next{Step::Opcode};
            break;
        case Step::Flag:
            next = enterFlag(next.field);
            break;
        case Step::Address:
            next = addressEntry();
            break;
        }
    }
}

} // namespace sxcalc
