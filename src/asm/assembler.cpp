#include "asm/assembler.hpp"

#include "asm/capture.hpp"
#include "asm/formats.hpp"
#include "asm/messages.hpp"
#include "help/help.hpp"
#include "model/tables.hpp"
#include "platform/cp437.hpp"
#include "runtime/clock.hpp"
#include "runtime/startup.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <string>
#include <string_view>

namespace sxasm {

using platform::operator""_cp;

namespace {

constexpr auto ClosingLine =
    "Quelmar, Ensamblador de Lineas SIC/XE - Proyecto Herramientas SIC/XE"_cp;
constexpr auto Shade = "▓▓▓▓"_cp;

// The main loop's state, kept for the whole run and reset when a run starts.
struct LoopState {
    std::string line;
    CapturedLine captured;
    LineFlags flags;
    bool soundChoice = false;
    // The screen as it was when the capture window closed; every pass ends restoring it.
    toolkit::ScreenImage* loopScreen = nullptr;
};

LoopState state;

bool isDigitOrLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

bool hasHexDigit(std::string_view text) {
    for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
            return true;
        }
    }
    return false;
}

void drawMainScreen() {
    toolkit::drawWindow(1, 1, 79, 15, 0, 7, true, 0, ' ', 2,
                        "Taller de Programación de Sistemas"_cp);
    toolkit::drawWindow(1, 16, 79, 24, 0, 7, true, 0, ' ', 2, "Resultados");
    toolkit::writeAt(1, 25, 0, 7, std::string(79, ' '));
    toolkit::writeAt(2, 25, 4, 7, "F1");
    toolkit::writeAt(4, 25, 0, 7, " = Ayuda");
    toolkit::drawLabelBox(6, 3, 15, 5, true, 0, 2, "Codigo Operador", "[  ]");
    constexpr std::string_view flagNames[] = {"n", "i", "x", "b", "p", "e"};
    for (int k = 0; k < 6; ++k) {
        toolkit::drawLabelBox(25 + 6 * k, 3, 15, 5, true, 0, 2, flagNames[k], "[ ]");
    }
    toolkit::drawLabelBox(61, 3, 15, 5, true, 0, 2, "Dirección"_cp, "[    ]");
    for (int column : {4, 14, 24}) {
        toolkit::drawBoxedText(column, 18, 15, 5, "[    ]", true);
    }
    toolkit::drawLabelBox(44, 18, 15, 5, true, 0, 2, "Codigo Objeto", "[         ]");
    toolkit::drawBoxedText(4, 22, 0, 7, "[Esc] = Salir", true);
    toolkit::drawBoxedText(62, 11, 15, 1, " E N T E R ", true);
}

// Blanks in the opcode and flag fields of row 4.
void clearCodeAndFlags() {
    writeResult(12, 4, "  ");
    for (int k = 0; k < 6; ++k) {
        writeResult(26 + 6 * k, 4, " ");
    }
}

void startUp() {
    toolkit::hideCursor();
    state.soundChoice =
        toolkit::askYesNo(30, 15, 14, 1, " Activamos Sonidos? ", 'S', 'N', true) == 'S';
    toolkit::pause(500);

    runtime::installClock(71, 25, 0, 7);
    runtime::showClock(true);
    toolkit::hideCursor();
    toolkit::setColours(15, 0);
    toolkit::clearScreen();

    drawMainScreen();
    clearCodeAndFlags();
    help::showAbout(model::Program::Assembler);
    writeResult(63, 4, "    ");
}

[[noreturn]] void endRun() {
    toolkit::restoreScreen(state.loopScreen);
    runtime::fatalStop(ClosingLine);
}

// The Esc button lights up before the run ends; its tone sounds whatever the sound choice.
void flashEscButton() {
    toolkit::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::drawBoxedText(4, 22, 0, 7, "[Esc] = Salir", true);
    toolkit::beep(1000, 500);
    toolkit::drawBoxedText(4, 22, 7, 0, "[Esc] = Salir", true);
    toolkit::pause(200);
    toolkit::drawBoxedText(4, 22, 0, 7, "[Esc] = Salir", true);
    toolkit::pause(150);
    toolkit::drawBoxedText(4, 22, 15, 4, "[Esc] = Salir", true);
    toolkit::pause(300);
    toolkit::restoreScreen(saved);
}

// The checks common to every format and the look-ups; false when a window rejected the line.
bool checkAndAssemble() {
    std::string& mnemonic = state.captured.mnemonic;
    const std::string& operand = state.captured.operand;

    mnemonic = toolkit::upperCaseText(mnemonic);
    for (char c : mnemonic) {
        if (!isDigitOrLetter(c)) {
            showErrorWindow(15, 10, 55, 15, {{20, 12, "Linea a Ensamblar Inválida"_cp}},
                            {20, 14, PressEnterToContinue});
            return false;
        }
    }

    clearCodeAndFlags();
    writeResult(63, 4, "    ");

    if (operand.size() > 4) {
        if (hasHexDigit(operand)) {
            showErrorWindow(20, 10, 50, 16,
                            {{26, 12, "Dirección Inválida"_cp}, {25, 13, "!Longitud exagerada!"}},
                            {28, 15, "PULSE  <ENTER>"});
        } else {
            showErrorWindow(20, 10, 50, 16, {{25, 13, "!Longitud exagerada!"}},
                            {28, 15, "PULSE  <ENTER>"});
        }
        return false;
    }

    writeResult(63, 4,
                (operand == "," || operand == ",,") ? Shade.view() : std::string_view(operand));

    if (model::endsAMnemonicTable(mnemonic)) {
        showErrorWindow(25, 10, 65, 16, {{35, 12, "Nemonico Desconocido"}},
                        {35, 15, EnterContinues});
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
    showErrorWindow(10, 11, 70, 16, {{25, 13, "Codigo Operador Desconocido"}},
                    {25, 15, PressEnterToContinue});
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
        flashEscButton();
        endRun();
    }

    if (checkAndAssemble()) {
        const char answer =
            toolkit::askYesNo(14, 22, 14, 1, "DESEAS SEGUIR CON EL PROGRAMA ", 'S', 'N', true);
        if (answer != 'S') {
            endRun();
        }
    }
    toolkit::restoreScreen(state.loopScreen);
}

} // namespace

void runAssembler() {
    // A run starts from a clean slate, also after an earlier run in the same process.
    state = LoopState{};

    runtime::resetState();
    runtime::utilityStartup();
    runtime::clockStartup();
    help::helpStartup();

    toolkit::breakOff();
    startUp();
    for (;;) {
        runPass();
    }
}

} // namespace sxasm
