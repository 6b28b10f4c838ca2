// The test program of the terminal backend: a small program on the platform and the
// toolkit, run under a pseudo-terminal by the end-to-end tests.
//
// It draws a framed window with a shadow, a colour bar and the date, runs a clock and a tick
// count on the timer tick (row 25), and echoes the DOS code of every key it reads on row 6 ("000
// 059 ..."), with the count of the codes read so far on row 7 ("leidas 000012"). Upper case
// letters typed as ordinary keys (not as the scan code after a 0) are commands:
//   Z  clear the key log            M  mouse reset and show (status on row 9)   H  hide it
//   C  block cursor at (30,20)      N  normal cursor at (31,21)                 I  hide it
//   W  console text at (5,20)       B  a short beep      D  a 300 ms delay
//   E  an error window with the three-sweep siren
//   Q  the closing console text, then exit 0    R  the refusal text with a bell, exit 0
//   X  exit 3 (console untouched since its clear)    A  abort()
#include "platform/cp437.hpp"
#include "platform/platform.hpp"
#include "platform/terminal/terminal.hpp"
#include "toolkit/mouse.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

using platform::operator""_cp;

using toolkit::Colour;

namespace {

constexpr int LogRow = 6;
constexpr int LogColumn = 3;
constexpr int LogEntries = 19; // 4 cells each

std::string logText;
bool mouseOn = false;
long ticks = 0;
long codesRead = 0;

void showLog() {
    std::string line = logText;
    line.resize(LogEntries * 4, ' ');
    toolkit::writeAt(LogColumn, LogRow, {Colour::White, Colour::Blue}, line);
}

void logCode(std::uint8_t code) {
    if (logText.size() >= LogEntries * 4) {
        logText.clear();
    }
    char entry[8];
    std::snprintf(entry, sizeof entry, "%03d ", code);
    logText += entry;
    showLog();
    ++codesRead;
    char count[24];
    std::snprintf(count, sizeof count, "leidas %06ld", codesRead % 1'000'000);
    toolkit::writeAt(LogColumn, LogRow + 1, {Colour::White, Colour::Blue}, count);
}

void showMouse() {
    const auto [x, y, b] = toolkit::mouseStatus();
    char text[48];
    std::snprintf(text, sizeof text, "Raton x=%03d y=%03d b=%d", static_cast<int>(x),
                  static_cast<int>(y), static_cast<int>(b));
    toolkit::writeAt(12, 9, {Colour::Yellow, Colour::Blue}, text);
    if (b != 0) {
        std::snprintf(text, sizeof text, "Clic x=%03d y=%03d b=%d", static_cast<int>(x),
                      static_cast<int>(y), static_cast<int>(b));
        toolkit::writeAt(40, 9, {Colour::Yellow, Colour::Blue}, text);
    }
}

void clock() {
    auto& m = platform::machine();
    const auto t = m.timeOfDay();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
    toolkit::writeAt(71, 25, {Colour::Black, Colour::LightGrey}, text);
    ++ticks;
    std::snprintf(text, sizeof text, "tic %06ld", ticks % 1'000'000);
    toolkit::writeAt(58, 25, {Colour::Black, Colour::LightGrey}, text);
    // The count changes at every tick: each runs on time, and the row is repaired when drawn
    // over.
    m.holdTicks(m.monotonicMicros(), platform::cellOffset(71, 25), 2 * 8);
    m.holdTicks(m.monotonicMicros(), platform::cellOffset(58, 25), 2 * 10);
}

void drawMain() {
    auto& m = platform::machine();
    toolkit::drawWindow({2, 2, 79, 12}, {{Colour::White, Colour::Blue}}, " Prueba del terminal ");
    toolkit::writeAt(3, 4, {Colour::Yellow, Colour::Blue}, "Teclas:");
    showLog();
    toolkit::writeAt(3, 8, {Colour::White, Colour::Blue}, "Acentos: ñáéíóú ÑÇü ░▒▓█ ☺♥"_cp);
    const auto d = m.today();
    const auto v = m.osVersion();
    char text[64];
    std::snprintf(text, sizeof text, "Fecha %04d-%02d-%02d dia %d version %d.%02d modo %d", d.year,
                  d.month, d.day, d.dayOfWeek, v.major, v.minor, m.videoMode());
    toolkit::writeAt(3, 10, {Colour::White, Colour::Blue}, text);
    // The 16 foregrounds on the 8 backgrounds at row 14, a blinking cell at the end.
    for (int fg = 0; fg < 16; ++fg) {
        toolkit::writeAt(3 + fg, 14,
                         {static_cast<Colour>(fg), fg % 8 == 0 ? Colour::LightGrey : Colour::Black},
                         "X");
    }
    for (int bg = 0; bg < 8; ++bg) {
        toolkit::writeAt(21 + bg, 14, {Colour::White, static_cast<Colour>(bg)}, " ");
    }
    toolkit::writeAt(31, 14, {Colour::White, Colour::LightRed}, "B"); // 12: red with the blink bit
    toolkit::writeAt(1, 25, {Colour::Black, Colour::LightGrey}, "Prueba lista");
}

void errorWindow() {
    toolkit::hideCursor();
    toolkit::drawWindow({20, 15, 60, 19}, {{Colour::White, Colour::Blue}}, "Mensaje de Error");
    toolkit::writeAt(25, 17, {Colour::White, Colour::Blue}, "Sirena");
    toolkit::siren(3);
    toolkit::writeAt(25, 17, {Colour::White, Colour::Blue}, "Sirena: fin");
}

void closing(bool refusal) {
    auto& m = platform::machine();
    m.setTextAttribute(m.startupTextAttribute());
    m.setTextMode(m.textMode());
    if (refusal) {
        m.consoleWrite("\x07!Lo Siento!...!Rechazo la Fecha de la PC...\n");
        m.consoleWrite(" ...Cambiela y Reinicie el Programa!..."_cp);
    } else {
        m.consoleWrite("Adiós, ñandú: ░▒▓\n"_cp);
        m.consoleWrite("Tiempo Transcurrido: 00:00:01.00");
    }
    m.exit(0);
}

void command(std::uint8_t code) {
    auto& m = platform::machine();
    switch (code) {
    case 'Z':
        logText.clear();
        showLog();
        break;
    case 'M':
        toolkit::mouseResetShow();
        mouseOn = true;
        showMouse();
        break;
    case 'H':
        toolkit::mouseHide();
        mouseOn = false;
        break;
    case 'C':
        toolkit::setCursorShape(toolkit::CursorShape::Block);
        m.moveCursor(30, 20);
        break;
    case 'N':
        toolkit::setCursorShape(toolkit::CursorShape::Normal);
        m.moveCursor(31, 21);
        break;
    case 'I':
        toolkit::hideCursor();
        break;
    case 'W':
        m.moveCursor(5, 20);
        m.consoleWrite("Consola ñ"_cp);
        break;
    case 'B':
        toolkit::beep(880, 60);
        break;
    case 'D':
        toolkit::writeAt(40, 4, {Colour::Yellow, Colour::Blue}, "Pausa: en curso");
        m.delay(300);
        toolkit::writeAt(40, 4, {Colour::Yellow, Colour::Blue}, "Pausa: fin     ");
        break;
    case 'E':
        errorWindow();
        break;
    case 'Q':
        closing(false);
        break;
    case 'R':
        closing(true);
        break;
    case 'X':
        m.exit(3);
        break;
    case 'A':
        std::abort();
    default:
        break;
    }
}

void probe() {
    auto& m = platform::machine();
    toolkit::detectDisplay();
    toolkit::hideCursor();
    auto previous = m.tickHandler();
    m.setTickHandler([previous] {
        clock();
        if (previous) {
            previous();
        }
    });
    drawMain();
    bool afterZero = false;
    for (;;) {
        m.waitForInput();
        if (mouseOn) {
            showMouse();
        }
        while (m.keyPressed()) {
            const std::uint8_t code = m.readKey();
            if (!afterZero && code >= 'A' && code <= 'Z') {
                command(code);
                continue;
            }
            afterZero = !afterZero && code == 0;
            logCode(code);
        }
    }
}

} // namespace

int main() {
    return platform::runOnTerminal("sx_term_probe", probe);
}
