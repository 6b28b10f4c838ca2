// The machine both programs run on: the services of the PC text-mode system they were
// designed for, and nothing else. Everything above src/platform reaches the outside world
// only through this interface; a backend (the real terminal, the web page, or the headless
// scripted machine of the tests) provides it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr int ScreenBytes = ScreenColumns * ScreenRows * 2; // 4000

// The text screen memory: 80x25 cells of (character byte, attribute byte), row 1 first.
using ScreenMemory = std::array<std::uint8_t, ScreenBytes>;

// A whole-screen copy, byte for byte in the layout of screen memory.
struct ScreenImage {
    ScreenMemory bytes{};
};

// Offset of the character byte of cell (column, row), both counted from 1.
constexpr int cellOffset(int column, int row) {
    return 160 * (row - 1) + 2 * (column - 1);
}

struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;
    int dayOfWeek = 6; // 0 = Sunday
};

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

struct Version {
    int major = 7;
    int minor = 10;
};

struct MouseState {
    std::int32_t x = 0;       // driver pixels, 0..639 (column = x / 8 + 1)
    std::int32_t y = 0;       // driver pixels, 0..199 (row = y / 8 + 1)
    std::int32_t buttons = 0; // bit 0 left, bit 1 right
};

// The periodic timer-tick hook (about 18.2 Hz). A handler that replaces another one keeps
// the previous handler and runs it after its own work.
//
// Every tick of the clock's grid runs, in order, and all the ticks due have run before the
// screen is next shown; but while the program waits, a machine may run them late, together,
// when it next wakes. A handler whose drawing changes with time says, while it runs, until
// when it stays as it is (holdTicks): the machine is then awake at that moment, and when the
// program draws over the cells the handler drew, a tick repaints them before the screen is
// shown. A handler that says nothing shows nothing that changes by itself; when the program
// changes what a handler is to show, it asks for the next tick on time (tickSoon), as
// installing a handler does; that tick runs before the screen is next shown.
using TickHandler = std::function<void()>;

// Video modes as the BIOS reports them.
inline constexpr int ColourTextMode = 3;
inline constexpr int MonoTextMode = 7;

// The speaker sounds a tone above this pitch; one at or below it is silence.
inline constexpr int SilentAtOrBelowHertz = 18;
// What the speaker plays for a tone of that pitch: the pitch, or 0 (silence).
constexpr int audibleHertz(int hertz) {
    return hertz > SilentAtOrBelowHertz ? hertz : 0;
}

class Platform {
  public:
    virtual ~Platform() = default;

    // --- Screen memory and the display adapter
    virtual ScreenMemory& screen() = 0;
    // The BIOS current-video-mode byte: 7 for a monochrome adapter, 3 otherwise.
    virtual int videoMode() = 0;
    // The cursor-type service: scan lines start..end; bit 5 of start (0x20) hides it.
    virtual void setCursorType(int start, int end) = 0;

    // --- Keyboard. readKey blocks (running ticks and presenting the screen) until a code is
    // there: an ordinary key gives its code, a key without a character gives 0 and then its
    // scan code on the next call.
    virtual std::uint8_t readKey() = 0;
    // True when readKey would return at once. Never spin on it: use waitForInput.
    virtual bool keyPressed() = 0;
    // Blocks until a key is waiting, the mouse state changes, or the next clock tick ran.
    virtual void waitForInput() = 0;

    // --- Console (the runtime's line-oriented text output on the screen).
    virtual int textAttribute() = 0;
    virtual void setTextAttribute(int attribute) = 0;
    // The attribute in force when the program started.
    virtual int startupTextAttribute() = 0;
    virtual int textMode() = 0;
    // Switches the console to a text mode; this clears the screen.
    virtual void setTextMode(int mode) = 0;
    // Fills the screen with blanks in the current attribute and homes the cursor.
    virtual void clearConsole() = 0;
    // Moves the console cursor (the visible text cursor) to (column, row).
    virtual void moveCursor(int column, int row) = 0;
    // Writes code page 437 text at the console cursor; '\n' ends the line, byte 7 rings.
    virtual void consoleWrite(std::string_view text) = 0;

    // --- Time and sound
    // Waits that many milliseconds (ticks run meanwhile). 0 or less returns at once.
    virtual void delay(int milliseconds) = 0;
    // A steady clock in microseconds, and a wait until a moment of it; schedules that must
    // not stretch on a loaded machine (the siren) wait for absolute deadlines.
    virtual std::int64_t monotonicMicros() = 0;
    virtual void delayUntil(std::int64_t micros) = 0;
    // Speaker tone; a pitch that is not audible (audibleHertz) is silence.
    virtual void toneOn(int hertz) = 0;
    virtual void toneOff() = 0;
    // Deterministic pseudo-random number 0 <= r < bound (0 for bound <= 0).
    virtual int random(int bound) = 0;

    // --- Heap of whole-screen images
    virtual long freeHeap() = 0;
    // A fresh image, or nullptr when the memory cannot be had.
    virtual ScreenImage* allocateImage() = 0;
    virtual void releaseImage(ScreenImage* image) = 0;

    // --- Operating system
    virtual Date today() = 0;
    virtual TimeOfDay timeOfDay() = 0;
    virtual Version osVersion() = 0;
    virtual void setBreakChecking(bool on) = 0;
    virtual TickHandler tickHandler() = 0;
    virtual void setTickHandler(TickHandler handler) = 0;
    // Called by a tick handler while it runs: what it drew, the bytes [offset, offset + bytes)
    // of screen memory (none: bytes 0), stays as it is until the moment until (of
    // monotonicMicros); a moment not after the tick's own asks for the next tick on time. Of
    // several handlers that say so during one tick, the earliest moment counts.
    virtual void holdTicks(std::int64_t until, int offset, int bytes) = 0;
    // The next tick runs on time, whatever the handlers said at the last one.
    virtual void tickSoon() = 0;
    // The moment (of monotonicMicros) at which the seconds of timeOfDay next change.
    virtual std::int64_t nextSecondAt() = 0;

    // --- Mouse driver (functions 0 to 3)
    // Reset: hides the pointer; returns whether a mouse is present.
    virtual bool mouseReset() = 0;
    virtual void mouseShow() = 0;
    virtual void mouseHide() = 0;
    // Without a mouse no button is ever pressed.
    virtual MouseState mouseStatus() = 0;

    // --- Process end: never returns.
    [[noreturn]] virtual void exit(int code) = 0;
};

// The run's own way to end when the user asks for it outside the program (Esc under the
// terminal's too-small notice): set by the runtime, it prints the program's closing lines and
// never returns. quitRun calls it; without one, the machine's exit(0).
using QuitHandler = std::function<void()>;
void setQuitHandler(QuitHandler handler);
[[noreturn]] void quitRun();

// The machine of the current run. Every layer above reaches the platform through this.
Platform& machine();
// Binds the machine for a run (a backend does this before it starts a program).
void bindMachine(Platform* platform);
bool machineBound();

} // namespace platform
