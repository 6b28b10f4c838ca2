// The real terminal backend: runs a program in the user's own terminal.
#pragma once

#include <functional>

namespace platform {

struct ProgramInfo {
    const char* name;    // "sxasm"
    const char* summary; // one line for --help
};

// Parses the command line, sets the terminal up, binds the machine, runs the program and
// returns the process exit status.
int runOnTerminal(int argc, char** argv, const ProgramInfo& info,
                  const std::function<void()>& program);

} // namespace platform
