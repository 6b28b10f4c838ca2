// The terminal's signals and the ways out of a run. A terminate signal, a crash or a hang-up
// gives the terminal back (termios, main screen, cursor, mouse) and silences the speaker
// before the process ends; a stop gives it back until the shell continues the program, which
// then takes it again and repaints. A resize and a return from a stop reach the machine's
// wait through a self-pipe.
#pragma once

#include <cstddef>
#include <string_view>

#include <termios.h>

namespace platform::term::signals {

// What the handlers need, set before any handler is installed (one terminal per process):
// the terminal's file descriptors, its modes before and during the run, and the byte strings
// that leave it and take it again (without and with mouse reporting).
struct Takeover {
    int in = -1;
    int out = -1;
    termios saved{};
    termios raw{};
    std::string_view leave;
    std::string_view enter;
    std::string_view enterWithMouse;
};

// Opens the self-pipe and installs the handlers. False when the pipe cannot be had.
bool install(const Takeover& takeover);
// Puts the default handlers back and closes the self-pipe.
void uninstall();

// Raw mode and the alternate screen, with every signal held off meanwhile.
void enterTerminal();
// The saved modes (input not read yet is dropped: it would go to the shell) and the main
// screen, with every signal held off meanwhile. Does nothing when the terminal is not ours.
void leaveTerminal();
// The terminal is ours: in raw mode and on the alternate screen (not given back by a stop).
bool terminalOurs();
// The terminal is gone (a hang-up): nothing is to be given back.
void forgetTerminal();
// Whether the terminal was last told to report the mouse (a return from a stop says so again).
void setMouseReporting(bool on);

// The read end of the self-pipe: readable when a signal left work for the machine.
int wakeFd();
struct Pending {
    bool resized = false; // the terminal's size may have changed
    bool repaint = false; // the terminal was taken again: what it shows is unknown
};
// Takes what the handlers left, and empties the self-pipe when they left something (a look at
// two flags otherwise: no system call).
Pending takePending();

// Writes all of it, going on after interruptions (async-signal-safe).
void writeAll(int fd, const char* data, std::size_t length);

} // namespace platform::term::signals
