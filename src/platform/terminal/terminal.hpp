// The real terminal backend: runs a program in the user's own terminal.
//
// The programs take no command line: arguments are ignored. runOnTerminal refuses to start,
// with one line on stderr and status 1, when the standard input or output is not a terminal
// (or TERM is "dumb"). Otherwise it takes the terminal over (raw mode, the
// alternate screen), binds the machine and runs the program, which ends through the
// machine's exit: the terminal is given back as it was and what the console wrote since its
// last clear is printed on the normal screen.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

// Sets the terminal up, binds the machine, runs the program and returns the process exit
// status (when the program does not end the process itself). name ("sxasm") heads the
// messages of a refused start; title (UTF-8) is the window's title while the program runs,
// on terminals that keep one (window_title.hpp).
int runOnTerminal(const char* name, std::string_view title, const std::function<void()>& program);

} // namespace platform
