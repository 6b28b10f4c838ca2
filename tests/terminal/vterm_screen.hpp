// A terminal emulator for tests: libvterm fed with a program's output, read back by cells
// (character, colours as DOS colour numbers, attributes) and by terminal state (alternate
// screen, cursor, mouse reporting, the private modes the output set).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace testsupport {

struct VtCell {
    char32_t ch = U' '; // an erased cell reads as a blank
    // Colours as DOS colour numbers: -1 the terminal's default, -2 a colour that is neither
    // one of the 16 ANSI colours nor an exact VGA palette colour.
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
};

class VtScreen {
  public:
    VtScreen(int columns, int rows);
    ~VtScreen();
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    void feed(std::string_view bytes);
    void resize(int columns, int rows);
    // Bold turns the 8 dark foregrounds bright, as on the Linux console.
    void setBoldHighBright(bool on);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Cells counted from 1.
    VtCell cell(int column, int row) const;
    // UTF-8 text of len cells from (column, row).
    std::string text(int column, int row, int len) const;
    // A whole row without its trailing blanks.
    std::string rowText(int row) const;
    // Where a text occurs (1-based column and row), or {0, 0}.
    std::pair<int, int> find(std::string_view utf8) const;
    // Rows of text, then the colours of every cell, for failure messages.
    std::string dump() const;

    // --- Terminal state
    bool altScreen() const { return altScreen_; }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorShape() const { return cursorShape_; } // VTERM_PROP_CURSORSHAPE_*
    bool cursorBlink() const { return cursorBlink_; }
    int mouseMode() const { return mouseMode_; } // VTERM_PROP_MOUSE_*: 0 none
    // Cursor position, counted from 1.
    int cursorColumn() const;
    int cursorRow() const;
    // A DEC private mode as the output last set it (CSI ? n h / l): 1 set, 0 reset, -1 never
    // named. Tracked from the bytes, for modes libvterm does not report (1006, 7).
    int privateMode(int mode) const;
    // The pen (the attributes new text gets) is the terminal's default.
    bool penIsDefault() const;
    int bells() const { return bells_; }
    // What libvterm answers (to queries in the output): to be written back to the program.
    std::string takeReplies();
    // The window-size requests (CSI 8 ; rows ; columns t) the output made since the last call,
    // as (columns, rows); libvterm itself leaves them to the terminal's window.
    std::vector<std::pair<int, int>> takeSizeRequests();

    // --- The window's title, as a desktop terminal keeps it (libvterm leaves it to the
    // window): OSC 0 and OSC 2 set it; with the title stack (xterm's and VTE's), CSI 22 ; 0 t
    // (or ; 2) saves it and CSI 23 ; 0 t (or ; 2) brings the last saved one back; without it
    // both are ignored.
    const std::string& title() const { return title_; }
    // The title the window has before the program writes (as the shell left it).
    void setTitle(std::string title) { title_ = std::move(title); }
    void setTitleStack(bool on) { titleStackOn_ = on; }
    // Saves and restores the output asked for, stack or not, and the titles it set, in order.
    int titlePushes() const { return titlePushes_; }
    int titlePops() const { return titlePops_; }
    const std::vector<std::string>& titlesSet() const { return titlesSet_; }

  private:
    friend struct VtCallbacks;
    void scanModes(std::string_view bytes);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int columns_;
    int rows_;
    bool altScreen_ = false;
    bool cursorVisible_ = true;
    int cursorShape_ = 1;
    bool cursorBlink_ = true;
    int mouseMode_ = 0;
    int bells_ = 0;
    std::string replies_;
    std::vector<std::pair<int, int>> sizeRequests_;
    std::string title_;
    bool titleStackOn_ = true;
    std::vector<std::string> titleStack_;
    int titlePushes_ = 0;
    int titlePops_ = 0;
    std::vector<std::string> titlesSet_;
    // The DEC private mode scanner.
    int scanState_ = 0;
    std::string scanParams_;
    std::vector<std::pair<int, int>> modes_;
};

} // namespace testsupport
