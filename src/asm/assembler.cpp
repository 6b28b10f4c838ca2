#include "asm/assembler.hpp"

#include "asm/capture.hpp"
#include "asm/formats.hpp"
#include "asm/windows.hpp"
#include "help/help.hpp"
#include "model/tables.hpp"
#include "platform/cp437.hpp"
#include "runtime/startup.hpp"
#include "session/main_screen.hpp"
#include "session/session.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <string>
#include <string_view>

namespace sxasm {

using toolkit::Colour;

using platform::Cp;
using platform::operator""_cp;

namespace {

// The credits line the run ends with.
std::string closingLine() {
    return std::string("Quelmar, Ensamblador de Lineas SIC/XE - ") +
           std::string(runtime::ProjectName);
}

// The main loop's state, kept for the whole run and reset when a run starts.
struct LoopState {
    std::string line;
    CapturedLine captured;
    model::Flags flags;
    bool soundChoice = false;
    // The screen as it was when the capture window closed; every pass ends restoring it.
    toolkit::ScreenImage* loopScreen = nullptr;
};

LoopState state;

bool hasHexDigit(std::string_view text) {
    for (char c : text) {
        if (isHexDigit(c)) {
            return true;
        }
    }
    return false;
}

constexpr session::MainFrame Frame = {Cp<"Taller de Programación de Sistemas">, "Resultados",
                                      false};

// Blanks in the opcode and flag fields of row 4.
void clearCodeAndFlags() {
    writeResult(session::OpcodeColumn, session::FieldRow, "  ");
    for (const int column : session::FlagColumn) {
        writeResult(column, session::FieldRow, " ");
    }
}

void startUp() {
    toolkit::hideCursor();
    state.soundChoice = toolkit::askYesNo(30, 15, {Colour::Yellow, Colour::Blue},
                                          " Activamos Sonidos? ", 'S', 'N', true) == 'S';
    toolkit::pause(500);

    session::startClock();
    toolkit::hideCursor();
    toolkit::setColours(Colour::White, Colour::Black);
    toolkit::clearScreen();

    session::drawMainFrame(Frame);
    clearCodeAndFlags();
    help::showAbout(model::Program::Assembler);
    writeResult(session::AddressColumn, session::FieldRow, "    ");
}

[[noreturn]] void endRun() {
    toolkit::restoreScreen(state.loopScreen);
    runtime::fatalStop(closingLine());
}

// The Esc button ends its flash in the colours it has in the capture window.
constexpr session::EscFlash EscButtonFlash = {Colour::White, Colour::Red, 0};

// The checks common to every format and the look-ups; false when a window rejected the line.
bool checkAndAssemble() {
    std::string& mnemonic = state.captured.mnemonic;
    const std::string& operand = state.captured.operand;

    mnemonic = toolkit::upperCaseText(mnemonic);
    for (char c : mnemonic) {
        if (!isDigitOrLetter(c)) {
            showWindow(Window::InvalidLine);
            return false;
        }
    }

    clearCodeAndFlags();
    writeResult(session::AddressColumn, session::FieldRow, "    ");

    if (operand.size() > 4) {
        showWindow(hasHexDigit(operand) ? Window::LongAddress : Window::LongOperand);
        return false;
    }

    writeResult(session::AddressColumn, session::FieldRow,
                (operand == NoRegisterForm || operand == CommaForOneRegister)
                    ? Shade
                    : std::string_view(operand));

    if (model::endsAMnemonicTable(mnemonic)) {
        showWindow(Window::UnknownMnemonic);
        return false;
    }

    if (const model::Instruction* instruction = model::findInstruction(mnemonic)) {
        switch (instruction->format) {
        case model::Format::One:
            return assembleFormat1(*instruction, operand);
        case model::Format::Two:
            return assembleFormat2(*instruction, operand);
        case model::Format::ThreeFour:
            return assembleFormat34(*instruction, operand, state.flags,
                                    state.captured.flagsProduced);
        }
    }
    session::showUnknownOpcode();
    return false;
}

void runPass() {
    toolkit::ScreenImage* beforeCapture = nullptr;
    toolkit::saveScreen(beforeCapture);
    captureLine(state.line, state.flags, state.captured, state.soundChoice);
    toolkit::restoreScreen(beforeCapture);
    toolkit::saveScreen(state.loopScreen);

    if (state.captured.exitRequested) {
        toolkit::hideCursor();
        session::flashEscButton(EscButtonFlash);
        endRun();
    }

    if (checkAndAssemble()) {
        if (!session::askToContinue()) {
            endRun();
        }
    }
    toolkit::restoreScreen(state.loopScreen);
}

} // namespace

void runAssembler() {
    // A run starts from a clean slate, also after an earlier run in the same process.
    state = LoopState{};

    session::startRun(closingLine());

    toolkit::breakOff();
    startUp();
    for (;;) {
        runPass();
    }
}

} // namespace sxasm
