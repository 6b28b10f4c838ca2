#include "runtime/startup.hpp"

#include "platform/cp437.hpp"
#include "platform/platform.hpp"
#include "runtime/clock.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include <array>
#include <cstdlib>
#include <string>

namespace runtime {

using platform::operator""_cp;

namespace {

constexpr std::string_view Bell = "\x07";

// Month and day of the dates the programs refuse to run on, in the order they are tested.
struct MonthDay {
    int month;
    int day;
};
constexpr std::array<MonthDay, 4> RefusedDates = {{{2, 14}, {10, 12}, {1, 19}, {12, 25}}};

// Ends the process; the platform's exit never comes back.
[[noreturn]] void endRun(int code) {
    platform::machine().exit(code);
    std::abort();
}

void write(std::string_view text) {
    platform::machine().consoleWrite(text);
}

void writeLine(std::string_view text) {
    write(text);
    write("\n");
}

bool refusedDate(const platform::Date& date) {
    for (const auto& refused : RefusedDates) {
        if (date.month == refused.month && date.day == refused.day) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void refuseVersion(const platform::Version& version) {
    const std::string v = std::to_string(version.major) + "." + std::to_string(version.minor);
    toolkit::clearScreen();
    write(Bell);
    writeLine(std::string("  !Lo Siento!...Este programa no se puede ejecutar en MS-DOS: ") + v +
              " o anterior");
    writeLine("  ...Requiere de Windows 95...98 u otra versión..."_cp);
    writeLine(std::string("  ...versiones MS-DOS: ") + v +
              " ó inferiores no son adecuadas."_cp.str());
    writeLine("");
    writeLine(std::string(" Si quiere obtener las \"rutinas adecuadas\" solo para MS-DOS: ") + v +
              " entonces, ");
    writeLine(" Envie un \"email\" a la siguiente dirección y obtendrá una copia gratis."_cp);
    writeLine(std::string(" Contacto: ") + std::string(ProjectName));
    toolkit::setCursorShape(toolkit::CursorShape::Normal);
    endRun(0);
}

[[noreturn]] void refuseDate() {
    toolkit::clearScreen();
    write(Bell);
    writeLine("!Lo Siento!...!Rechazo la Fecha de la PC...");
    writeLine(std::string(" ...Cambiela y Reinicie el Programa!...") + " " +
              std::string(ProjectName));
    toolkit::setCursorShape(toolkit::CursorShape::Normal);
    endRun(0);
}

// Takes the clock off the screen and unhooks it, so no tick draws over the last screen.
void takeClockOff() {
    showClock(false);
    removeClock();
}

} // namespace

void resetState() {
    platform::setQuitHandler(nullptr);
    resetClockState();
    toolkit::resetState();
}

void setClosingLine(std::string_view line) {
    platform::setQuitHandler([closing = std::string(line)] { fatalStop(closing); });
}

void utilityStartup() {
    // From here on a screen image that cannot be had ends the run through the stop below.
    toolkit::setHeapOverflowHandler(&heapOverflowStop);
    toolkit::breakOff();
    recordStartTime();
    toolkit::detectDisplay();
    startupGates();
    toolkit::setAlertColours();
}

void clockStartup() {
    toolkit::breakOff();
    toolkit::setAlertColours();
}

// The version is the platform's: the terminal backend reports 7.10, so on a real terminal
// only the date gate can refuse a run; the headless machine lets tests set any version.
void startupGates() {
    auto& m = platform::machine();
    const platform::Date date = m.today();
    const platform::Version version = m.osVersion();
    if (version.major < 7) {
        refuseVersion(version);
    }
    if (refusedDate(date)) {
        refuseDate();
    }
    toolkit::setCursorShape(toolkit::CursorShape::Normal);
}

void fatalStop(std::string_view message) {
    takeClockOff();
    auto& m = platform::machine();
    m.setTextAttribute(m.startupTextAttribute());
    toolkit::clearScreen();
    toolkit::setCursorShape(toolkit::CursorShape::Normal);
    m.setTextMode(toolkit::SavedTextMode);
    writeLine(message);
    showElapsedTime();
    endRun(0);
}

void heapOverflowStop() {
    auto& m = platform::machine();
    toolkit::rememberTextMode();
    m.setTextAttribute(m.startupTextAttribute());
    toolkit::clearScreen();
    toolkit::setCursorShape(toolkit::CursorShape::Normal);
    m.setTextMode(toolkit::SavedTextMode);
    writeLine("       \" Desbordamiento De La Memoria Del Montón \"        "_cp);
    toolkit::siren(5);
    writeLine("La Memoria Asignada Al Montón Es Insuficiente Para Varia- "_cp);
    writeLine("bles Dinámicas, Se Esta Asignando Memoria A Un Bloque De- "_cp);
    writeLine("masiado Grande, ó Hay Demasiadas Estructuras Dinámicas.   "_cp);
    writeLine("Se abortó el programa para evitar pérdida de datos."_cp);
    writeLine("");
    write("Oprima <Enter>...!Se Reiniciará el Sistema Operativo!"_cp);
    toolkit::waitForEnter();
    // The run ends as fatalStop ends it, without the clock, and reports the failure.
    takeClockOff();
    m.setTextAttribute(m.startupTextAttribute());
    m.setTextMode(toolkit::SavedTextMode);
    toolkit::clearScreen();
    toolkit::setCursorShape(toolkit::CursorShape::Normal);
    endRun(1);
}

} // namespace runtime
