// The start of a run, the same for both programs: every layer back to a fresh run's state,
// then the start-ups in their order.
#pragma once

#include <string_view>

namespace session {

// Puts every layer back to what a fresh run starts with (the runtime resets the toolkit and
// the model with it), so one process can run a program after another.
void resetState();
// resetState, then the utility start-up (which may refuse the run), the clock's start-up and
// the help's start-up. closingLine is the program's closing credits line, with which a run
// the user ends from outside the program ends too (runtime::setClosingLine).
void startRun(std::string_view closingLine);

} // namespace session
