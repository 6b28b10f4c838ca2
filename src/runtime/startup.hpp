// Start-up gates, the one way out of a run, and the heap-overflow stop.
#pragma once

#include <string_view>

namespace runtime {

// The name the credits, the contact line and the closing lines give.
inline constexpr std::string_view ProjectName = "Proyecto Herramientas SIC/XE";

// Puts the runtime and every layer below back to a fresh run's state.
void resetState();
// The program's closing line: a run the user ends from outside the program (Esc under the
// terminal's too-small notice, platform::quitRun) ends through fatalStop with it.
void setClosingLine(std::string_view line);
// Runs once before any program code: break off, start time, display kind, the two gates,
// alert colours. Installs the heap-overflow stop for the run.
void utilityStartup();
// Runs once after the utility start-up.
void clockStartup();
// May end the run (exit code 0) under an old system version or on a refused date.
void startupGates();
// Never returns: clock off, console reset, the message, the elapsed time, exit code 0.
[[noreturn]] void fatalStop(std::string_view message);
// Never returns: the memory-shortage message, then the run ends.
[[noreturn]] void heapOverflowStop();

} // namespace runtime
