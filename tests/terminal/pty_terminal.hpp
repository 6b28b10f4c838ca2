// End-to-end test harness: runs a program in a pseudo-terminal with libvterm as the
// terminal, types real key sequences and reads the screen back by cells.
//
// Use (library sx_ptyharness, include "terminal/pty_terminal.hpp"):
//
//     testsupport::PtyTerminal t({"/path/to/sxcalc"});          // 80x25, TERM=xterm-256color
//     ASSERT_TRUE(t.waitForText(1, 25, "F1"));                  // waits, bounded, for a screen
//     t.type("18\r");                                           // bytes as a terminal sends them
//     t.type(testsupport::keys::F1);
//     ASSERT_TRUE(t.waitUntil([&] { return t.screen().cell(47, 19).ch == U'1'; }));
//     EXPECT_TRUE(t.colourIs(47, 19, 6, 15, 1));                // DOS colours of 6 cells
//     t.type(testsupport::keys::Esc);                           // a lone Esc: wait for its effect
//     auto end = t.waitExit();                                  // before typing on
//     EXPECT_EQ(end.code, 0);
//     EXPECT_TRUE(t.terminalRestored());                        // termios, screen, cursor, mouse
//     EXPECT_EQ(t.screen().rowText(2), "Tiempo Transcurrido: ..."); // the shell's screen now
//
// Every wait is bounded (DefaultTimeoutMs unless given) and returns as soon as its condition
// holds, so a test never sleeps for a fixed time. Wait for the program's first screen before
// typing (until it takes the terminal, the line discipline echoes keys and holds them to a
// line end). A lone Esc reaches the program as the Esc key only when no byte follows it
// within 25 ms: after typing one, wait for what it does before typing more.
//
// The run's date is pinned with PtyOptions::fakeTime (libfaketime; the programs refuse to
// start on 14 Feb, 12 Oct, 19 Jan and 25 Dec, so pin an ordinary date). ALSA's default PCM is
// a null sink unless PtyOptions::alsaConfig names another configuration, so tests make no
// sound. The program runs as a shell's foreground job (PtyOptions::foregroundJob), so
// sendSignal(SIGTSTP) stops it and SIGCONT continues it as at a prompt.
//
// Test binaries built by sx_tests get SX_BUILD_DIR in their environment: the programs are
// $SX_BUILD_DIR/src/asm/sxasm and $SX_BUILD_DIR/src/calc/sxcalc. runWithoutTerminal (below)
// runs one with its output captured, for the refusal to start without a terminal.
#pragma once

#include "terminal/vterm_screen.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

namespace testsupport {

// Key sequences as xterm sends them.
namespace keys {
inline constexpr std::string_view Enter = "\r", Esc = "\x1b", Tab = "\t", Backspace = "\x7f",
                                  ShiftTab = "\x1b[Z", F1 = "\x1bOP", F2 = "\x1bOQ",
                                  F10 = "\x1b[21~", Up = "\x1b[A", Down = "\x1b[B",
                                  Right = "\x1b[C", Left = "\x1b[D", Home = "\x1b[H",
                                  End = "\x1b[F", PageUp = "\x1b[5~", PageDown = "\x1b[6~",
                                  Insert = "\x1b[2~", Delete = "\x1b[3~", CtrlLeft = "\x1b[1;5D",
                                  CtrlRight = "\x1b[1;5C";
} // namespace keys

struct PtyOptions {
    int columns = 80;
    int rows = 25;
    // "NAME=value" entries set for the program (TERM is xterm-256color unless set here;
    // COLORTERM, NO_COLOR, ALSA_CONFIG_PATH and the terminals' VTE_VERSION, XTERM_VERSION and
    // KONSOLE_VERSION are unset unless set here).
    std::vector<std::string> env;
    // An ALSA configuration file for the program; empty: the default PCM discards.
    std::string alsaConfig;
    // The date and time the run starts at, through libfaketime ("2026-03-10 10:00:00");
    // empty: the real date.
    std::string fakeTime;
    // Signals the program starts with ignored (as under nohup).
    std::vector<int> ignoredSignals;
    // Run the program as a shell runs a command: a session leader stays (as the shell does)
    // and the program is its foreground job in a process group of its own, so SIGTSTP
    // stops it as at a prompt. Otherwise the program itself leads the session.
    bool foregroundJob = true;
    // Answer the window-size requests (CSI 8 ; rows ; columns t) as a terminal that honours
    // them does: the pseudo-terminal and the emulator take the size asked for. Otherwise they
    // are ignored, as most terminals do. Either way sizeRequests() lists them.
    bool answerSizeRequests = false;
    // The window's title before the program starts, and whether the terminal keeps a stack of
    // titles (CSI 22 t / 23 t) as xterm and VTE do; the screen's title() follows the output.
    std::string windowTitle = "Terminal";
    bool titleStack = true;
};

struct ExitStatus {
    bool exited = false; // ended with exit(code)
    int code = -1;
    bool signaled = false; // ended by a signal
    int signal = 0;
    bool timedOut = false; // still running at the bound (then killed)
};

class PtyTerminal {
  public:
    static constexpr int DefaultTimeoutMs = 5000;

    explicit PtyTerminal(std::vector<std::string> argv, const PtyOptions& options = {});
    // Kills a program that still runs.
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // The process the harness waits for: the program, or the session leader that mirrors
    // its end (exit code or signal) in foregroundJob mode.
    pid_t pid() const { return pid_; }

    // --- Waiting for the screen (output is read into the emulator meanwhile)
    // True as soon as the condition holds; false when it still fails at the bound.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = DefaultTimeoutMs);
    // The UTF-8 text at (column, row), or anywhere on the screen.
    ::testing::AssertionResult waitForText(int column, int row, std::string_view utf8,
                                           int timeoutMs = DefaultTimeoutMs);
    ::testing::AssertionResult waitForTextAnywhere(std::string_view utf8,
                                                   int timeoutMs = DefaultTimeoutMs);
    // Reads whatever output is there without waiting.
    void drain();

    // --- Input
    void type(std::string_view bytes);
    // Writes a paste of any length as a terminal would, reading what the program writes
    // meanwhile (so a program that draws while it reads never blocks the writer). Returns when
    // the kernel took the last byte, not when the program read it.
    void paste(std::string_view bytes);
    // A click (press, then release) as the terminal reports it in the mode the program
    // asked for (SGR or X10). False, and nothing sent, when the program did not ask for
    // mouse reports. button: 0 left, 2 right.
    bool click(int column, int row, int button = 0);
    // Sets the pseudo-terminal's size (the program gets SIGWINCH) and the emulator's.
    void resize(int columns, int rows);
    // To the program (in foregroundJob mode: to the terminal's foreground process group).
    void sendSignal(int sig);
    // Closes the terminal side: the program sees its terminal hang up.
    void hangUp();
    // What another program on the same terminal does (a shell while this one is stopped):
    // writes on the screen, sets the termios.
    void otherProgramWrites(std::string_view bytes);
    void otherProgramSetsTermios(const termios& t);
    // The terminal's foreground process group (in foregroundJob mode the program's).
    pid_t foregroundGroup() const;

    // --- End
    // Waits (bounded) for the program to end, reading its last output.
    ExitStatus waitExit(int timeoutMs = DefaultTimeoutMs);

    // --- Reading
    const VtScreen& screen() const { return screen_; }
    VtScreen& screen() { return screen_; }
    // Every byte the program wrote.
    const std::string& output() const { return output_; }
    // The window-size requests the program wrote, as (columns, rows), in order.
    const std::vector<std::pair<int, int>>& sizeRequests() const { return sizeRequests_; }
    // The DOS colours of len cells from (column, row), with a dump on failure.
    ::testing::AssertionResult colourIs(int column, int row, int len, int fg, int bg) const;
    // The terminal as the program found it: termios equal to the start, the main screen,
    // the cursor visible, no mouse reporting, autowrap on, attributes reset, and the window's
    // title as before (every save of it restored), or reset to empty where none was saved.
    ::testing::AssertionResult terminalRestored() const;
    // The terminal's termios when the program started, and now.
    const termios& termiosAtStart() const { return before_; }
    termios termiosNow() const;

  private:
    // Reads output for at most timeoutMs; false when nothing came.
    bool pump(int timeoutMs);
    void reap(int options);
    // The pseudo-terminal's size and the emulator's (the program gets SIGWINCH).
    void setSize(int columns, int rows);
    void killAll();

    VtScreen screen_;
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool foregroundJob_ = true;
    bool fakeTime_ = false; // run under libfaketime
    bool ended_ = false;
    ExitStatus status_{};
    termios before_{};
    std::string titleBefore_;
    std::string output_;
    bool answerSizeRequests_ = false;
    std::vector<std::pair<int, int>> sizeRequests_;
};

// Whether two termios settings are the same in every field a program can change.
bool sameTermios(const termios& a, const termios& b);

// The path of libfaketime.so.1 (Debian package faketime); empty when it is not installed.
std::string fakeTimeLibrary();

// What a child needs to run under libfaketime from `date` on ("2026-03-10 10:00:00"), with the
// steady clock left real and a sanitized build accepting the preload.
std::vector<std::string> fakeTimeEnvironment(const std::string& date);

// A run without a terminal: standard input from /dev/null, output and errors captured.
struct PipedRun {
    ExitStatus status;
    std::string out;
    std::string err;
};
PipedRun runWithoutTerminal(const std::vector<std::string>& argv,
                            int timeoutMs = PtyTerminal::DefaultTimeoutMs);

} // namespace testsupport
