// The object-code calculator: its main screen, the opcode and address fields, and the loop
// that runs one calculation after another.
#include "calc/calculator.hpp"

#include "calc/calculation.hpp"
#include "help/help.hpp"
#include "model/rules.hpp"
#include "model/tables.hpp"
#include "platform/cp437.hpp"
#include "runtime/rule_windows.hpp"
#include "runtime/startup.hpp"
#include "session/main_screen.hpp"
#include "session/session.hpp"
#include "toolkit/field_editor.hpp"
#include "toolkit/message_window.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <algorithm>

namespace sxcalc {

using toolkit::Colour;

using platform::operator""_cp;

namespace {

// The one state of the run, shared with the flag stepping through calculation(); runCalculator
// resets it before the first calculation.
CalculationState state;

// The credits line the run ends with.
std::string closingLine() {
    return std::string("Brevanto, Calculadora de Codigo Objeto SIC/XE - ") +
           std::string(runtime::ProjectName);
}

constexpr session::MainFrame Frame = {"Datos de Entrada", "Datos de Salida", true};
// The Esc button ends its flash as it was drawn, and the run waits a moment after it.
constexpr session::EscFlash EscButtonFlash = {Colour::Black, Colour::LightGrey, 500};

// A format-1/2 opcode: the calculator takes formats 3/4 only.
constexpr toolkit::ErrorWindow OpcodeNotFormat34 = {
    .frame = {12, 11, 70, 16},
    .lines = {{{17, 13, platform::Cp<"Codigo operador no corresponde al formato 3 ó 4">}}},
    .closing = {25, 15, toolkit::PressEnterToContinue},
    .title = " Lo siento! ",
};

void showNotHex() {
    runtime::showRuleDiagnostic(model::RuleDiagnostic::NotHex, model::Program::Calculator);
}

void writeField(int column, std::string_view text) {
    toolkit::writeAt(column, FieldRow, {FieldFg, FieldBg}, text);
}

// The edit of a field of the form: Tab goes back to the field before.
toolkit::FieldOptions fieldAt(int column, int width) {
    return {.column = column,
            .row = FieldRow,
            .colours = {.foreground = FieldFg, .background = FieldBg},
            .maxLen = width,
            .tabGoesBack = true};
}

void withSavedScreen(void (*show)()) {
    platform::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    show();
    toolkit::restoreScreen(saved);
}

// Clearing the pointer marks the saved form as used, so a second call does nothing until
// newCalculation saves the form again.
void restoreMainScreen() {
    if (state.mainScreen != nullptr) {
        toolkit::restoreScreen(state.mainScreen);
        state.mainScreen = nullptr;
    }
}

// Expects the clean form on the screen, because that is what it saves for restoreMainScreen; the
// save comes before the About window is shown. The opcode and address texts are not cleared here,
// so the next calculation starts its edit fields from them.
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
    toolkit::FieldEnd end = toolkit::FieldEnd::Enter;
    if (edit) {
        end = toolkit::editField(state.opcode, fieldAt(OpcodeColumn, 2));
    }
    state.backStep = false;
    state.opcode = toolkit::upperCaseText(state.opcode);
    if (state.opcode.empty()) {
        switch (end) {
        case toolkit::FieldEnd::Enter:
            flashEnterBox();
            break;
        case toolkit::FieldEnd::Help:
            withSavedScreen(help::opcodeTableHelp);
            break;
        case toolkit::FieldEnd::Back:
            break;
        case toolkit::FieldEnd::Esc:
            leaveOnEsc();
            break;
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
        toolkit::showErrorWindow(OpcodeNotFormat34);
        return false;
    }
    if (!model::isFormat34Code(state.opcode)) {
        session::showUnknownOpcode();
        return false;
    }
    state.firstPattern = model::firstDigitBits(state.opcode);
    state.secondPattern = model::secondDigitBits(state.opcode, '\0', '\0');
    toolkit::writeAt(5, 18, {FieldFg, FieldBg}, state.firstPattern);
    toolkit::writeAt(15, 18, {FieldFg, FieldBg}, state.secondPattern);
    return true;
}

// The address field and the evaluation; the step that follows it.
Next addressEntry() {
    state.backStep = false;
    const toolkit::FieldEnd end = toolkit::editField(state.address, fieldAt(AddressColumn, 4));
    help::showAnalyzing();
    state.address = model::normaliseAddress(state.address);
    if (!state.address.empty() && !model::isHexText(state.address)) {
        writeField(AddressColumn, "    ");
        writeField(AddressColumn, state.address);
        showNotHex();
        return {Step::Address};
    }
    if (state.address.empty()) {
        switch (end) {
        case toolkit::FieldEnd::Enter:
            flashEnterBox();
            break;
        case toolkit::FieldEnd::Help:
            withSavedScreen(help::addressingModeHelp);
            break;
        case toolkit::FieldEnd::Back:
            state.backStep = true;
            writeField(AddressColumn, "    ");
            writeField(FlagColumn[FieldE], " ");
            return {Step::Flag, FieldE};
        case toolkit::FieldEnd::Esc:
            leaveOnEsc();
            break;
        }
        return {Step::Address};
    }
    flashEnterBox();
    writeField(AddressColumn, "    ");
    writeField(AddressColumn, state.address);
    if (!runtime::showRuleResult(
            model::evaluateAddress(state.opcode, currentFlags(), state.address),
            model::Program::Calculator)) {
        return {Step::Address};
    }
    if (!session::askToContinue()) {
        endRun();
    }
    restoreMainScreen();
    return {Step::NewCalculation};
}

} // namespace

CalculationState& calculation() {
    return state;
}

model::Flags currentFlags() {
    const auto& f = state.flag;
    // The order has to match the members of model::Flags, since the values are assigned by
    // position.
    return model::Flags{f[FieldN], f[FieldI], f[FieldX], f[FieldB], f[FieldP], f[FieldE]};
}

void flashEnterBox() {
    platform::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::drawBoxedText(62, 11, {Colour::White, Colour::Blue}, toolkit::EnterButtonText, true);
    toolkit::beep(450, 50);
    toolkit::drawBoxedText(62, 11, {Colour::Blue, Colour::White}, toolkit::EnterButtonText, true);
    toolkit::pause(150);
    toolkit::drawBoxedText(62, 11, {Colour::White, Colour::Blue}, toolkit::EnterButtonText, true);
    toolkit::pause(150);
    toolkit::restoreScreen(saved);
    toolkit::setColours(FieldFg, FieldBg);
}

void leaveOnEsc() {
    session::flashEscButton(EscButtonFlash);
    endRun();
}

// Restores the form if one is still saved, then stops the program with the credits line. Callers
// rely on it not returning.
void endRun() {
    restoreMainScreen();
    runtime::fatalStop(closingLine());
}

void runCalculator() {
    session::startRun(closingLine());

    state = CalculationState{};
    toolkit::breakOff();
    toolkit::clearScreen();
    session::startClock();
    toolkit::hideCursor();
    session::drawMainFrame(Frame);

    Next next{Step::NewCalculation};
    // The loop has no exit of its own: the run ends inside a step, through endRun. A plain pass
    // goes from NewCalculation to Opcode, through the flags to Address and back to NewCalculation.
    for (;;) {
        switch (next.step) {
        case Step::NewCalculation:
            newCalculation();
            next = {Step::Opcode};
            break;
        case Step::Opcode:
            // A false result covers a rejected opcode as well as a help request, and both lead
            // back to the same field.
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
