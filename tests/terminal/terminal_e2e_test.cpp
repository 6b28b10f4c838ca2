// The terminal backend end to end: the probe program in a pseudo-terminal, libvterm as the
// terminal.
#include "terminal/pty_terminal.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using testsupport::ExitStatus;
using testsupport::PtyOptions;
using testsupport::PtyTerminal;
namespace keys = testsupport::keys;

namespace {

const std::string Probe = SX_TERM_PROBE;

::testing::AssertionResult ready(PtyTerminal& t) {
    return t.waitForText(1, 25, "Prueba lista");
}

// The probe's key log (row 6 from column 3) reads exactly these codes.
::testing::AssertionResult logShows(PtyTerminal& t, const std::string& codes) {
    const std::string want = codes + std::string(76 - codes.size(), ' ');
    if (t.waitUntil([&] { return t.screen().text(3, 6, 76) == want; })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "key log shows \"" << t.screen().text(3, 6, 76) << "\", expected \"" << codes << "\"";
}

void clearLog(PtyTerminal& t) {
    t.type("Z");
    ASSERT_TRUE(logShows(t, ""));
}

// The state letter of a process in /proc ('T' stopped, 'S' sleeping, ...).
char processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

} // namespace

// --- What the screen shows

struct ColourCase {
    const char* name;
    std::vector<std::string> env;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ProbeColours, WindowShadowGlyphsAndTheSixteenColoursArriveCellByCell) {
    PtyOptions options;
    options.env = GetParam().env;
    PtyTerminal t({Probe}, options);
    const bool linux = !options.env.empty() && options.env[0] == "TERM=linux";
    t.screen().setBoldHighBright(linux);
    ASSERT_TRUE(ready(t));
    const auto& s = t.screen();

    // Double frame, title, fill: 15 on 1.
    EXPECT_EQ(s.text(2, 2, 1), "╔");
    EXPECT_EQ(s.text(79, 12, 1), "╝");
    EXPECT_TRUE(t.waitForTextAnywhere(" Prueba del terminal "));
    EXPECT_TRUE(t.colourIs(2, 2, 78, 15, 1));
    EXPECT_TRUE(t.colourIs(3, 7, 70, 15, 1));
    // The shadow: attribute 8 under the window and left of it.
    EXPECT_TRUE(t.colourIs(1, 13, 78, 8, 0));
    EXPECT_TRUE(t.colourIs(1, 3, 1, 8, 0));
    // Code page 437 glyphs, control-code glyphs included.
    EXPECT_EQ(s.text(3, 8, 27), "Acentos: ñáéíóú ÑÇü ░▒▓█ ☺♥");
    // Every foreground, every background (brown is colour 6), blink.
    for (int fg = 0; fg < 16; ++fg) {
        EXPECT_TRUE(t.colourIs(3 + fg, 14, 1, fg, fg % 8 == 0 ? 7 : 0)) << "foreground " << fg;
        if (!linux) {
            EXPECT_FALSE(s.cell(3 + fg, 14).bold);
        }
    }
    for (int bg = 0; bg < 8; ++bg) {
        EXPECT_TRUE(t.colourIs(21 + bg, 14, 1, 15, bg)) << "background " << bg;
    }
    EXPECT_TRUE(s.cell(31, 14).blink);
    EXPECT_FALSE(s.cell(30, 14).blink);
    EXPECT_TRUE(t.colourIs(31, 14, 1, 15, 4));
    // Nothing beyond 80x25 in use, the cursor hidden as the program set it (the frame's last
    // sequences may arrive in a later read than its cells).
    EXPECT_TRUE(t.waitUntil([&] { return !s.cursorVisible(); }));
    EXPECT_TRUE(s.altScreen());
}

INSTANTIATE_TEST_SUITE_P(Modes, ProbeColours,
                         ::testing::Values(ColourCase{"Ansi16", {}},
                                           ColourCase{"TrueColour", {"COLORTERM=truecolor"}},
                                           ColourCase{"LinuxConsole", {"TERM=linux"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProbeScreen, MonochromeWhenNoColorIsSet) {
    PtyOptions options;
    options.env = {"NO_COLOR=1"};
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(ready(t));
    const auto& s = t.screen();
    // The monochrome adapter's looks, in the terminal's own colours.
    EXPECT_TRUE(t.colourIs(1, 1, 80, -1, -1));
    const auto window = s.cell(5, 7); // 15 on 1: bright
    EXPECT_TRUE(window.bold);
    EXPECT_FALSE(window.reverse);
    EXPECT_TRUE(s.cell(1, 25).reverse);   // 0 on 7: reverse video
    EXPECT_TRUE(s.cell(4, 14).underline); // 1 on 0: underlined
    EXPECT_EQ(s.text(3, 14, 1), "X");     // 0 on 7: shown reversed, not lost
    EXPECT_TRUE(s.cell(31, 14).blink);
    // The program learns the display kind: video mode 7.
    EXPECT_TRUE(t.waitForTextAnywhere("version 7.10 modo 7"));
}

TEST(ProbeScreen, DateComesFromTheSystemAndTheClockTicksWhileTheProgramWaits) {
    PtyOptions options;
    options.fakeTime = "2026-03-10 09:05:07";
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(ready(t));
    EXPECT_TRUE(t.waitForText(3, 10, "Fecha 2026-03-10 dia 2 version 7.10"));
    // The tick handler draws the time at (71,25) and counts at (62,25) while the probe
    // waits for a key: ticks run, and each is presented, with nobody typing.
    ASSERT_TRUE(t.waitForText(71, 25, "09:05:0"));
    EXPECT_TRUE(t.colourIs(71, 25, 8, 0, 7));
    const auto count = [&] { return std::atol(t.screen().text(62, 25, 6).c_str()); };
    ASSERT_TRUE(t.waitUntil([&] { return count() > 0; }));
    const long first = count();
    EXPECT_TRUE(t.waitUntil([&] { return count() >= first + 2; })) << "ticks stopped at " << first;
}

// libfaketime names a semaphore and a shared-memory object after each process it runs in.
std::vector<std::string> fakeTimeObjects(long pid) {
    const std::string id = std::to_string(pid);
    return {"/dev/shm/sem.faketime_sem_" + id, "/dev/shm/faketime_shm_" + id};
}

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

TEST(PinnedDate, ObjectsLeftByEarlierRunsDoNotStopAPinnedRun) {
    // Leftovers of killed runs under the pids that come next (the faketime(1) wrapper refused
    // to start when it met one: "sem_open: File exists").
    long last = 0;
    std::ifstream("/proc/sys/kernel/ns_last_pid") >> last;
    if (last <= 0) {
        GTEST_SKIP() << "the next pid cannot be told here";
    }
    std::vector<std::string> planted;
    for (long pid = last + 1; pid <= last + 64; ++pid) {
        for (const auto& path : fakeTimeObjects(pid)) {
            if (!exists(path) && std::ofstream(path)) {
                planted.push_back(path);
            }
        }
    }
    {
        PtyOptions options;
        options.fakeTime = "2026-03-10 09:05:07";
        PtyTerminal t({Probe}, options);
        EXPECT_TRUE(ready(t));
        EXPECT_TRUE(t.waitForText(3, 10, "Fecha 2026-03-10"));
    }
    for (const auto& path : planted) {
        std::remove(path.c_str());
    }
}

TEST(PinnedDate, AKilledPinnedRunLeavesNothingInSharedMemory) {
    PtyOptions options;
    options.fakeTime = "2026-03-10 09:05:07";
    options.foregroundJob = false; // the harness's pid is the program itself
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(ready(t));
    const auto objects = fakeTimeObjects(t.pid());
    if (!exists(objects[0]) && !exists(objects[1])) {
        GTEST_SKIP() << "this libfaketime keeps nothing in /dev/shm";
    }
    t.sendSignal(SIGKILL);
    const ExitStatus end = t.waitExit();
    EXPECT_TRUE(end.signaled);
    for (const auto& path : objects) {
        EXPECT_FALSE(exists(path)) << path;
    }
}

TEST(ProbeScreen, ConsoleTextWrittenDuringTheRunIsVisible) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    t.type("W");
    EXPECT_TRUE(t.waitForText(5, 20, "Consola ñ"));
    t.type("Q");
    EXPECT_EQ(t.waitExit().code, 0);
}

TEST(ProbeScreen, CursorShapeAndPlaceFollowTheProgram) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    const auto& s = t.screen();
    t.type("C");
    ASSERT_TRUE(t.waitUntil([&] { return s.cursorVisible(); }));
    EXPECT_EQ(s.cursorShape(), 1); // block
    EXPECT_EQ(s.cursorColumn(), 30);
    EXPECT_EQ(s.cursorRow(), 20);
    t.type("N");
    ASSERT_TRUE(t.waitUntil([&] { return s.cursorShape() == 2 && s.cursorColumn() == 31; }));
    EXPECT_EQ(s.cursorRow(), 21);
    EXPECT_TRUE(s.cursorVisible());
    t.type("I");
    EXPECT_TRUE(t.waitUntil([&] { return !s.cursorVisible(); }));
}

// --- Keys

TEST(ProbeKeys, SequencesArriveAsDosCodes) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    struct Case {
        std::string bytes;
        std::string codes;
    };
    const std::vector<Case> cases = {
        {"a1", "097 049 "},
        {"\r\n\x7f\x08\t", "013 013 008 008 009 "},
        {"\x03", "003 "}, // Ctrl-C: a key, no signal
        {std::string(keys::F1) + "\x1b[11~\x1b[[A", "000 059 000 059 000 059 "},
        {std::string(keys::F10) + "\x1b[1~\x1b[4~", "000 068 000 071 000 079 "},
        {"\x1b[1;5D\x1b[5D\x1bOd\x1b[1;5C", "000 115 000 115 000 115 000 116 "},
        {std::string(keys::ShiftTab) + std::string(keys::PageUp), "000 015 000 073 "},
        {"ñáÑ", "164 160 165 "},
        {"€\x1b[99~b", "098 "}, // no such character, no such key: dropped whole
    };
    for (const auto& c : cases) {
        clearLog(t);
        t.type(c.bytes);
        EXPECT_TRUE(logShows(t, c.codes)) << "typed " << ::testing::PrintToString(c.bytes);
    }
    // A lone Esc is the Esc key once nothing follows it.
    clearLog(t);
    t.type(keys::Esc);
    EXPECT_TRUE(logShows(t, "027 "));
}

TEST(ProbeKeys, KeysTypedDuringADelayAreKept) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    t.type("D");
    ASSERT_TRUE(t.waitForText(40, 4, "Pausa: en curso")); // the delay has begun
    t.type("xy");
    ASSERT_TRUE(t.waitForText(40, 4, "Pausa: fin"));
    EXPECT_TRUE(logShows(t, "120 121 "));
}

TEST(ProbeKeys, EveryKeyOfALongPastedLineArrives) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    // Far more than the backend reads ahead: the rest waits in the kernel, and the pasting
    // terminal waits for room there.
    std::string line;
    for (int i = 0; i < 50'000; ++i) {
        line.push_back(static_cast<char>('a' + i % 26));
    }
    line += "\r";
    t.paste(line);
    ASSERT_TRUE(t.waitForText(3, 7, "leidas 050001", 20'000));
    // The log row holds the last codes read (it starts afresh after 19), the line end last.
    std::string tail;
    for (std::size_t i = line.size() - (line.size() - 1) % 19 - 1; i < line.size(); ++i) {
        char entry[8];
        std::snprintf(entry, sizeof entry, "%03d ", line[i] == '\r' ? 13 : line[i]);
        tail += entry;
    }
    EXPECT_TRUE(logShows(t, tail));
}

// --- Mouse

TEST(ProbeMouse, ReportsOnlyWhileShownAndClicksGiveDriverCoordinates) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    // Hidden: the terminal keeps the mouse for the user's own selection.
    EXPECT_FALSE(t.click(10, 10));
    t.type("M");
    ASSERT_TRUE(t.waitUntil([&] { return t.screen().mouseMode() != 0; }));
    EXPECT_EQ(t.screen().privateMode(1006), 1);
    ASSERT_TRUE(t.click(35, 19));
    // The press is seen even though its release came in the same breath.
    EXPECT_TRUE(t.waitForText(40, 9, "Clic x=272 y=144 b=1"));
    EXPECT_TRUE(t.waitForText(12, 9, "Raton x=272 y=144 b=0"));
    ASSERT_TRUE(t.click(80, 25, 2));
    EXPECT_TRUE(t.waitForText(40, 9, "Clic x=632 y=192 b=2"));
    t.type("H");
    EXPECT_TRUE(t.waitUntil([&] { return t.screen().mouseMode() == 0; }));
    EXPECT_EQ(t.screen().privateMode(1006), 0);
}

// --- Sizes

TEST(ProbeSize, TooSmallShowsTheNoticeHoldsKeysAndRepaintsOnceItFits) {
    PtyOptions options;
    options.columns = 70;
    options.rows = 20;
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(t.waitForTextAnywhere("80 columnas y 25 filas"));
    EXPECT_TRUE(t.waitForTextAnywhere("(70×20)"));
    const auto at = t.screen().find("Amplíela");
    EXPECT_EQ(at.second, 10); // centred: rows 9 to 11 of 20
    EXPECT_EQ(at.first, (70 - 46) / 2 + 1);
    // A key typed under the notice, still unread when the terminal grows (the program is
    // held meanwhile, so both wait for it together), never reaches the program.
    const pid_t program = t.foregroundGroup();
    t.sendSignal(SIGSTOP);
    ASSERT_TRUE(t.waitUntil([&] { return processState(program) == 'T'; }));
    t.type("a");
    t.resize(80, 25);
    t.sendSignal(SIGCONT);
    ASSERT_TRUE(ready(t));
    EXPECT_TRUE(t.colourIs(2, 2, 78, 15, 1));
    EXPECT_TRUE(logShows(t, "")); // the key typed under the notice never reached the program
    t.type("b");
    EXPECT_TRUE(logShows(t, "098 "));
    // Shrinking again brings the notice back, growing the screen back.
    t.resize(79, 25);
    EXPECT_TRUE(t.waitForTextAnywhere("(79×25)"));
    t.resize(80, 25);
    EXPECT_TRUE(ready(t));
}

// Terminals that honour the window-size request without harm are asked to grow; others are
// left with the notice.
struct GrowCase {
    const char* name;
    std::vector<std::string> env;
    bool asked;
};

void PrintTo(const GrowCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeGrow : public ::testing::TestWithParam<GrowCase> {};

TEST_P(ProbeGrow, AnEightyByTwentyFourTerminalIsAskedToGrowOnlyWhenItHonoursTheRequest) {
    PtyOptions options;
    options.rows = 24;
    options.env = GetParam().env;
    options.answerSizeRequests = true;
    PtyTerminal t({Probe}, options);
    using Sizes = std::vector<std::pair<int, int>>;
    if (!GetParam().asked) {
        ASSERT_TRUE(t.waitForTextAnywhere("(80×24)"));
        EXPECT_TRUE(t.waitForTextAnywhere("Pulse Esc para salir del programa."));
        t.type(keys::Esc); // ends the run from the notice
        const ExitStatus end = t.waitExit();
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.code, 0);
        EXPECT_EQ(t.sizeRequests(), Sizes{});
        return;
    }
    ASSERT_TRUE(ready(t)); // the screen, not the notice: the terminal grew
    EXPECT_EQ(t.sizeRequests(), (Sizes{{80, 25}}));
    EXPECT_EQ(t.screen().rows(), 25);
    t.type("Q");
    const ExitStatus end = t.waitExit();
    EXPECT_TRUE(end.exited);
    EXPECT_TRUE(t.terminalRestored());
    // At the end, the old size back.
    EXPECT_EQ(t.sizeRequests(), (Sizes{{80, 25}, {80, 24}}));
    EXPECT_EQ(t.screen().rows(), 24);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeGrow,
                         ::testing::Values(GrowCase{"Vte", {"VTE_VERSION=7006"}, true},
                                           GrowCase{"Xterm", {"XTERM_VERSION=XTerm(379)"}, true},
                                           GrowCase{"Konsole", {"KONSOLE_VERSION=221202"}, false},
                                           GrowCase{"KonsoleUnderVte",
                                                    {"KONSOLE_VERSION=221202", "VTE_VERSION=7006"},
                                                    false},
                                           GrowCase{"Unknown", {}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProbeGrow, ATerminalThatIgnoresTheRequestKeepsTheNoticeAndIsNotAskedBack) {
    PtyOptions options;
    options.columns = 100;
    options.rows = 20;
    options.env = {"XTERM_VERSION=XTerm(379)"}; // without allowWindowOps: the request is ignored
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(t.waitForTextAnywhere("(100×20)"));
    // Wider already: only the rows grow.
    EXPECT_EQ(t.sizeRequests(), (std::vector<std::pair<int, int>>{{100, 25}}));
    t.resize(80, 25); // the user enlarges it by hand
    ASSERT_TRUE(ready(t));
    t.type("Q");
    EXPECT_TRUE(t.waitExit().exited);
    EXPECT_EQ(t.sizeRequests().size(), 1U);
}

TEST(ProbeGrow, AWindowResizedByTheUserSinceIsNotAskedBack) {
    PtyOptions options;
    options.rows = 24;
    options.env = {"VTE_VERSION=7006"};
    options.answerSizeRequests = true;
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(ready(t));
    t.resize(120, 40);
    t.type("Q");
    EXPECT_TRUE(t.waitExit().exited);
    EXPECT_EQ(t.sizeRequests(), (std::vector<std::pair<int, int>>{{80, 25}}));
    EXPECT_EQ(t.screen().columns(), 120);
}

// The window's title: the program's while it runs, the old one back at the end, through the
// title stack where the terminal has one and a plain reset elsewhere; nothing where the
// terminal keeps no title.
const std::string ProbeWindowTitle = "Prueba del terminal — ñandú";

struct TitleCase {
    const char* name;
    std::vector<std::string> env;
    bool titled;    // the title is set at all
    bool stack;     // saved and brought back (else reset to empty)
    bool xtermUtf8; // xterm told the title is UTF-8
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeTitleCase : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ProbeTitleCase, TheProgramsTitleWhileItRunsAndTheOldOneAfter) {
    const TitleCase& c = GetParam();
    PtyOptions options;
    options.env = c.env;
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(ready(t));
    const auto& s = t.screen();
    EXPECT_EQ(s.title(), c.titled ? ProbeWindowTitle : "Terminal");
    EXPECT_EQ(s.titlePushes(), c.stack ? 1 : 0);
    EXPECT_EQ(t.output().find("\x1b[>2t") != std::string::npos, c.xtermUtf8);
    t.type("Q");
    ASSERT_TRUE(t.waitExit().exited);
    EXPECT_TRUE(t.terminalRestored());
    EXPECT_EQ(s.title(), c.titled && !c.stack ? "" : "Terminal");
    EXPECT_EQ(s.titlePops(), c.stack ? 1 : 0);
    if (c.titled) {
        // Set once, and (without the stack) reset once.
        const std::vector<std::string> set = c.stack
                                                 ? std::vector<std::string>{ProbeWindowTitle}
                                                 : std::vector<std::string>{ProbeWindowTitle, ""};
        EXPECT_EQ(s.titlesSet(), set);
        // xterm's UTF-8 title mode is given back after the title.
        EXPECT_EQ(t.output().find("\x1b[>2T") != std::string::npos, c.xtermUtf8);
    } else {
        EXPECT_EQ(t.output().find("\x1b]"), std::string::npos);
        EXPECT_TRUE(s.titlesSet().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ProbeTitleCase,
    ::testing::Values(
        TitleCase{"Xterm", {"XTERM_VERSION=XTerm(379)"}, true, true, true},
        TitleCase{"Vte", {"VTE_VERSION=7006"}, true, true, false},
        TitleCase{"Unknown", {}, true, false, false},
        TitleCase{"Konsole", {"KONSOLE_VERSION=221202"}, true, false, false},
        TitleCase{"TmuxInsideVte", {"TERM=tmux-256color", "VTE_VERSION=7006"}, true, false, false},
        TitleCase{"LinuxConsole", {"TERM=linux"}, false, false, false},
        TitleCase{"Vt220", {"TERM=vt220"}, false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProbeTitle, AStopGivesTheOldTitleBackAndContinueSetsItAgain) {
    PtyOptions options;
    options.env = {"VTE_VERSION=7006"};
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(ready(t));
    ASSERT_EQ(t.screen().title(), ProbeWindowTitle);
    const pid_t program = t.foregroundGroup();
    t.sendSignal(SIGTSTP);
    ASSERT_TRUE(t.waitUntil([&] { return !t.screen().altScreen(); }));
    EXPECT_EQ(t.screen().title(), "Terminal");
    // As a shell does: continue only once the job has stopped, or the continue is lost.
    ASSERT_TRUE(t.waitUntil([&] { return processState(program) == 'T'; })) << "not stopped";
    t.sendSignal(SIGCONT);
    ASSERT_TRUE(t.waitUntil([&] { return t.screen().altScreen(); }));
    ASSERT_TRUE(ready(t));
    EXPECT_EQ(t.screen().title(), ProbeWindowTitle);
    t.sendSignal(SIGTERM);
    EXPECT_EQ(t.waitExit().code, 128 + SIGTERM);
    EXPECT_TRUE(t.terminalRestored());
    EXPECT_EQ(t.screen().title(), "Terminal");
    EXPECT_EQ(t.screen().titlePushes(), 2);
}

TEST(ProbeSize, LargerTerminalDrawsTopLeftAndClearsTheRest) {
    PtyOptions options;
    options.columns = 100;
    options.rows = 30;
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(ready(t));
    EXPECT_EQ(t.screen().text(2, 2, 1), "╔");
    for (int row = 1; row <= 30; ++row) {
        EXPECT_TRUE(t.colourIs(81, row, 20, -1, -1)) << "row " << row;
        EXPECT_EQ(t.screen().text(81, row, 20), std::string(20, ' '));
    }
    EXPECT_EQ(t.screen().rowText(26), "");
}

// --- Exit paths: each gives the terminal back as it was

struct ExitCase {
    const char* name;
    std::string keys; // typed to end the run, or empty
    int signal = 0;   // sent to end the run
    ExitStatus expected;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProbeExit, RestoresTheTerminal) {
    const ExitCase& c = GetParam();
    PtyOptions options;
    options.env = {"XTERM_VERSION=XTerm(379)"}; // a title stack: the title too must come back
    PtyTerminal t({Probe}, options);
    ASSERT_TRUE(ready(t));
    ASSERT_EQ(t.screen().title(), ProbeWindowTitle);
    t.type("MC"); // mouse reporting on, a block cursor: both must be undone
    ASSERT_TRUE(
        t.waitUntil([&] { return t.screen().mouseMode() != 0 && t.screen().cursorVisible(); }));
    EXPECT_FALSE(testsupport::sameTermios(t.termiosAtStart(), t.termiosNow()));
    if (c.signal != 0) {
        t.sendSignal(c.signal);
    } else {
        t.type(c.keys);
    }
    const ExitStatus end = t.waitExit();
    ASSERT_FALSE(end.timedOut);
    EXPECT_EQ(end.exited, c.expected.exited);
    EXPECT_EQ(end.code, c.expected.code);
    EXPECT_EQ(end.signal, c.expected.signal);
    EXPECT_TRUE(t.terminalRestored());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProbeExit,
    ::testing::Values(ExitCase{"ExitCode", "X", 0, {true, 3, false, 0, false}},
                      ExitCase{"Abort", "A", 0, {false, -1, true, SIGABRT, false}},
                      ExitCase{"Term", "", SIGTERM, {true, 128 + SIGTERM, false, 0, false}},
                      ExitCase{"Hup", "", SIGHUP, {true, 128 + SIGHUP, false, 0, false}},
                      ExitCase{"Int", "", SIGINT, {true, 128 + SIGINT, false, 0, false}},
                      ExitCase{"Quit", "", SIGQUIT, {true, 128 + SIGQUIT, false, 0, false}},
                      ExitCase{"Segv", "", SIGSEGV, {false, -1, true, SIGSEGV, false}},
                      ExitCase{"Bus", "", SIGBUS, {false, -1, true, SIGBUS, false}},
                      ExitCase{"Fpe", "", SIGFPE, {false, -1, true, SIGFPE, false}},
                      ExitCase{"Ill", "", SIGILL, {false, -1, true, SIGILL, false}},
                      ExitCase{"AbrtSignal", "", SIGABRT, {false, -1, true, SIGABRT, false}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProbeEnd, ClosingTextLandsOnTheNormalScreenInUtf8WithALineEnd) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    t.type("W"); // console text before the clear is not part of the closing text
    ASSERT_TRUE(t.waitForText(5, 20, "Consola"));
    t.type("Q");
    const ExitStatus end = t.waitExit();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(t.terminalRestored());
    const auto& s = t.screen();
    EXPECT_EQ(s.rowText(1), "Adiós, ñandú: ░▒▓");
    EXPECT_EQ(s.rowText(2), "Tiempo Transcurrido: 00:00:01.00");
    EXPECT_EQ(s.rowText(3), "");
    EXPECT_EQ(s.cursorRow(), 3); // the shell's prompt starts on a line of its own
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.find("Consola").first, 0);
}

TEST(ProbeEnd, RefusalRingsTheBellAndPrintsItsLines) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    t.type("R");
    const ExitStatus end = t.waitExit();
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(t.terminalRestored());
    EXPECT_EQ(t.screen().bells(), 1);
    EXPECT_EQ(t.screen().rowText(1), "!Lo Siento!...!Rechazo la Fecha de la PC...");
    EXPECT_EQ(t.screen().rowText(2), " ...Cambiela y Reinicie el Programa!...");
    EXPECT_EQ(t.screen().cursorRow(), 3);
}

TEST(ProbeEnd, StopFromOutsideGivesTheTerminalBackAndContinueTakesItAgain) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    t.type("M");
    ASSERT_TRUE(t.waitUntil([&] { return t.screen().mouseMode() != 0; }));
    const pid_t program = t.foregroundGroup();
    t.sendSignal(SIGTSTP);
    ASSERT_TRUE(t.waitUntil([&] { return !t.screen().altScreen(); }));
    EXPECT_TRUE(t.terminalRestored());
    EXPECT_TRUE(t.waitUntil([&] { return processState(program) == 'T'; })) << "not stopped";
    t.sendSignal(SIGCONT);
    ASSERT_TRUE(t.waitUntil([&] { return t.screen().altScreen(); }));
    ASSERT_TRUE(ready(t)); // repainted
    EXPECT_TRUE(t.colourIs(2, 2, 78, 15, 1));
    EXPECT_NE(t.screen().mouseMode(), 0); // the mouse was shown: reporting again
    EXPECT_FALSE(testsupport::sameTermios(t.termiosAtStart(), t.termiosNow()));
    t.type("k");
    EXPECT_TRUE(logShows(t, "107 "));
    t.type("Q");
    EXPECT_EQ(t.waitExit().code, 0);
    EXPECT_TRUE(t.terminalRestored());
}

TEST(ProbeEnd, ContinueAfterAStopItCouldNotCatchTakesTheTerminalAgain) {
    PtyTerminal t({Probe});
    ASSERT_TRUE(ready(t));
    const pid_t program = t.foregroundGroup();
    t.sendSignal(SIGSTOP);
    ASSERT_TRUE(t.waitUntil([&] { return processState(program) == 'T'; }));
    // Meanwhile the shell takes its modes back and writes on the screen.
    t.otherProgramSetsTermios(t.termiosAtStart());
    t.otherProgramWrites("\x1b[0m\x1b[2J\x1b[H[1]+ Detenido");
    ASSERT_TRUE(t.waitForText(1, 1, "[1]+ Detenido"));
    t.sendSignal(SIGCONT);
    ASSERT_TRUE(ready(t));
    EXPECT_TRUE(t.colourIs(1, 1, 1, 7, 0)); // repainted over the shell's text
    EXPECT_TRUE(
        t.waitUntil([&] { return !testsupport::sameTermios(t.termiosAtStart(), t.termiosNow()); }));
    t.type("k");
    EXPECT_TRUE(logShows(t, "107 "));
}

TEST(ProbeEnd, HangUpEndsTheRunPromptly) {
    for (const bool ignoresHangUp : {false, true}) {
        PtyOptions options;
        if (ignoresHangUp) {
            options.ignoredSignals = {SIGHUP}; // then the end of input must end it
        }
        PtyTerminal t({Probe}, options);
        ASSERT_TRUE(ready(t));
        t.hangUp();
        const ExitStatus end = t.waitExit();
        EXPECT_FALSE(end.timedOut) << "ignoring SIGHUP: " << ignoresHangUp;
        EXPECT_TRUE(end.exited);
        EXPECT_EQ(end.code, 128 + SIGHUP);
    }
}

// --- Starting

TEST(ProbeStart, ArgumentsAreIgnored) {
    // No command line: whatever follows the program's name, it starts as usual.
    PtyTerminal t({Probe, "--help", "--version", "fichero"});
    ASSERT_TRUE(ready(t));
    t.type("X");
    const ExitStatus end = t.waitExit();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 3);
}

TEST(ProbeStart, RefusesWithoutATerminalAndTouchesNothing) {
    const auto piped = testsupport::runWithoutTerminal({Probe});
    EXPECT_TRUE(piped.status.exited);
    EXPECT_EQ(piped.status.code, 1);
    EXPECT_EQ(piped.out, "");
    EXPECT_NE(piped.err.find("necesita una terminal"), std::string::npos) << piped.err;
    EXPECT_EQ(std::count(piped.err.begin(), piped.err.end(), '\n'), 1);

    // Input from the terminal, output redirected: refused before the terminal is touched.
    PtyTerminal t({"/bin/sh", "-c", "\"$0\" > /dev/null", Probe});
    const ExitStatus end = t.waitExit();
    EXPECT_EQ(end.code, 1);
    EXPECT_TRUE(t.waitForTextAnywhere("necesita una terminal"));
    EXPECT_EQ(t.screen().privateMode(1049), -1);
    EXPECT_TRUE(testsupport::sameTermios(t.termiosAtStart(), t.termiosNow()));
}
