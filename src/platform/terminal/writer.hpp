// The screen writer of the terminal backend: brings the terminal from the last frame it sent
// to the current screen memory, writing only the cells that changed (cursor addressing,
// the SGR changes since the previous cell, each cell's code page 437 glyph as UTF-8), then
// the text cursor as the program set it. It produces bytes and touches nothing itself.
#pragma once

#include "platform/platform.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::term {

enum class ColourMode {
    Ansi16,     // the 16 ANSI colours, bright foregrounds as SGR 90-97
    BoldBright, // the 16 colours, bright foregrounds as bold (the Linux console)
    TrueColour, // the exact VGA palette through 24-bit SGR
    Mono,       // a monochrome display: intensity, underline, reverse video and blink
};

enum class CursorStyle {
    Decscusr,     // CSI Ps SP q (xterm and nearly every emulator)
    LinuxConsole, // CSI ? Ps c
};

// The text cursor as the program has it.
struct CursorRequest {
    bool visible = true;
    bool block = false; // the full-cell cursor; otherwise the normal underline
    int column = 1;
    int row = 1;
};

// ANSI colour number (0-7) of a DOS colour (0-7): DOS and ANSI swap the red and blue bits.
constexpr int ansiColour(int dos) {
    return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2);
}

// How a monochrome adapter shows an attribute.
struct MonoLook {
    bool invisible = false; // black on black: the cell shows a blank
    bool bold = false;
    bool faint = false; // dark grey on black, a window's shadow: dim, its character kept
    bool underline = false;
    bool reverse = false;
    bool blink = false;
};
MonoLook monoLook(std::uint8_t attribute);

// The notice shown while the terminal is smaller than 80x25, one UTF-8 line per entry: its
// sentences, each on lines of its own, broken between words to fit that many columns (a word
// longer than a line is cut).
std::vector<std::string> smallTerminalNotice(int columns, int rows);

class ScreenWriter {
  public:
    ScreenWriter(ColourMode colours, CursorStyle cursor)
        : colours_(colours), cursorStyle_(cursor) {}

    ColourMode colourMode() const { return colours_; }

    // The terminal's size; a change repaints everything at the next frame.
    void setTerminalSize(int columns, int rows);
    bool fits() const { return columns_ >= ScreenColumns && rows_ >= ScreenRows; }
    // Forgets what the terminal shows: the next frame repaints everything.
    void invalidate();
    // Mouse reporting (press and release, SGR form), sent with the next frame.
    void setMouseReporting(bool on) { mouseWanted_ = on; }
    // Rings the terminal's bell with the next frame.
    void ring() { ++bells_; }

    // Appends what brings the terminal to this screen and cursor; nothing when it already
    // shows them.
    void frame(const ScreenMemory& screen, const CursorRequest& cursor, std::string& out);

    // Whether the terminal was last told to report the mouse.
    bool mouseReporting() const { return mouseSent_; }

    // Taking the terminal over (alternate screen, autowrap off, numeric keypad, mouse
    // reporting if asked) and giving it back (attributes, mouse reporting off, cursor visible
    // and of the user's shape, autowrap, the main screen). Both are complete in themselves,
    // so a signal handler can write them.
    std::string enterSequence(bool mouse) const;
    std::string leaveSequence() const;

  private:
    struct Pen {
        int fg = -1; // DOS colour; -1 in monochrome
        int bg = -1;
        bool blink = false;
        bool bold = false;
        bool faint = false;
        bool underline = false;
        bool reverse = false;
        bool operator==(const Pen&) const = default;
    };

    Pen penOf(std::uint8_t attribute) const;
    char32_t glyphOfCell(std::uint8_t ch, std::uint8_t attribute) const;
    void setPen(const Pen& pen, std::string& out);
    void moveTo(int column, int row, std::string& out);
    void drawNotice(std::string& out);
    void cursorTail(const CursorRequest& cursor, std::string& out);

    ColourMode colours_;
    CursorStyle cursorStyle_;
    int columns_ = ScreenColumns;
    int rows_ = ScreenRows;
    bool sentValid_ = false;
    bool noticeShown_ = false;
    ScreenMemory sent_{};
    bool penKnown_ = false;
    Pen pen_{};
    int curColumn_ = 0; // 0: unknown
    int curRow_ = 0;
    int cursorShown_ = -1; // -1 unknown
    int cursorBlock_ = -1;
    bool mouseWanted_ = false;
    bool mouseSent_ = false;
    int bells_ = 0;
};

} // namespace platform::term
