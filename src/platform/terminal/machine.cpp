#include "platform/terminal/machine.hpp"

#include "platform/cp437.hpp"
#include "platform/terminal/clock.hpp"
#include "platform/terminal/signals.hpp"
#include "platform/vga_cursor.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform::term {

namespace {

// Bytes read from the terminal at a time at most.
constexpr std::size_t InputChunk = 4096;

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

} // namespace

TerminalKind classifyTerminal(const char* term, const char* colorterm, const char* noColor) {
    TerminalKind kind;
    const std::string_view t = term != nullptr ? term : "";
    const std::string_view c = colorterm != nullptr ? colorterm : "";
    kind.linuxConsole = t == "linux" || t.substr(0, 6) == "linux-";
    kind.cursor = kind.linuxConsole ? CursorStyle::LinuxConsole : CursorStyle::Decscusr;
    const bool noColour = (noColor != nullptr && noColor[0] != '\0') || t == "vt52" ||
                          t == "vt100" || t == "vt102" || t == "vt220" || endsWith(t, "-m") ||
                          endsWith(t, "-mono");
    if (noColour) {
        kind.colours = ColourMode::Mono;
    } else if (kind.linuxConsole) {
        kind.colours = ColourMode::BoldBright;
    } else if (c == "truecolor" || c == "24bit") {
        kind.colours = ColourMode::TrueColour;
    } else {
        kind.colours = ColourMode::Ansi16;
    }
    return kind;
}

TerminalMachine::TerminalMachine(int inFd, int outFd, TerminalKind kind)
    : in_(inFd), out_(outFd), kind_(kind), writer_(kind.colours, kind.cursor),
      growth_(kind.growWindow) {
    if (kind.colours == ColourMode::Mono) {
        setVideoMode(MonoTextMode);
        setTextMode(MonoTextMode);
    }
}

std::int64_t TerminalMachine::monotonicMicros() {
    return steadyMicros() - origin_;
}

void TerminalMachine::updateSize() {
    winsize ws{};
    if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        writer_.setTerminalSize(ws.ws_col, ws.ws_row);
    } else {
        writer_.setTerminalSize(ScreenColumns, ScreenRows);
    }
}

void TerminalMachine::processSignals() {
    const signals::Pending pending = signals::takePending();
    if (pending.resized) {
        if (!writer_.fits()) {
            // What was typed before the terminal grew was typed under the notice: read it
            // now, while the notice still holds input from the program.
            pollfd p{in_, POLLIN, 0};
            while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0) {
                readInput(InputChunk); // dropped whole: the queue does not grow
            }
        }
        updateSize();
    }
    if (pending.repaint) {
        writer_.invalidate();
    }
}

std::int64_t TerminalMachine::nextSecondAt() {
    const std::int64_t now = monotonicMicros();
    return now + (1'000'000 - realMicros() % 1'000'000);
}

void TerminalMachine::showFrame() {
    if (!signals::terminalOurs()) {
        return;
    }
    for (int bells = takeBells(); bells > 0; --bells) {
        writer_.ring();
    }
    // The cursor as a VGA draws it (the page draws the same lines): a block when its lines
    // reach into the upper half of the cell, else a line.
    const CursorLines lines = vgaCursorLines(cursorStart(), cursorEnd());
    CursorRequest cursor;
    cursor.visible = lines.shown();
    cursor.block = lines.first < VgaCellHeight / 2;
    cursor.column = cursorColumn();
    cursor.row = cursorRow();
    frame_.clear();
    writer_.frame(screen_, cursor, frame_);
    signals::setMouseReporting(writer_.mouseReporting());
    if (!frame_.empty()) {
        writeOut(frame_);
    }
}

void TerminalMachine::writeOut(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(out_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd p{out_, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        hangUp(); // the terminal is gone
    }
}

void TerminalMachine::deliver(const std::vector<InputEvent>& events) {
    for (const auto& e : events) {
        if (!writer_.fits()) {
            // While the notice shows, input is held from the program; Esc ends the run.
            if (e.kind == InputEvent::Kind::Key && !e.extended && e.code == 27) {
                quitRun();
            }
            continue;
        }
        if (e.kind == InputEvent::Kind::Mouse) {
            MouseState state = lastMouseReport(); // the terminal reports changes
            applyMouseReport(state, e.mouse);
            reportMouse(state);
            continue;
        }
        if (e.extended) {
            keys_.push_back(0);
        }
        keys_.push_back(e.code);
    }
}

std::size_t TerminalMachine::readRoom() const {
    // A byte gives two codes at most (a key without a character: 0 and its scan code), and
    // the Escs of a sequence the decoder holds give two more when a byte ends it.
    const std::size_t ahead = keys_.size() + mouseReportsWaiting() + 2;
    return ahead >= TypeAheadCodes ? 0 : std::min((TypeAheadCodes - ahead) / 2, InputChunk);
}

void TerminalMachine::readInput(std::size_t most) {
    char buffer[InputChunk];
    const ssize_t n = ::read(in_, buffer, std::min(most, sizeof buffer));
    if (n == 0) {
        hangUp();
    }
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) {
            return;
        }
        hangUp();
    }
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    if (kind_.linuxConsole && bytes.find('\x1b') != std::string_view::npos) {
        // The Linux console sends Ctrl+arrows as plain arrows; its keyboard tells.
        char request = TIOCL_GETSHIFTSTATE;
        int modifiers = 0;
        if (ioctl(in_, TIOCLINUX, &request) == 0) {
            const int state = static_cast<unsigned char>(request);
            const int ctrl = (1 << KG_CTRL) | (1 << KG_CTRLL) | (1 << KG_CTRLR);
            modifiers = (state & ctrl) != 0 ? mods::Ctrl : 0;
        }
        decoder_.setConsoleModifiers(modifiers);
    }
    if (stalled_) {
        resumeKeys();
    }
    events_.clear();
    decoder_.feed(bytes, monotonicMicros(), events_);
    deliver(events_);
}

void TerminalMachine::expireKeys() {
    if (!stalled_) {
        events_.clear();
        decoder_.expire(monotonicMicros(), events_);
        deliver(events_);
    }
}

void TerminalMachine::resumeKeys() {
    decoder_.resume(monotonicMicros());
    stalled_ = false;
}

void TerminalMachine::pollInput() {
    processSignals();
    for (;;) {
        expireKeys();
        const std::size_t room = readRoom();
        if (room == 0) {
            stalled_ = true; // the rest waits in the kernel
            return;
        }
        // Keys still waiting come first: more is read when they are gone, or at once when the
        // decoder holds an unfinished sequence (whose timeout runs).
        if (!keys_.empty() && decoder_.deadline() < 0 && !stalled_) {
            return;
        }
        pollfd p{in_, POLLIN, 0};
        const int r = poll(&p, 1, 0);
        if (r > 0 && (p.revents & POLLIN) != 0) {
            readInput(room);
            continue;
        }
        if (stalled_) {
            resumeKeys(); // nothing was held back after all
        }
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            hangUp();
        }
        return;
    }
}

void TerminalMachine::waitInput(std::int64_t until) {
    std::int64_t wakeAt = until;
    if (const std::int64_t d = decoder_.deadline(); d >= 0 && !stalled_) {
        wakeAt = std::min(wakeAt, d);
    }
    const timespec ts = timespecOf(wakeAt - monotonicMicros());
    // A full queue takes no more input: the terminal is left out of the wait (else it would
    // end it at once, again and again).
    const std::size_t room = readRoom();
    pollfd fds[2] = {{room > 0 ? in_ : -1, POLLIN, 0}, {signals::wakeFd(), POLLIN, 0}};
    const int r = ppoll(fds, 2, wakeAt == TickSchedule::Never ? nullptr : &ts, nullptr);
    if (r < 0) {
        processSignals(); // EINTR: a handler ran
        return;
    }
    // Input first: it came before the signals' work, which may read what is pending itself
    // (then the readiness seen here is stale, and a read would block).
    if ((fds[0].revents & POLLIN) != 0) {
        readInput(room);
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        hangUp();
    }
    if ((fds[1].revents & POLLIN) != 0) {
        processSignals();
    }
    expireKeys();
}

bool TerminalMachine::keysHeld() const {
    return !writer_.fits();
}

bool TerminalMachine::sleepToward(std::int64_t end, std::int64_t wake) {
    if (!sleepUntil(origin_ + std::min(end, wake))) {
        processSignals();
    }
    return true;
}

std::int64_t TerminalMachine::eventTime() const {
    // A change made just after a delay belongs to the delay's end: the sound keeps the
    // program's schedule, not the scheduler's lateness in waking it, nor a moment the
    // program spent behind it. The ALSA thread plays AlsaLagMicros late, so a change up to
    // nearly that late still lands on its own sample.
    const std::int64_t now = steadyMicros() - origin_;
    const std::int64_t end = lastDelayEnd();
    if (end >= 0 && now >= end && now - end < AlsaLagMicros - 5'000) {
        return origin_ + end;
    }
    return origin_ + now;
}

void TerminalMachine::toneOn(int hertz) {
    if (tone_) {
        tone_->set(audibleHertz(hertz), eventTime());
    }
}

void TerminalMachine::toneOff() {
    if (tone_) {
        tone_->set(0, eventTime());
    }
}

Date TerminalMachine::today() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday};
}

TimeOfDay TerminalMachine::timeOfDay() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return TimeOfDay{local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                     static_cast<int>(ts.tv_nsec / 10'000'000)};
}

void TerminalMachine::reportMouseMoves(bool on) {
    writer_.setMouseReporting(on);
}

} // namespace platform::term
