// The real terminal backend: runs a program in the user's own terminal.
//
// runOnTerminal answers --help and --version (status 0) and refuses any other argument
// (status 2); it refuses to start, with one line on stderr and status 1, when the standard
// input or output is not a terminal. Otherwise it takes the terminal over (raw mode, the
// alternate screen), binds the machine and runs the program, which ends through the
// machine's exit: the terminal is given back as it was and what the console wrote since its
// last clear is printed on the normal screen.
#pragma once

#include <functional>

namespace platform {

struct ProgramInfo {
    const char* name;    // "sxasm"
    const char* summary; // one line for --help
};

// Parses the command line, sets the terminal up, binds the machine, runs the program and
// returns the process exit status (when the program does not end the process itself).
int runOnTerminal(int argc, char** argv, const ProgramInfo& info,
                  const std::function<void()>& program);

} // namespace platform
