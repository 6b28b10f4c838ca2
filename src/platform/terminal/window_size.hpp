// Growing the terminal's window to the 80x25 the programs need. Desktop terminals open at
// 80x24, the size the menu's entries get; those that honour xterm's window-size request
// (CSI 8 ; rows ; columns t) without harm are asked once, at the start, to grow, and at the end
// to go back to the size they had. VTE's terminals (GNOME Terminal, Xfce Terminal and the rest)
// say what they are by VTE_VERSION, xterm by XTERM_VERSION (it obeys with allowWindowOps and
// ignores the request otherwise). Konsole (KONSOLE_VERSION) changes the pseudo-terminal's size
// but not its window, which clips the screen: it is never asked, nor is a terminal that does
// not say what it is.
#pragma once

#include <cstdint>
#include <string>

namespace platform::term {

struct WindowSize {
    int columns = 0;
    int rows = 0;
    bool operator==(const WindowSize&) const = default;
};

// Whether the terminal these variables describe (any may be null) is asked to grow.
bool growsOnRequest(const char* vteVersion, const char* xtermVersion, const char* konsoleVersion);

// What to ask a terminal of that size for: 80 columns and 25 rows at least, and neither
// fewer columns nor fewer rows than it has.
WindowSize grownSize(WindowSize now);

// The window-size request for that size.
std::string sizeRequest(WindowSize size);

// The terminal's size now; {0, 0} when it cannot be read.
WindowSize terminalSize(int fd);

// The request at the start and the one at the end, for one terminal.
class WindowGrowth {
  public:
    // How long the start waits at most for the terminal to take the new size.
    static constexpr std::int64_t AnswerMicros = 400'000;

    explicit WindowGrowth(bool asked) : asked_(asked) {}

    // With the terminal taken over, before the first frame: when it is smaller than 80x25,
    // asks it to grow and waits (AnswerMicros at most) until it fits. The notes the signal
    // handlers leave meanwhile are taken: the caller reads the size afresh afterwards.
    void growAtStart(int fd);
    // At the end: when the terminal grew at the start and still has the size it grew to (the
    // user has not resized it since), asks for the old size back. Once.
    void restoreAtEnd(int fd);

  private:
    bool asked_;
    bool grew_ = false;
    WindowSize before_;
    WindowSize after_;
};

} // namespace platform::term
