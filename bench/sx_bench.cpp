// The measured-performance benchmark (make bench): the real sxasm and sxcalc binaries in a
// pseudo-terminal at 80x25 with libvterm as the terminal, driven by scripted keys, and
// tty-clock beside them on the same kind of terminal. Prints one table of the eight figures
// (also as JSON and Markdown when asked). Timings never fail the run; a program that does not
// reach a screen it must reach does (exit status 1).
//
//   sx_bench [--short] [--json FILE] [--markdown FILE] [--asm BIN] [--calc BIN] [--peer BIN]
#include "bench/frames.hpp"
#include "bench/procfs.hpp"
#include "bench/report.hpp"
#include "bench/session.hpp"

#include "toolkit/sound.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace bench;
namespace keys = testsupport::keys;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The siren of one error window: 3 sweeps of 3081 steps (440 to 3520 Hz), each followed by
// 25 ms of silence.
constexpr int SirenSweeps = 3;
constexpr int SirenSteps = 3520 - 440 + 1;
constexpr double SirenRestMs = 25.0;
constexpr double DesignSirenMs =
    SirenSweeps * (SirenSteps * toolkit::SirenStepMicros / 1000.0 + SirenRestMs);

// The pause sxcalc makes by design before its About box.
constexpr double AboutPauseMs = 500.0;

// Chunks of output closer than this belong to one frame (a large write reaches the reader
// in pieces of 2 kB, a few milliseconds apart at worst).
constexpr std::int64_t FrameGapNanos = 10'000'000;
// The clock's cells in row 25.
constexpr CellRect ClockCells{71, 25, 78, 25};

constexpr int Columns = 80;
constexpr int Rows = 25;

struct Config {
    bool quick = false;
    std::string json;
    std::string markdown;
    std::string asmBinary = SX_ASM_BINARY;
    std::string calcBinary = SX_CALC_BINARY;
    std::string date = "2026-03-10 10:00:00";
    std::string peer = "tty-clock";
    // Set from the mode.
    int idleMs = 10'000;
    int keys = 200;
    int startRuns = 20;
    int sirenRuns = 3;
    int settleMs = 2'000; // also lets the audio thread fall idle (1 s after the last sound)
};

std::vector<std::string> failures;

bool check(bool ok, const std::string& what, Session* s = nullptr) {
    if (!ok) {
        failures.push_back(what);
        std::fprintf(stderr, "sx_bench: %s\n", what.c_str());
        if (s != nullptr) {
            std::fprintf(stderr, "%s\n", s->screen().dump().c_str());
        }
    }
    return ok;
}

double ms(std::int64_t nanos) {
    return static_cast<double>(nanos) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return NaN;
    }
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return NaN;
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maxOf(const std::vector<double>& v) {
    return v.empty() ? NaN : *std::max_element(v.begin(), v.end());
}

int metIf(bool measured, bool ok) {
    return measured ? (ok ? 1 : 0) : -1;
}

std::string findInPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

std::string selfPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// --- The frames of a stretch of output

FrameCost framesBetween(const Session& s, std::size_t from, std::size_t to, CellRect skip = {}) {
    return measureFrames(s.output(), from, s.frameEnds(from, to, FrameGapNanos), Columns, Rows,
                         skip);
}

// The moment the frame whose arrival made a condition true was complete: the last of its
// chunks, none further apart than gap.
std::int64_t frameCompleteAt(const Session& s, std::int64_t metAt, std::int64_t gap) {
    const auto& ch = s.chunks();
    std::size_t i = 0;
    bool any = false;
    for (std::size_t k = 0; k < ch.size(); ++k) {
        if (ch[k].at <= metAt) {
            i = k;
            any = true;
        }
    }
    if (!any) {
        return metAt;
    }
    while (i + 1 < ch.size() && ch[i + 1].at - ch[i].at < gap) {
        ++i;
    }
    return ch[i].at;
}

// --- The frame model on frames worked out by hand

// Three frames after "Hello world" at the top left (cursor hidden, default colours): one
// changed cell reached by a CSI move (the shortest: CUB 5, 4 bytes, plus the glyph); the
// whole line written again for one changed cell (the shortest: rewriting the 3 cells in
// between, plus the glyph); one new cell in another colour (SGR 31, 5 bytes, plus the
// glyph). The second frame is the wasteful kind the figures exist to catch.
bool frameModelHolds(double& wastefulRatio) {
    const std::string base = "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[2J\x1b[?25l\x1b[HHello world";
    const std::vector<std::string> frames = {"\x1b[;7HW", "\x1b[HHello WorlD", "\x1b[31mD"};
    const std::vector<std::size_t> minima = {5, 4, 6};
    std::string output = base;
    bool ok = true;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const std::size_t from = output.size();
        output += frames[k];
        const FrameCost c = measureFrames(output, from, {output.size()}, Columns, Rows);
        ok = ok && c.frames == 1 && c.cellsChanged == 1 && c.actual.total() == frames[k].size() &&
             c.minimum.total() == minima[k];
        if (k == 1) {
            wastefulRatio =
                static_cast<double>(c.actual.total()) / static_cast<double>(c.minimum.total());
        }
    }
    return ok;
}

// --- Idle: the program waits for a key, the clock runs

struct Idle {
    bool ok = false;
    double seconds = 0;
    double bytes = 0;
    FrameCost cost;
    double cpuPercent = NaN;  // from schedstat (nanoseconds)
    double statPercent = NaN; // from utime + stime (clock ticks)
    double wakeups = NaN;     // context switches per second
    int threads = 0;
};

Idle measureIdle(Session& s, int windowMs) {
    Idle r;
    const pid_t pid = s.program();
    if (!check(pid > 0, "the program's process was not found below the harness")) {
        return r;
    }
    s.idle(0);
    const std::size_t from = s.outputSize();
    const CpuSample c0 = sampleCpu(pid);
    s.idle(windowMs);
    const CpuSample c1 = sampleCpu(pid);
    const std::size_t to = s.outputSize();
    if (!check(c0.valid && c1.valid, "could not read the program's CPU time")) {
        return r;
    }
    r.seconds = static_cast<double>(c1.at - c0.at) / 1e9;
    r.bytes = static_cast<double>(to - from);
    r.cost = framesBetween(s, from, to);
    r.cpuPercent = 100.0 * static_cast<double>(c1.runNanos - c0.runNanos) / 1e9 / r.seconds;
    r.statPercent = 100.0 * static_cast<double>(c1.statTicks - c0.statTicks) /
                    static_cast<double>(clockTicksPerSecond()) / r.seconds;
    r.wakeups = static_cast<double>(c1.switches - c0.switches) / r.seconds;
    r.threads = c1.threads;
    r.ok = true;
    return r;
}

// --- sxasm

bool capturing(const Session& s) {
    return s.screen().text(33, 9, 19) == " Módulo de Captura " &&
           s.screen().text(41, 13, 15) == std::string(15, ' ');
}

struct AsmRun {
    Idle idle;
    std::vector<double> latencies;
    FrameCost pageTurn;
    bool pageTurnOk = false;
    long hwmKb = -1;
};

AsmRun runAssembler(const Config& cfg, const Launch& launch) {
    AsmRun r;
    Session s({cfg.asmBinary}, launch, "sxasm");
    if (!check(s.waitForText(30, 15, " Activamos Sonidos?  [S/N]", 10'000),
               "sxasm: no sound question", &s)) {
        return r;
    }
    s.type("n");
    if (!check(s.waitForText(22, 8, "Quelmar", 5'000), "sxasm: no About box", &s)) {
        return r;
    }
    s.type(keys::Enter);
    if (!check(s.waitFor([&] { return capturing(s); }, 5'000), "sxasm: no capture window", &s)) {
        return r;
    }
    s.idle(cfg.settleMs);
    std::printf("  sxasm: idle %d s...\n", cfg.idleMs / 1000);
    std::fflush(stdout);
    r.idle = measureIdle(s, cfg.idleMs);

    // Key to frame: characters into the capture field (15 cells from column 41 of row 13),
    // then Backspace back to the empty field, and again.
    std::printf("  sxasm: %d keys...\n", cfg.keys);
    std::fflush(stdout);
    const std::string letters = "ABCDEFGHIJKLMNO";
    int typed = 0;
    while (typed < cfg.keys) {
        int pos = 0;
        for (; pos < 15 && typed < cfg.keys; ++pos, ++typed) {
            const char ch = letters[static_cast<std::size_t>(pos)];
            const std::int64_t t0 = nowNanos();
            s.type(std::string(1, ch));
            const int column = 41 + pos;
            if (!check(
                    s.waitFor(
                        [&] { return s.screen().cell(column, 13).ch == static_cast<char32_t>(ch); },
                        2'000),
                    "sxasm: a typed key did not show", &s)) {
                return r;
            }
            r.latencies.push_back(ms(s.metAt() - t0));
        }
        for (int p = pos - 1; p >= 0; --p) {
            s.type(keys::Backspace);
            const int column = 41 + p;
            if (!check(s.waitFor([&] { return s.screen().cell(column, 13).ch == U' '; }, 2'000),
                       "sxasm: Backspace did not erase", &s)) {
                return r;
            }
        }
    }

    // One line assembled.
    s.type("LDA #FFF\r");
    if (!check(s.waitForText(47, 19, "010FFF", 30'000), "sxasm: LDA #FFF gave no 010FFF", &s) ||
        !check(s.waitForText(14, 22, "DESEAS SEGUIR CON EL PROGRAMA", 5'000),
               "sxasm: no question to go on", &s)) {
        return r;
    }
    s.type("s");
    if (!check(s.waitFor([&] { return capturing(s); }, 5'000), "sxasm: no capture window", &s)) {
        return r;
    }

    // A help page turn.
    s.type(keys::F1);
    if (!check(s.waitForText(4, 3, "Pagina 1", 5'000), "sxasm: F1 opened no help page", &s)) {
        return r;
    }
    s.settle(200, 3'000);
    const std::size_t from = s.outputSize();
    s.type(keys::PageDown);
    if (!check(s.waitForText(4, 3, "Pagina 2", 5'000), "sxasm: PageDown turned no page", &s)) {
        return r;
    }
    s.settle(150, 3'000);
    r.pageTurn = framesBetween(s, from, s.outputSize(), ClockCells);
    r.pageTurnOk = true;
    s.type(keys::PageUp);
    if (!check(s.waitForText(4, 3, "Pagina 1", 5'000), "sxasm: PageUp turned no page", &s)) {
        return r;
    }
    s.type(keys::Esc);
    if (!check(s.waitFor([&] { return capturing(s); }, 5'000), "sxasm: Esc left no help", &s)) {
        return r;
    }

    if (const auto hwm = statusKb(s.program(), "VmHWM")) {
        r.hwmKb = *hwm;
    }
    check(r.hwmKb > 0, "sxasm: no VmHWM");
    s.type(keys::Esc);
    const auto end = s.term().waitExit(10'000);
    check(end.exited && end.code == 0, "sxasm: Esc did not end the run", &s);
    return r;
}

// --- sxcalc

struct WindowRun {
    bool ok = false;
    double sirenMs = NaN;
    double sirenCpuMs = NaN; // CPU time of the program meanwhile
    FrameCost open;
    FrameCost close;
};

// "G1" Enter: the error window, its siren, Enter closes it.
WindowRun errorWindow(Session& c) {
    WindowRun w;
    c.type("G1");
    if (!check(c.waitForText(12, 4, "G1", 5'000), "sxcalc: G1 not in the opcode field", &c)) {
        return w;
    }
    c.settle(30, 1'000);
    const std::size_t from = c.outputSize();
    c.type(keys::Enter);
    if (!check(c.waitForText(25, 12, "Formato Hexadecimal Invalido", 5'000),
               "sxcalc: no error window", &c)) {
        return w;
    }
    const std::int64_t shown = c.metAt();
    const CpuSample c0 = sampleCpu(c.program());
    if (!check(c.waitForText(25, 15, "PULSE  <ENTER>  PARA  CONTINUAR", 10'000),
               "sxcalc: the error window got no closing line", &c)) {
        return w;
    }
    const std::int64_t closingLine = c.metAt();
    const CpuSample c1 = sampleCpu(c.program());
    w.sirenMs = ms(closingLine - shown);
    if (c0.valid && c1.valid) {
        w.sirenCpuMs = ms(c1.runNanos - c0.runNanos);
    }
    c.settle(30, 1'000);
    w.open = framesBetween(c, from, c.outputSize(), ClockCells);
    const std::size_t from2 = c.outputSize();
    c.type(keys::Enter);
    if (!check(
            c.waitFor([&] { return c.screen().text(25, 12, 28) == std::string(28, ' '); }, 5'000),
            "sxcalc: Enter did not close the error window", &c)) {
        return w;
    }
    c.settle(150, 3'000);
    w.close = framesBetween(c, from2, c.outputSize(), ClockCells);
    w.ok = true;
    return w;
}

struct CalcRun {
    Idle idle;
    std::vector<WindowRun> unloaded;
    std::vector<WindowRun> loaded;
    int loadProcesses = 0;
    long hwmKb = -1;
};

bool startCalculator(Session& c, const Config& cfg) {
    if (!check(c.waitForText(26, 8, "Brevanto", 10'000), "sxcalc: no About box", &c)) {
        return false;
    }
    c.type(keys::Enter);
    if (!check(c.waitFor([&] { return c.screen().text(26, 8, 8) != "Brevanto"; }, 5'000),
               "sxcalc: Enter did not close the About box", &c)) {
        return false;
    }
    c.idle(cfg.settleMs);
    return true;
}

CalcRun runCalculator(const Config& cfg, const Launch& launch) {
    CalcRun r;
    Session c({cfg.calcBinary}, launch, "sxcalc");
    if (!startCalculator(c, cfg)) {
        return r;
    }
    std::printf("  sxcalc: idle %d s...\n", cfg.idleMs / 1000);
    std::fflush(stdout);
    r.idle = measureIdle(c, cfg.idleMs);

    // The typical calculation.
    c.type("18");
    c.type(keys::Enter);
    if (!check(c.waitForText(5, 18, "0001", 5'000), "sxcalc: opcode 18 not taken", &c)) {
        return r;
    }
    c.type("110010");
    if (!check(c.waitForText(25, 18, "0010", 10'000), "sxcalc: flags not taken", &c)) {
        return r;
    }
    c.type("3010");
    c.type(keys::Enter);
    if (!check(c.waitForText(47, 19, "1B2010", 5'000), "sxcalc: no object code 1B2010", &c) ||
        !check(c.waitForText(14, 22, "DESEAS SEGUIR CON EL PROGRAMA", 5'000),
               "sxcalc: no question to go on", &c)) {
        return r;
    }
    c.type("S");
    if (!check(c.waitFor([&] { return c.screen().text(47, 19, 6) == "      "; }, 5'000),
               "sxcalc: S gave no clean form", &c)) {
        return r;
    }

    std::printf("  sxcalc: %d error window(s) unloaded, %d with every core busy...\n",
                cfg.sirenRuns, cfg.sirenRuns);
    std::fflush(stdout);
    for (int i = 0; i < cfg.sirenRuns; ++i) {
        r.unloaded.push_back(errorWindow(c));
        if (!r.unloaded.back().ok) {
            return r;
        }
    }
    {
        CpuLoad load(onlineCpus());
        r.loadProcesses = load.size();
        c.idle(300); // the load spreads over the cores
        for (int i = 0; i < cfg.sirenRuns; ++i) {
            r.loaded.push_back(errorWindow(c));
            if (!r.loaded.back().ok) {
                return r;
            }
        }
    }
    c.idle(300);

    if (const auto hwm = statusKb(c.program(), "VmHWM")) {
        r.hwmKb = *hwm;
    }
    check(r.hwmKb > 0, "sxcalc: no VmHWM");
    c.type(keys::Esc);
    const auto end = c.term().waitExit(10'000);
    check(end.exited && end.code == 0, "sxcalc: Esc did not end the run", &c);
    return r;
}

// --- Start-up: fork to the first complete frame

struct StartUp {
    std::vector<double> first; // ms
    std::vector<double> about; // sxcalc: to the About box, ms
};

constexpr std::int64_t StartGapNanos = 20'000'000;

StartUp startUps(const Config& cfg, const Launch& launch, bool calculator, int runs) {
    StartUp r;
    for (int i = 0; i < runs; ++i) {
        if (!calculator) {
            Session s({cfg.asmBinary}, launch, "sxasm");
            if (!check(s.waitForText(30, 15, " Activamos Sonidos?  [S/N]", 10'000),
                       "sxasm: no sound question", &s)) {
                return r;
            }
            const std::int64_t met = s.metAt();
            s.settle(25, 1'000);
            r.first.push_back(ms(frameCompleteAt(s, met, StartGapNanos) - s.startedAt()));
        } else {
            Session s({cfg.calcBinary}, launch, "sxcalc");
            // The form comes first; the About box over it after the program's pause.
            if (!check(s.waitFor(
                           [&] {
                               return s.screen().text(33, 1, 16) == "Datos de Entrada" &&
                                      s.screen().text(6, 3, 15) == "Codigo Operador";
                           },
                           10'000),
                       "sxcalc: no main form", &s)) {
                return r;
            }
            const std::int64_t met = s.metAt();
            if (!check(s.waitForText(26, 8, "Brevanto", 10'000), "sxcalc: no About box", &s)) {
                return r;
            }
            const std::int64_t aboutMet = s.metAt();
            s.settle(25, 1'000);
            r.first.push_back(ms(frameCompleteAt(s, met, StartGapNanos) - s.startedAt()));
            r.about.push_back(ms(frameCompleteAt(s, aboutMet, StartGapNanos) - s.startedAt()));
        }
    }
    return r;
}

// --- The peer

struct Peer {
    bool present = false;
    std::string path;
    Idle idle;
};

Peer runPeer(const Config& cfg, const Launch& launch) {
    Peer p;
    p.path = findInPath(cfg.peer);
    if (p.path.empty()) {
        return p;
    }
    p.present = true;
    Session s({p.path, "-s"}, launch, std::filesystem::path(p.path).filename().string());
    const bool drawn = s.waitFor(
        [&] {
            for (int r = 1; r <= Rows; ++r) {
                if (!s.screen().rowText(r).empty()) {
                    return true;
                }
            }
            return false;
        },
        5'000);
    if (!check(drawn, "tty-clock drew nothing", &s)) {
        return p;
    }
    s.idle(cfg.settleMs);
    std::printf("  tty-clock%s: idle %d s...\n", launch.pinDate ? "" : " (real date, no preload)",
                cfg.idleMs / 1000);
    std::fflush(stdout);
    p.idle = measureIdle(s, cfg.idleMs);
    return p;
}

// --- What faketime does to the clocks (this program run as a probe under it)

std::int64_t kernelNanos(clockid_t clock) {
    timespec ts{};
    syscall(SYS_clock_gettime, clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

timespec toTimespec(std::int64_t nanos) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(nanos / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
    return ts;
}

int probeTiming() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    // The C library's monotonic clock against the kernel's.
    timespec libc{};
    clock_gettime(CLOCK_MONOTONIC, &libc);
    const std::int64_t kernel = kernelNanos(CLOCK_MONOTONIC);
    const std::int64_t libcNanos =
        static_cast<std::int64_t>(libc.tv_sec) * 1'000'000'000 + libc.tv_nsec;
    const double skewUs = std::fabs(static_cast<double>(kernel - libcNanos)) / 1e3;
    // One absolute sleep of 2 ms on the monotonic clock.
    std::int64_t t0 = kernelNanos(CLOCK_MONOTONIC);
    timespec target = toTimespec(t0 + 2'000'000);
    const int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
    const double sleptUs = static_cast<double>(kernelNanos(CLOCK_MONOTONIC) - t0) / 1e3;
    // The siren's pattern: 3081 sleeps, each to a deadline 65 us after the last (one call
    // each: a failing call does not wait).
    const std::int64_t cpu0 = kernelNanos(CLOCK_PROCESS_CPUTIME_ID);
    t0 = kernelNanos(CLOCK_MONOTONIC);
    std::int64_t deadline = t0;
    int failed = 0;
    for (int i = 0; i < SirenSteps; ++i) {
        deadline += std::int64_t{toolkit::SirenStepMicros} * 1000;
        target = toTimespec(deadline);
        const int r = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
        failed += r != 0 && r != EINTR ? 1 : 0;
    }
    const double stepsMs = static_cast<double>(kernelNanos(CLOCK_MONOTONIC) - t0) / 1e6;
    const double stepsCpuMs =
        static_cast<double>(kernelNanos(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / 1e6;
    std::printf("date=%s skew_us=%.1f abs_rc=%d abs_us=%.1f steps_ms=%.3f steps_cpu_ms=%.3f "
                "steps_failed=%d\n",
                date, skewUs, rc, sleptUs, stepsMs, stepsCpuMs, failed);
    return 0;
}

struct Probe {
    bool ok = false;
    std::string date;
    std::map<std::string, double> v;
};

Probe runProbe(const Launch& launch, bool pinned) {
    Probe p;
    const std::string self = selfPath();
    if (self.empty()) {
        return p;
    }
    // The probe gets the programs' environment: set here for the fork, then put back.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    if (pinned) {
        for (const auto& e : testsupport::fakeTimeEnvironment(launch.date)) {
            const std::string name = e.substr(0, e.find('='));
            const char* before = std::getenv(name.c_str());
            saved.emplace_back(name, before != nullptr ? std::optional<std::string>(before)
                                                       : std::nullopt);
            setenv(name.c_str(), e.substr(name.size() + 1).c_str(), 1);
        }
    }
    const auto run = testsupport::runWithoutTerminal({self, "--probe-timing"}, 10'000);
    for (const auto& [name, value] : saved) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::istringstream fields(run.out);
    std::string field;
    while (fields >> field) {
        const auto eq = field.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = field.substr(0, eq);
        const std::string value = field.substr(eq + 1);
        if (key == "date") {
            p.date = value;
        } else {
            p.v[key] = std::atof(value.c_str());
        }
    }
    p.ok = run.status.exited && run.status.code == 0 && !p.date.empty();
    return p;
}

// --- The table

std::string bytesText(double v) {
    return fixed(v, 1);
}

void overlayRow(Report& rep, const std::string& figure, const std::string& program,
                const FrameCost& f, bool ok) {
    Row row;
    row.id = "2";
    row.figure = figure;
    row.program = program;
    const auto actual = static_cast<double>(f.actual.total());
    const auto minimum = static_cast<double>(f.minimum.total());
    row.measured = ok ? fixed(actual, 0) + " B in " + std::to_string(f.frames) + " frame" +
                            (f.frames == 1 ? "" : "s")
                      : "n/a";
    row.reference = ok ? "min " + fixed(minimum, 0) + " B" : "n/a";
    const double ratio = minimum > 0 ? actual / minimum : NaN;
    row.ratio = ok ? fixed(ratio, 2) : "n/a";
    row.target = "<= 1.2 x min";
    row.met = metIf(ok && minimum > 0, ratio <= 1.2);
    row.values = {{"bytes", actual},
                  {"minimum", minimum},
                  {"ratio", ratio},
                  {"frames", f.frames},
                  {"cellsChanged", f.cellsChanged},
                  {"glyphBytes", static_cast<double>(f.actual.glyphs)},
                  {"addressingBytes", static_cast<double>(f.actual.addressing)},
                  {"colourBytes", static_cast<double>(f.actual.colours)},
                  {"cursorBytes", static_cast<double>(f.actual.cursor)},
                  {"minimumGlyphBytes", static_cast<double>(f.minimum.glyphs)},
                  {"minimumAddressingBytes", static_cast<double>(f.minimum.addressing)},
                  {"minimumColourBytes", static_cast<double>(f.minimum.colours)},
                  {"minimumCursorBytes", static_cast<double>(f.minimum.cursor)},
                  {"modeBytes", static_cast<double>(f.actual.modes)},
                  {"eraseBytes", static_cast<double>(f.actual.erase)}};
    rep.rows.push_back(row);
}

void idleOutputRow(Report& rep, const std::string& program, const Idle& idle) {
    Row row;
    row.id = "1";
    row.figure = "idle output (clock running)";
    row.program = program;
    const double bps = idle.ok ? idle.bytes / idle.seconds : NaN;
    const double minBps =
        idle.ok ? static_cast<double>(idle.cost.minimum.total()) / idle.seconds : NaN;
    row.measured = idle.ok ? bytesText(bps) + " B/s" : "n/a";
    row.reference = idle.ok ? "min " + bytesText(minBps) + " B/s" : "n/a";
    const double ratio = minBps > 0 ? bps / minBps : NaN;
    row.ratio = fixed(ratio, 2);
    row.target = "<= 1.2 x min";
    row.met = metIf(idle.ok && minBps > 0, ratio <= 1.2);
    row.values = {{"seconds", idle.seconds},
                  {"bytes", idle.bytes},
                  {"bytesPerSecond", bps},
                  {"minimumPerSecond", minBps},
                  {"ratio", ratio},
                  {"frames", idle.cost.frames},
                  {"cellsChanged", idle.cost.cellsChanged}};
    rep.rows.push_back(row);
}

void idleCpuRow(Report& rep, const std::string& program, const Idle& idle) {
    Row row;
    row.id = "3";
    row.figure = "idle CPU";
    row.program = program;
    row.measured = idle.ok ? fixed(idle.cpuPercent, 3) + " % of a core" : "n/a";
    row.reference = idle.ok ? "utime+stime " + fixed(idle.statPercent, 2) + " %; " +
                                  fixed(idle.wakeups, 1) + " wake-ups/s"
                            : "n/a";
    row.ratio = "";
    row.target = "<= 0.2 %";
    row.met = metIf(idle.ok, idle.cpuPercent <= 0.2);
    row.values = {{"cpuPercent", idle.cpuPercent},
                  {"statPercent", idle.statPercent},
                  {"wakeupsPerSecond", idle.wakeups},
                  {"threads", idle.threads},
                  {"seconds", idle.seconds}};
    rep.rows.push_back(row);
}

std::string utcNow() {
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

int usage(std::FILE* to) {
    std::fprintf(to, "Uso: sx_bench [--short] [--json FILE] [--markdown FILE] [--asm BIN] "
                     "[--calc BIN] [--peer BIN]\n");
    return to == stdout ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    Config cfg;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::exit(usage(stderr));
            }
            return argv[++i];
        };
        if (a == "--probe-timing") {
            return probeTiming();
        } else if (a == "--short") {
            cfg.quick = true;
        } else if (a == "--json") {
            cfg.json = value();
        } else if (a == "--markdown") {
            cfg.markdown = value();
        } else if (a == "--asm") {
            cfg.asmBinary = value();
        } else if (a == "--calc") {
            cfg.calcBinary = value();
        } else if (a == "--peer") {
            cfg.peer = value();
        } else if (a == "--help") {
            return usage(stdout);
        } else {
            return usage(stderr);
        }
    }
    if (cfg.quick) {
        cfg.idleMs = 2'000;
        cfg.keys = 40;
        cfg.startRuns = 3;
        cfg.sirenRuns = 1;
        cfg.settleMs = 1'500;
    }

    Launch launch;
    launch.date = cfg.date;
    if (testsupport::fakeTimeLibrary().empty()) {
        std::fprintf(stderr, "sx_bench: libfaketime not found (Debian package faketime)\n");
        return 1;
    }

    Report rep;
    rep.title = "sxasm / sxcalc terminal benchmark";
    rep.date = utcNow();
    rep.mode = cfg.quick ? "short" : "full";
    rep.cpus = onlineCpus();
    rep.cpu = cpuModel();
    rep.kernel = kernelRelease();
    rep.machine = std::to_string(rep.cpus) + " x " + rep.cpu + ", " + rep.kernel + ", build " +
                  SX_BENCH_BUILD;
    std::printf("%s: %s mode on %s\n", rep.title.c_str(), rep.mode.c_str(), rep.machine.c_str());

    double wastefulRatio = NaN;
    check(frameModelHolds(wastefulRatio), "the frame model gives wrong minima on known frames");
    rep.checks.emplace_back("modelWastefulFrameRatio", wastefulRatio);

    // What faketime does to the clocks, before anything is measured under it.
    std::printf("  faketime check...\n");
    std::fflush(stdout);
    const Probe plain = runProbe(launch, false);
    const Probe faked = runProbe(launch, true);
    check(plain.ok && faked.ok, "the timing probe did not run");
    const std::string pinnedDay = cfg.date.substr(0, 10);
    check(faked.date == pinnedDay,
          "faketime did not pin the date (the probe saw " + faked.date + ")");

    std::printf("  start-up: %d runs each...\n", cfg.startRuns);
    std::fflush(stdout);
    const StartUp asmStart = startUps(cfg, launch, false, cfg.startRuns);
    const StartUp calcStart = startUps(cfg, launch, true, cfg.startRuns);

    const AsmRun as = runAssembler(cfg, launch);
    const CalcRun ca = runCalculator(cfg, launch);
    const Peer peer = runPeer(cfg, launch);
    // The same without libfaketime: what the preload costs an idle program.
    Launch unpinned = launch;
    unpinned.pinDate = false;
    const Peer peerUnpinned = peer.present ? runPeer(cfg, unpinned) : Peer{};

    // Notes: how to read the figures, and what faketime did.
    rep.notes.push_back("Programs run at 80x25, TERM=xterm-256color, date pinned to " + cfg.date +
                        " by libfaketime (FAKETIME_DONT_FAKE_MONOTONIC=1); the minimum is the "
                        "glyphs of the changed cells, their cursor addressing "
                        "and colour changes, and the cursor put back (see docs/performance.md).");

    // 1: idle output
    idleOutputRow(rep, "sxasm", as.idle);
    idleOutputRow(rep, "sxcalc", ca.idle);
    // 2: overlays
    const WindowRun none{};
    const WindowRun& first = ca.unloaded.empty() ? none : ca.unloaded.front();
    overlayRow(rep, "open an error window", "sxcalc", first.open, first.ok);
    overlayRow(rep, "close an error window", "sxcalc", first.close, first.ok);
    overlayRow(rep, "help page turn (PageDown)", "sxasm", as.pageTurn, as.pageTurnOk);
    // 3: idle CPU
    idleCpuRow(rep, "sxasm", as.idle);
    idleCpuRow(rep, "sxcalc", ca.idle);
    // 4: key to frame
    {
        Row row;
        row.id = "4";
        row.figure = "key -> echo, " + std::to_string(as.latencies.size()) + " keys";
        row.program = "sxasm";
        const double med = median(as.latencies);
        const double p99 = percentile(as.latencies, 0.99);
        const bool ok = static_cast<int>(as.latencies.size()) == cfg.keys;
        row.measured = ok ? "median " + fixed(med, 3) + " ms, p99 " + fixed(p99, 3) + " ms" : "n/a";
        row.reference = ok ? "max " + fixed(maxOf(as.latencies), 3) + " ms" : "n/a";
        row.target = "p99 < 2 ms";
        row.met = metIf(ok, p99 < 2.0);
        row.values = {{"keys", static_cast<double>(as.latencies.size())},
                      {"medianMs", med},
                      {"p99Ms", p99},
                      {"maxMs", maxOf(as.latencies)}};
        rep.rows.push_back(row);
    }
    // 5: start-up
    auto startRow = [&](const std::string& figure, const std::string& program,
                        const std::vector<double>& v, double allowance, const std::string& target,
                        int runs) {
        Row row;
        row.id = "5";
        row.figure = figure;
        row.program = program;
        const bool ok = static_cast<int>(v.size()) == runs && runs > 0;
        const double med = median(v);
        row.measured = ok ? "median " + fixed(med, 1) + " ms" : "n/a";
        row.reference =
            ok ? "max " + fixed(maxOf(v), 1) + " ms, " + std::to_string(v.size()) + " runs" : "n/a";
        row.target = target;
        row.met = metIf(ok, maxOf(v) - allowance < 30.0); // every run
        row.values = {
            {"medianMs", med}, {"maxMs", maxOf(v)}, {"runs", static_cast<double>(v.size())}};
        rep.rows.push_back(row);
    };
    startRow("start-up to the sound question", "sxasm", asmStart.first, 0, "< 30 ms",
             cfg.startRuns);
    startRow("start-up to the main form", "sxcalc", calcStart.first, 0, "< 30 ms", cfg.startRuns);
    startRow("start-up to the About box", "sxcalc", calcStart.about, AboutPauseMs,
             "< 30 ms + its 500 ms pause", cfg.startRuns);
    // 6: peak RSS
    auto rssRow = [&](const std::string& program, long kb) {
        Row row;
        row.id = "6";
        row.figure = "peak RSS (VmHWM) of a session";
        row.program = program;
        const double mb = kb > 0 ? static_cast<double>(kb) * 1024.0 / 1e6 : NaN;
        row.measured = kb > 0 ? fixed(mb, 2) + " MB" : "n/a";
        row.reference = kb > 0 ? std::to_string(kb) + " kB" : "n/a";
        row.target = "< 8 MB";
        row.met = metIf(kb > 0, mb < 8.0);
        row.values = {{"vmHwmKb", static_cast<double>(kb)}, {"megabytes", mb}};
        rep.rows.push_back(row);
    };
    rssRow("sxasm", as.hwmKb);
    rssRow("sxcalc", ca.hwmKb);
    // 7: siren
    auto sirenRow = [&](const std::string& figure, const std::vector<WindowRun>& runs) {
        Row row;
        row.id = "7";
        row.figure = figure;
        row.program = "sxcalc";
        std::vector<double> v;
        std::vector<double> cpu;
        for (const auto& w : runs) {
            if (w.ok) {
                v.push_back(w.sirenMs);
                cpu.push_back(w.sirenCpuMs);
            }
        }
        const bool ok =
            !v.empty() && v.size() == runs.size() && static_cast<int>(runs.size()) == cfg.sirenRuns;
        const double med = median(v);
        double worst = 0;
        for (const double d : v) {
            worst = std::max(worst, std::fabs(d - DesignSirenMs) / DesignSirenMs);
        }
        row.measured =
            ok ? fixed(med, 1) + " ms" +
                     (v.size() > 1 ? " (median of " + std::to_string(v.size()) + ")" : "")
               : "n/a";
        row.reference = "design " + fixed(DesignSirenMs, 1) + " ms";
        row.ratio = ok ? fixed(med / DesignSirenMs, 3) : "n/a";
        row.target = "within +-10 %";
        row.met = metIf(ok, worst <= 0.10);
        row.values = {{"medianMs", med},
                      {"minMs", v.empty() ? NaN : *std::min_element(v.begin(), v.end())},
                      {"maxMs", maxOf(v)},
                      {"designMs", DesignSirenMs},
                      {"worstDeviation", ok ? worst : NaN},
                      {"cpuMsMedian", median(cpu)}};
        rep.rows.push_back(row);
    };
    sirenRow("siren, 3 sweeps, unloaded", ca.unloaded);
    sirenRow("siren, 3 sweeps, " + std::to_string(ca.loadProcesses) + " busy processes", ca.loaded);
    // 8: the peer
    {
        const bool ok = peer.present && peer.idle.ok && as.idle.ok;
        Row bytesRow;
        bytesRow.id = "8";
        bytesRow.figure = "idle output beside tty-clock -s";
        bytesRow.program = "sxasm : tty-clock";
        const double ours = as.idle.ok ? as.idle.bytes / as.idle.seconds : NaN;
        const double theirs = peer.idle.ok ? peer.idle.bytes / peer.idle.seconds : NaN;
        const double theirMin =
            peer.idle.ok ? static_cast<double>(peer.idle.cost.minimum.total()) / peer.idle.seconds
                         : NaN;
        bytesRow.measured = ok ? bytesText(ours) + " : " + bytesText(theirs) + " B/s" : "n/a";
        bytesRow.reference = ok ? "tty-clock min " + bytesText(theirMin) + " B/s" : "n/a";
        bytesRow.ratio = ok && theirs > 0 ? fixed(ours / theirs, 2) : "n/a";
        bytesRow.target = "(comparison)";
        bytesRow.values = {{"oursBytesPerSecond", ours},
                           {"peerBytesPerSecond", theirs},
                           {"peerMinimumPerSecond", theirMin},
                           {"ratio", ok && theirs > 0 ? ours / theirs : NaN}};
        rep.rows.push_back(bytesRow);
        Row cpuRow;
        cpuRow.id = "8";
        cpuRow.figure = "idle CPU beside tty-clock -s";
        cpuRow.program = "sxasm : tty-clock";
        cpuRow.measured = ok ? fixed(as.idle.cpuPercent, 3) + " : " +
                                   fixed(peer.idle.cpuPercent, 3) + " % of a core"
                             : "n/a";
        cpuRow.reference =
            ok ? "wake-ups/s " + fixed(as.idle.wakeups, 1) + " : " + fixed(peer.idle.wakeups, 1)
               : "n/a";
        cpuRow.ratio = ok && peer.idle.cpuPercent > 0
                           ? fixed(as.idle.cpuPercent / peer.idle.cpuPercent, 2)
                           : "n/a";
        cpuRow.target = "(comparison)";
        cpuRow.values = {{"oursCpuPercent", as.idle.cpuPercent},
                         {"peerCpuPercent", peer.idle.cpuPercent},
                         {"oursWakeupsPerSecond", as.idle.wakeups},
                         {"peerWakeupsPerSecond", peer.idle.wakeups}};
        rep.rows.push_back(cpuRow);
        if (!peer.present) {
            rep.notes.push_back(cfg.peer + " is not installed (Debian package tty-clock): "
                                           "figure 8 is n/a.");
        }
        if (peer.idle.ok && peerUnpinned.idle.ok) {
            rep.notes.push_back("faketime's cost to an idle program: tty-clock -s used " +
                                fixed(peer.idle.cpuPercent, 3) +
                                " % of a core under the "
                                "preload, " +
                                fixed(peerUnpinned.idle.cpuPercent, 3) + " % without it.");
            rep.checks.emplace_back("peerCpuPercentUnpinned", peerUnpinned.idle.cpuPercent);
            rep.checks.emplace_back("peerCpuPercentPinned", peer.idle.cpuPercent);
        }
    }

    if (plain.ok && faked.ok) {
        rep.notes.push_back(
            "faketime check: date " + faked.date + ", CLOCK_MONOTONIC unfaked (skew " +
            fixed(faked.v.at("skew_us"), 1) + " us); 3081 absolute 65 us sleeps took " +
            fixed(plain.v.at("steps_ms"), 1) + " ms unfaked and " +
            fixed(faked.v.at("steps_ms"), 1) + " ms under libfaketime (" +
            fixed(faked.v.at("steps_failed"), 0) + " refused, rc " +
            fixed(faked.v.at("abs_rc"), 0) +
            "); the programs then sleep for the time left instead, so they do not spin.");
        rep.checks.insert(rep.checks.end(), {{"plainStepsMs", plain.v.at("steps_ms")},
                                             {"plainStepsCpuMs", plain.v.at("steps_cpu_ms")},
                                             {"fakedStepsMs", faked.v.at("steps_ms")},
                                             {"fakedStepsFailed", faked.v.at("steps_failed")},
                                             {"fakedAbsSleepRc", faked.v.at("abs_rc")},
                                             {"fakedAbsSleepUs", faked.v.at("abs_us")},
                                             {"monotonicSkewUs", faked.v.at("skew_us")}});
    }
    if (!ca.unloaded.empty() && ca.unloaded.front().ok) {
        const auto& w = ca.unloaded.front();
        rep.notes.push_back("CPU time of sxcalc during one siren (3 sweeps, " +
                            fixed(w.sirenMs, 1) + " ms): " + fixed(w.sirenCpuMs, 0) + " ms.");
        rep.checks.emplace_back("sirenCpuMs", w.sirenCpuMs);
    }
    if (!failures.empty()) {
        rep.notes.push_back(std::to_string(failures.size()) +
                            " step(s) failed (see the messages above): the run is incomplete.");
    }

    std::printf("\n%s", textTable(rep).c_str());
    if (!cfg.json.empty() && !writeFile(cfg.json, json(rep))) {
        check(false, "could not write " + cfg.json);
    }
    if (!cfg.markdown.empty() && !writeFile(cfg.markdown, markdownTable(rep))) {
        check(false, "could not write " + cfg.markdown);
    }
    if (!cfg.json.empty()) {
        std::printf("\nJSON: %s\n", cfg.json.c_str());
    }
    return failures.empty() ? 0 : 1;
}
