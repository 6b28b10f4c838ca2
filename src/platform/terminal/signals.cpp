#include "platform/terminal/signals.hpp"

#include "platform/terminal/sound.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform::term {

namespace {

// What the signal handlers need, prepared before any handler is installed. There is one
// terminal per process.
struct SignalShared {
    int in = -1;
    int out = -1;
    int pipeRead = -1;
    int pipeWrite = -1;
    termios saved{};
    termios raw{};
    // Room for the sequences with a window title of some 150 UTF-8 bytes.
    char leave[256]{};
    std::size_t leaveLength = 0;
    char enter[2][320]{}; // without and with mouse reporting
    std::size_t enterLength[2]{};
    volatile sig_atomic_t active = 0;  // the terminal is ours (raw, alternate screen)
    volatile sig_atomic_t mouseOn = 0; // the terminal was told to report the mouse
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t repaint = 0;
};
SignalShared shared;

constexpr int TerminateSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void copyInto(char* target, std::size_t capacity, std::size_t& length, std::string_view text) {
    length = std::min(text.size(), capacity);
    std::memcpy(target, text.data(), length);
}

// Async-signal-safe: gives the terminal back and silences the speaker.
void leaveFromSignal() {
    const int saved = errno;
    if (shared.active != 0) {
        // The modes first: whoever sees the main screen back finds them back too.
        tcsetattr(shared.in, TCSANOW, &shared.saved);
        tcflush(shared.in, TCIFLUSH);
        signals::writeAll(shared.out, shared.leave, shared.leaveLength);
        shared.active = 0;
    }
    muteFromSignal();
    errno = saved;
}

// Async-signal-safe: takes the terminal again after a stop.
void enterFromSignal() {
    const int saved = errno;
    tcsetattr(shared.in, TCSANOW, &shared.raw);
    if (shared.active == 0) {
        const int k = shared.mouseOn != 0 ? 1 : 0;
        signals::writeAll(shared.out, shared.enter[k], shared.enterLength[k]);
        shared.active = 1;
    }
    unmuteFromSignal();
    shared.repaint = 1;
    shared.resized = 1; // the size may have changed meanwhile
    const char note = 'c';
    [[maybe_unused]] const ssize_t n = ::write(shared.pipeWrite, &note, 1);
    errno = saved;
}

void onTerminate(int sig) {
    leaveFromSignal();
    _exit(128 + sig);
}

void onCrash(int sig) {
    // The handler was reset to the default on entry (SA_RESETHAND): raising again ends the
    // process as the signal would have.
    leaveFromSignal();
    raise(sig);
}

void onStop(int) {
    leaveFromSignal();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &dfl, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP); // stops here until SIGCONT
    sigaction(SIGTSTP, &ours, nullptr);
    enterFromSignal();
}

void onContinue(int) {
    enterFromSignal();
}

void onResize(int) {
    const int saved = errno;
    shared.resized = 1;
    const char note = 'w';
    [[maybe_unused]] const ssize_t n = ::write(shared.pipeWrite, &note, 1);
    errno = saved;
}

void setHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

// Runs the work with every signal held off, so no handler sees it half done.
template <typename Work> void withSignalsHeld(Work work) {
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    work();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

} // namespace

namespace signals {

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

bool install(const Takeover& t) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return false;
    }
    shared.in = t.in;
    shared.out = t.out;
    shared.pipeRead = fds[0];
    shared.pipeWrite = fds[1];
    shared.saved = t.saved;
    shared.raw = t.raw;
    copyInto(shared.leave, sizeof shared.leave, shared.leaveLength, t.leave);
    copyInto(shared.enter[0], sizeof shared.enter[0], shared.enterLength[0], t.enter);
    copyInto(shared.enter[1], sizeof shared.enter[1], shared.enterLength[1], t.enterWithMouse);
    shared.mouseOn = 0;
    shared.resized = 0;
    shared.repaint = 0;

    // A signal the user's shell ignores for us (nohup) stays ignored.
    for (int sig : TerminateSignals) {
        struct sigaction current {};
        sigaction(sig, nullptr, &current);
        if (current.sa_handler != SIG_IGN) {
            setHandler(sig, &onTerminate, 0);
        }
    }
    for (int sig : CrashSignals) {
        setHandler(sig, &onCrash, SA_RESETHAND | SA_NODEFER);
    }
    setHandler(SIGTSTP, &onStop, 0);
    setHandler(SIGCONT, &onContinue, 0);
    setHandler(SIGWINCH, &onResize, 0);
    return true;
}

void uninstall() {
    for (int sig : TerminateSignals) {
        setHandler(sig, SIG_DFL, 0);
    }
    for (int sig : CrashSignals) {
        setHandler(sig, SIG_DFL, 0);
    }
    setHandler(SIGTSTP, SIG_DFL, 0);
    setHandler(SIGCONT, SIG_DFL, 0);
    setHandler(SIGWINCH, SIG_DFL, 0);
    ::close(shared.pipeRead);
    ::close(shared.pipeWrite);
    shared.pipeRead = shared.pipeWrite = -1;
}

void enterTerminal() {
    // The takeover happens whole before any handler can give the terminal back.
    withSignalsHeld([] {
        tcsetattr(shared.in, TCSANOW, &shared.raw);
        shared.active = 1;
        writeAll(shared.out, shared.enter[0], shared.enterLength[0]);
    });
}

void leaveTerminal() {
    withSignalsHeld([] {
        if (shared.active == 0) {
            return;
        }
        // Input not read yet (keys, mouse reports) would go to the shell: dropped.
        tcsetattr(shared.in, TCSAFLUSH, &shared.saved);
        writeAll(shared.out, shared.leave, shared.leaveLength);
        shared.active = 0;
    });
}

bool terminalOurs() {
    return shared.active != 0;
}

void forgetTerminal() {
    shared.active = 0;
}

void setMouseReporting(bool on) {
    shared.mouseOn = on ? 1 : 0;
}

int wakeFd() {
    return shared.pipeRead;
}

Pending takePending() {
    Pending p;
    // A handler sets its flag before it writes the pipe, and runs whole between two steps of
    // this thread: with no flag set, the pipe holds nothing to drain.
    if (shared.resized == 0 && shared.repaint == 0) {
        return p;
    }
    char drain[64];
    while (::read(shared.pipeRead, drain, sizeof drain) > 0) {
    }
    if (shared.resized != 0) {
        shared.resized = 0;
        p.resized = true;
    }
    if (shared.repaint != 0) {
        shared.repaint = 0;
        p.repaint = true;
    }
    return p;
}

} // namespace signals

} // namespace platform::term
