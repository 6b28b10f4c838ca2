/*
 * Asks a small terminal to grow to the screen's size at the start and to shrink back at the end.
 * growAtStart records the sizes before and after, and restoreAtEnd acts on them only if the size
 * changed. The wait uses the self-pipe, so the signal handlers must be installed first.
 */
#include "platform/terminal/window_size.hpp"

#include "platform/platform.hpp"
#include "platform/terminal/clock.hpp"
#include "platform/terminal/signals.hpp"

#include <algorithm>

#include <poll.h>
#include <sys/ioctl.h>

namespace platform::term {

namespace {

// A variable that is set but empty counts as absent.
bool named(const char* variable) {
    return variable != nullptr && variable[0] != '\0';
}

bool fits(WindowSize size) {
    return size.columns >= ScreenColumns && size.rows >= ScreenRows;
}

} // namespace

bool growsOnRequest(const char* vteVersion, const char* xtermVersion, const char* konsoleVersion) {
    // Konsole may run inside a shell that a VTE terminal started, and so inherit VTE_VERSION.
    return !named(konsoleVersion) && (named(vteVersion) || named(xtermVersion));
}

WindowSize grownSize(WindowSize now) {
    return {std::max(now.columns, ScreenColumns), std::max(now.rows, ScreenRows)};
}

// Rows come before columns: 80 columns by 25 rows gives ESC[8;25;80t.
std::string sizeRequest(WindowSize size) {
    return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

WindowSize terminalSize(int fd) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0) {
        return {};
    }
    return {ws.ws_col, ws.ws_row};
}

void WindowGrowth::growAtStart(int fd) {
    const WindowSize now = terminalSize(fd);
    // A size of 0 means it could not be read, so there is nothing to compare or restore.
    if (!asked_ || now.columns <= 0 || now.rows <= 0 || fits(now)) {
        return;
    }
    const std::string request = sizeRequest(grownSize(now));
    signals::writeAll(fd, request.data(), request.size());
    // The terminal answers with a SIGWINCH once its window took the new size.
    const std::int64_t deadline = steadyMicros() + AnswerMicros;
    WindowSize size = now;
    while (!fits(size)) {
        const std::int64_t left = deadline - steadyMicros();
        if (left <= 0) {
            break;
        }
        pollfd p{signals::wakeFd(), POLLIN, 0};
        const timespec ts = timespecOf(left);
        // The result does not matter: after a note, a timeout or an interruption the size is read
        // again and the deadline checked.
        ppoll(&p, 1, &ts, nullptr);
        signals::takePending();
        size = terminalSize(fd);
    }
    before_ = now;
    after_ = size;
    // Any change counts, even one that still falls short of the needed size.
    grew_ = size != now;
}

void WindowGrowth::restoreAtEnd(int fd) {
    if (!grew_) {
        return;
    }
    grew_ = false;
    if (terminalSize(fd) == after_) {
        const std::string request = sizeRequest(before_);
        signals::writeAll(fd, request.data(), request.size());
    }
}

} // namespace platform::term
