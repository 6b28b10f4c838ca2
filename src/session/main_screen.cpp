#include "session/main_screen.hpp"

#include "platform/cp437.hpp"
#include "runtime/clock.hpp"
#include "runtime/rule_windows.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <array>
#include <string>

namespace session {

using toolkit::Colour;

using platform::operator""_cp;

namespace {

using runtime::ResultBg;
using runtime::ResultFg;

// Built without the rule windows' helpers, but with the same closing line at column 25.
constexpr toolkit::ErrorWindow UnknownOpcode = {
    {10, 11, 70, 16},
    {{{25, 13, "Codigo Operador Desconocido"}}},
    {25, 15, toolkit::PressEnterToContinue},
};

} // namespace

void drawMainFrame(const MainFrame& frame) {
    using toolkit::drawBoxedText;
    using toolkit::drawLabelBox;
    using toolkit::writeAt;
    const toolkit::WindowStyle style{{Colour::Black, Colour::LightGrey}};
    toolkit::drawWindow({1, 1, 79, 15}, style, frame.inputTitle);
    toolkit::drawWindow({1, 16, 79, 24}, style, frame.outputTitle);
    writeAt(1, 25, {Colour::Black, Colour::LightGrey}, std::string(79, ' '));
    writeAt(2, 25, {Colour::Red, Colour::LightGrey}, "F1");
    writeAt(4, 25, {Colour::Black, Colour::LightGrey}, " = Ayuda");
    if (frame.tabHint) {
        writeAt(14, 25, {Colour::Red, Colour::LightGrey}, "Tab");
        writeAt(18, 25, {Colour::Black, Colour::LightGrey}, " = Corregir hacia atras");
    }
    drawLabelBox(6, 3, {ResultFg, ResultBg}, true, 0, toolkit::Frame::Double, "Codigo Operador",
                 "[  ]");
    constexpr std::array<std::string_view, FlagColumn.size()> flagNames = {"n", "i", "x",
                                                                           "b", "p", "e"};
    for (std::size_t k = 0; k < flagNames.size(); ++k) {
        drawLabelBox(FlagColumn[k] - 1, 3, {ResultFg, ResultBg}, true, 0, toolkit::Frame::Double,
                     flagNames[k], "[ ]");
    }
    drawLabelBox(61, 3, {ResultFg, ResultBg}, true, 0, toolkit::Frame::Double, "Dirección"_cp,
                 "[    ]");
    for (int column : {4, 14, 24}) {
        drawBoxedText(column, 18, {ResultFg, ResultBg}, "[    ]", true);
    }
    drawLabelBox(44, 18, {ResultFg, ResultBg}, true, 0, toolkit::Frame::Double, "Codigo Objeto",
                 "[         ]");
    drawBoxedText(4, 22, {Colour::Black, Colour::LightGrey}, EscButtonText, true);
    drawBoxedText(62, 11, {Colour::White, Colour::Blue}, toolkit::EnterButtonText, true);
}

void flashEscButton(const EscFlash& flash) {
    toolkit::ScreenImage* saved = nullptr;
    toolkit::saveScreen(saved);
    toolkit::drawBoxedText(4, 22, {Colour::Black, Colour::LightGrey}, EscButtonText, true);
    toolkit::beep(1000, 500);
    toolkit::drawBoxedText(4, 22, {Colour::LightGrey, Colour::Black}, EscButtonText, true);
    toolkit::pause(200);
    toolkit::drawBoxedText(4, 22, {Colour::Black, Colour::LightGrey}, EscButtonText, true);
    toolkit::pause(150);
    toolkit::drawBoxedText(4, 22, {flash.lastFg, flash.lastBg}, EscButtonText, true);
    toolkit::pause(300);
    toolkit::restoreScreen(saved);
    toolkit::pause(flash.pauseAfter);
}

void startClock() {
    // The clock is given its place and colours before it is made visible.
    runtime::installClock(71, 25, Colour::Black, Colour::LightGrey);
    runtime::showClock(true);
}

bool askToContinue() {
    return toolkit::askYesNo(14, 22, {Colour::Yellow, Colour::Blue},
                             "DESEAS SEGUIR CON EL PROGRAMA ", 'S', 'N', true) == 'S';
}

void showUnknownOpcode() {
    toolkit::showErrorWindow(UnknownOpcode);
}

} // namespace session
