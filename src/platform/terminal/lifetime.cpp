// The terminal machine's life: it takes the terminal over, gives it back, and ends the
// process, printing the console's last lines on the normal screen.
#include "platform/terminal/machine.hpp"

#include "platform/terminal/clock.hpp"
#include "platform/terminal/signals.hpp"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include <pthread.h>
#include <termios.h>

namespace platform::term {

TerminalMachine::~TerminalMachine() {
    leave();
    if (started_) {
        signals::uninstall();
    }
}

bool TerminalMachine::start() {
    termios saved{};
    if (started_ || tcgetattr(in_, &saved) != 0) {
        return false;
    }
    termios raw = saved;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    const std::string leave = writer_.leaveSequence();
    const std::string enter = writer_.enterSequence(false);
    const std::string enterWithMouse = writer_.enterSequence(true);
    if (!signals::install({in_, out_, saved, raw, leave, enter, enterWithMouse})) {
        return false;
    }
    tzset();
    started_ = true;
    signals::enterTerminal();
    growth_.growAtStart(out_);
    updateSize();
    tone_ = openToneOutput();
    origin_ = steadyMicros();
    return true;
}

void TerminalMachine::leave() {
    if (tone_) {
        tone_->set(0, steadyMicros());
        tone_->close();
    }
    if (started_) {
        signals::leaveTerminal();
        growth_.restoreAtEnd(out_);
    }
}

void TerminalMachine::hangUp() {
    // No terminal to give back or print on: end as a hang-up does.
    if (tone_) {
        tone_->set(0, steadyMicros());
        tone_->close();
    }
    signals::forgetTerminal();
    std::_Exit(128 + SIGHUP);
}

void TerminalMachine::exit(int code) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, nullptr); // nothing interrupts the way out
    leave();
    std::string text(static_cast<std::size_t>(takeBells()), '\a'); // not yet rung
    const std::string transcript = console().transcript();
    text += transcript;
    if (!transcript.empty() && transcript.back() != '\n') {
        text.push_back('\n'); // the shell's prompt starts on a line of its own
    }
    signals::writeAll(out_, text.data(), text.size());
    std::exit(code);
}

} // namespace platform::term
