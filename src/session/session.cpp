/*
 * Starts a run from a clean state; the order matters, since resetting clears the quit handler that
 * the closing line installs.
 */
#include "session/session.hpp"

#include "help/help.hpp"
#include "runtime/clock.hpp"
#include "runtime/startup.hpp"

namespace session {

void resetState() {
    runtime::resetState();
    help::resetState();
}

void startRun(std::string_view closingLine) {
    resetState();
    runtime::setClosingLine(closingLine);
    runtime::utilityStartup();
    runtime::clockStartup();
    help::helpStartup();
}

} // namespace session
