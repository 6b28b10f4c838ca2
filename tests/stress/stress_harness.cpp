/*
 * Builds key scripts from a seed or from raw bytes and runs a program body on them under a set of
 * checks. A seeded script is a row of random segments, and both kinds end in the same closing
 * keys. During a run two hooks keep watch: one looks at the screen guards at each wait, the other
 * at the clock's cells at each tick. What they find, the exceptions that cut a run short and the
 * checks made at the end come together in one Outcome, which keeps the first failure.
 */
#include "stress/stress_harness.hpp"

#include <array>
#include <cstdio>
#include <random>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace stress {

namespace {

using platform::KeyScript;

namespace scan = platform::scan;
constexpr std::array<std::uint8_t, 14> ScanCodes = {
    scan::F1,     scan::Home,     scan::Up,        scan::PageUp,   scan::Left,
    scan::Right,  scan::End,      scan::Down,      scan::PageDown, scan::Insert,
    scan::Delete, scan::CtrlLeft, scan::CtrlRight, scan::ShiftTab};

// Mixes complete instructions with broken ones such as "LDCH ,,", so that both parsing and error
// handling are reached.
constexpr std::array<std::string_view, 40> AssemblyLines = {
    "LDA #5",     "+LDA #1000", "LDA 10,X",  "LDA @2F",     "ADDR A,S",   "CLEAR X",   "SHIFTL A,4",
    "SVC 7",      "FIX",        "RSUB",      "J 3000",      "JEQ",        "STA 0FFF",  "+JSUB 1234",
    "LDB #6000",  "TIXR T",     "COMPR A,X", "RMO S,T",     "lda #wxyzw", "LDA 12345", "F8",
    "FOO",        "+RSUB",      "LDA,X",     "ADDR A",      "STCH ,X",    "LDX @C303", "+LDT C304",
    "MULR PC,SW", "HIO",        "SIO 5",     "TD #",        "WD @",       "LDCH ,,",   "DIV #FFF",
    "AND 1000",   "OR @0",      "SUBR B,F",  "SHIFTR T,16", "LPS 7FF"};

constexpr std::array<std::string_view, 24> CalculatorFields = {
    "18",   "c4",   "FF",   "8",    " 8",   "G1",   "00",   "4C",   "3010", "6010", "FFF", "1000",
    "0FFF", "C303", "C304", "5FFF", "6FFF", "7000", "608F", "7090", "2FFF", "4090", "6a0", "  12"};

void typeText(KeyScript& s, std::string_view text) {
    s.text(text);
}

// One random segment of a stream.
void segment(KeyScript& s, Program program, std::mt19937_64& rng) {
    // Gives 0 to bound - 1; bound must be above zero. Each call advances the generator, so adding,
    // dropping or reordering calls changes the rest of the stream for every seed, and a seed noted
    // earlier no longer gives the same keys.
    auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
    // Twelve equal chances: noise takes two, the cases 2 to 8 one each, and the typed entry the
    // remaining three (9, 10 and 11).
    switch (pick(12)) {
    case 0:
    case 1: // noise: any code
        for (int k = pick(4) + 1; k > 0; --k) {
            s.key(static_cast<std::uint8_t>(pick(256)));
        }
        break;
    case 2: // a key without a character
        // One time in four any code at all, otherwise one from the table.
        s.extended(pick(4) == 0 ? static_cast<std::uint8_t>(pick(256))
                                : ScanCodes[static_cast<std::size_t>(pick(ScanCodes.size()))]);
        break;
    case 3:
        for (int k = pick(4) + 1; k > 0; --k) {
            s.enter();
        }
        break;
    case 4:
        if (pick(6) == 0) {
            s.esc();
        } else {
            s.tab();
        }
        break;
    case 5:
        if (pick(2) == 0) {
            s.f1();
        } else {
            s.key(';');
        }
        break;
    case 6:
        for (int k = pick(4) + 1; k > 0; --k) {
            if (pick(2) == 0) {
                s.pageDown();
            } else {
                s.pageUp();
            }
        }
        break;
    case 7:
        s.key(pick(3) == 0 ? 'N' : 'S');
        break;
    case 8: // flag bits
        for (int k = pick(6) + 1; k > 0; --k) {
            s.key(pick(2) == 0 ? '0' : '1');
        }
        break;
    default: // a meaningful entry followed by Enter
        if (program == Program::Assembler) {
            typeText(s, AssemblyLines[static_cast<std::size_t>(pick(AssemblyLines.size()))]);
        } else {
            typeText(s, CalculatorFields[static_cast<std::size_t>(pick(CalculatorFields.size()))]);
        }
        s.enter();
        break;
    }
    // After about one segment in eight the script waits 0 to 1999 ms, so that ticks fall between
    // keys.
    if (pick(8) == 0) {
        s.pause(pick(2000));
    }
}

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// The clock's eight cells read hh:mm.ss with a valid time.
bool clockCellsValid(const platform::ScreenMemory& screen, int column, int row) {
    std::array<std::uint8_t, 8> c{};
    for (int k = 0; k < 8; ++k) {
        c[static_cast<std::size_t>(k)] =
            screen[static_cast<std::size_t>(platform::cellOffset(column + k, row))];
    }
    // Digits are checked before the arithmetic below, which means nothing for other characters.
    // "10:00.01" passes with 10, 0 and 1; "24:00.00" has digits throughout but fails on the hour.
    for (int k : {0, 1, 3, 4, 6, 7}) {
        if (!isDigit(c[static_cast<std::size_t>(k)])) {
            return false;
        }
    }
    const int h = (c[0] - '0') * 10 + (c[1] - '0');
    const int m = (c[3] - '0') * 10 + (c[4] - '0');
    const int sec = (c[6] - '0') * 10 + (c[7] - '0');
    return c[2] == ':' && c[5] == '.' && h < 24 && m < 60 && sec < 60;
}

} // namespace

KeyScript finishingTail() {
    KeyScript s;
    // 240 keys in all. Those a program does not need are no failure; they are counted in keysLeft.
    for (int k = 0; k < 80; ++k) {
        s.esc().enter().key('N');
    }
    return s;
}

KeyScript randomStream(Program program, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    KeyScript s;
    if (program == Program::Assembler) {
        // The assembler's stream opens with one S or N ahead of the segments. This draw is made
        // for the assembler alone, so the same seed gives the two programs different segments.
        s.key(rng() % 2 == 0 ? 'S' : 'N');
    }
    // Between 5 and 64 segments.
    const int segments = static_cast<int>(rng() % 60) + 5;
    for (int k = 0; k < segments; ++k) {
        segment(s, program, rng);
    }
    return s.append(finishingTail());
}

KeyScript streamFromBytes(Program program, const std::uint8_t* data, std::size_t size) {
    KeyScript s;
    if (program == Program::Assembler) {
        s.key('S');
    }
    for (std::size_t i = 0; i < size; ++i) {
        // A byte 0xFE followed by n gives a pause of n * 10 ms, so fuzzing reaches timing too.
        if (data[i] == 0xFE && i + 1 < size) {
            // The pair 0xFE, 255 waits 2550 ms. A 0xFE in the last position has no byte after it
            // and goes in as a key.
            s.pause(data[i + 1] * 10);
            // Skips the length byte, on top of the loop's own step.
            ++i;
            continue;
        }
        s.key(data[i]);
    }
    return s.append(finishingTail());
}

Outcome runChecked(const std::function<void()>& body, const KeyScript& script) {
    Outcome out;
    // Only the first failure is kept, so a fault seen during the run is not hidden by what follows
    // from it.
    auto fail = [&](const std::string& why) {
        if (out.ok) {
            out.ok = false;
            out.failure = why;
        }
    };
    platform::HeadlessMachine m;
    m.setToneLogging(false);
    // Twelve hours in microseconds, 43,200,000,000, which needs the 64-bit LL.
    m.setTimeLimit(12LL * 3600 * 1'000'000);
    m.setScript(script);

    // The machine's own tick work, last in the chain: when something hooked in front of it
    // (the clock), the clock's cells must read as a valid time right after the clock drew.
    struct BaseTick {
        // Pointers, because std::function copies its target and the copies must share one flag. A
        // named type lets typeid tell whether this handler is still the installed one; if so, no
        // clock is hooked and the cells are not judged.
        platform::HeadlessMachine* machine;
        bool* bad;
        void operator()() const {
            if (machine->tickHandler().target_type() != typeid(BaseTick) &&
                !clockCellsValid(machine->screen(), 71, 25)) {
                *bad = true;
            }
        }
    };
    bool badClock = false;
    m.setTickHandler(BaseTick{&m, &badClock});
    m.setWaitObserver([&] {
        if (!m.screenGuardsIntact()) {
            fail("a write fell outside the 80x25 screen memory");
        }
    });

    platform::RunResult result;
    // After either exception result keeps its defaults, which is harmless because the failure just
    // set skips the checks on it.
    try {
        result = m.run(body);
    } catch (const platform::ScriptExhausted&) {
        fail("the key stream ran out before the program ended");
    } catch (const platform::VirtualTimeExceeded&) {
        fail("the run went past its bound of virtual time");
    }
    out.virtualMicros = m.now();
    out.keysLeft = m.keysLeft();
    // A run that was cut off may well hold images, so the closing checks apply only when nothing
    // has failed yet.
    if (out.ok) {
        if (!result.exited || result.exitCode != 0) {
            fail("the run did not end with exit code 0 (code " + std::to_string(result.exitCode) +
                 ")");
        }
        if (m.liveImages() != 0) {
            fail(std::to_string(m.liveImages()) + " screen images were never freed");
        }
        if (m.unnestedReleases() != 0) {
            fail("screen images were released out of nesting order");
        }
        // Looked at once more, since a write can come after the last wait.
        if (!m.screenGuardsIntact()) {
            fail("a write fell outside the 80x25 screen memory");
        }
        if (badClock) {
            fail("the clock's cells showed no valid time after a tick");
        }
    }
    return out;
}

} // namespace stress
