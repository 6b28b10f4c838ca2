#include "runtime/clock.hpp"

#include "platform/cp437.hpp"
#include "platform/platform.hpp"
#include "runtime/startup.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace runtime {

using platform::operator""_cp;

namespace {

constexpr int StripCells = 8;
constexpr std::int64_t HundredthsPerDay = 24LL * 3600 * 100;

struct ClockState {
    bool installed = false;
    bool visible = false;
    bool stripSaved = false; // a showClock(true) has copied the cells under the clock
    platform::ScreenImage* strip = nullptr;
    // The machine the strip and the hook belong to.
    platform::Platform* owner = nullptr;
    int column = 0;
    int row = 0;
    toolkit::Colour fg = toolkit::Colour::Black;
    toolkit::Colour bg = toolkit::Colour::Black;
    platform::TickHandler previous;
};

ClockState clock;

bool startTaken = false;
std::int64_t startStamp = 0; // hundredths of a second since midnight

// The clock is drawn only where its eight cells lie on one screen row.
bool onScreen(int column, int row) {
    return column >= 1 && column <= 72 && row >= 1 && row <= 25;
}

std::size_t stripOffset() {
    return static_cast<std::size_t>(platform::cellOffset(clock.column, clock.row));
}

void saveStrip() {
    if (clock.strip == nullptr || !onScreen(clock.column, clock.row)) {
        return;
    }
    const auto& screen = platform::machine().screen();
    const std::size_t at = stripOffset();
    for (std::size_t i = 0; i < 2 * StripCells; ++i) {
        clock.strip->bytes[at + i] = screen[at + i];
    }
    clock.stripSaved = true;
}

void restoreStrip() {
    if (clock.strip == nullptr || !clock.stripSaved || !onScreen(clock.column, clock.row)) {
        return;
    }
    auto& screen = platform::machine().screen();
    const std::size_t at = stripOffset();
    for (std::size_t i = 0; i < 2 * StripCells; ++i) {
        screen[at + i] = clock.strip->bytes[at + i];
    }
}

void twoDigits(char* out, int value) {
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}

std::int64_t stampNow() {
    const platform::TimeOfDay t = platform::machine().timeOfDay();
    return ((static_cast<std::int64_t>(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 +
           t.hundredths;
}

std::string twoDigitText(std::int64_t value) {
    std::string out(2, '0');
    twoDigits(out.data(), static_cast<int>(value % 100));
    return out;
}

} // namespace

void installClock(int column, int row, toolkit::Colour fg, toolkit::Colour bg) {
    auto& m = platform::machine();
    if (!clock.installed) {
        if (m.freeHeap() < static_cast<long>(sizeof(platform::ScreenImage))) {
            fatalStop("Error en asignación de memoria..elimine código ó desactive reloj del "
                      "programa."_cp);
        }
        platform::ScreenImage* strip = m.allocateImage();
        if (strip == nullptr) {
            heapOverflowStop();
        }
        clock.strip = strip;
        clock.owner = &m;
    } else if (clock.visible) {
        // A visible clock that moves gives back the cells it covered and takes the new ones.
        restoreStrip();
    }
    clock.column = column;
    clock.row = row;
    clock.fg = fg;
    clock.bg = bg;
    if (clock.installed && clock.visible) {
        saveStrip();
        m.tickSoon(); // drawn in its new place at the next tick
    }
    if (!clock.installed) {
        clock.previous = m.tickHandler();
        m.setTickHandler(&clockTick);
    }
    clock.installed = true;
}

void showClock(bool visible) {
    if (!clock.installed) {
        return;
    }
    // Hiding a clock whose cells were never saved leaves the screen as it is.
    if (visible) {
        saveStrip();
        platform::machine().tickSoon(); // the next tick draws it
    } else {
        restoreStrip();
    }
    clock.visible = visible;
}

void removeClock() {
    if (!clock.installed) {
        return;
    }
    auto& m = platform::machine();
    m.setTickHandler(clock.previous);
    clock.previous = nullptr;
    m.releaseImage(clock.strip);
    clock.strip = nullptr;
    clock.owner = nullptr;
    clock.visible = false;
    clock.stripSaved = false;
    clock.installed = false;
}

void clockTick() {
    if (clock.visible && onScreen(clock.column, clock.row)) {
        auto& m = platform::machine();
        // Asked first: a second that turns between the two readings shows, and is held for a
        // moment already past.
        const std::int64_t nextSecond = m.nextSecondAt();
        const platform::TimeOfDay t = m.timeOfDay();
        std::array<char, StripCells> text{};
        twoDigits(&text[0], t.hours);
        text[2] = ':';
        twoDigits(&text[3], t.minutes);
        text[5] = '.';
        twoDigits(&text[6], t.seconds);
        auto& screen = m.screen();
        const std::size_t at = stripOffset();
        for (std::size_t i = 0; i < StripCells; ++i) {
            screen[at + 2 * i] = static_cast<std::uint8_t>(text[i]);
        }
        const std::uint8_t attribute = toolkit::cellAttribute(clock.fg, clock.bg);
        for (std::size_t i = 0; i < StripCells; ++i) {
            screen[at + 2 * i + 1] = attribute;
        }
        // The text stays as it is until the next second.
        m.holdTicks(nextSecond, static_cast<int>(at), 2 * StripCells);
    }
    if (clock.previous) {
        clock.previous();
    }
}

void recordStartTime() {
    startStamp = stampNow();
    startTaken = true;
}

void showElapsedTime() {
    if (!startTaken) {
        return;
    }
    std::int64_t end = stampNow();
    // A run that went past midnight reads a smaller time of day at its end.
    if (end < startStamp) {
        end += HundredthsPerDay;
    }
    const std::int64_t d = end - startStamp;
    const std::int64_t t = d / 100;
    const std::int64_t cc = d % 100;
    const std::int64_t minutes = t / 60;
    std::int64_t hours = minutes / 60;
    if (hours >= 24) {
        hours = 0;
    }
    std::string line = "Tiempo Transcurrido: ";
    line += twoDigitText(hours);
    line += ':';
    line += twoDigitText(minutes % 60);
    line += ':';
    line += twoDigitText(t % 60);
    line += '.';
    line += twoDigitText(cc);
    platform::machine().consoleWrite(line);
}

void resetClockState() {
    if (clock.installed && platform::machineBound() && &platform::machine() == clock.owner) {
        removeClock();
    }
    clock = ClockState{};
    startTaken = false;
    startStamp = 0;
}

} // namespace runtime
