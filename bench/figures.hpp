// The benchmark's measurements, one file each, and the rows of the table they give.
#pragma once

#include "bench/bench.hpp"

#include <map>
#include <string>
#include <vector>

namespace bench {

// --- The frame model checked on frames worked out by hand (frame_model.cpp). The ratio of
// the wasteful frame among them comes back.
bool frameModelHolds(double& wastefulRatio);

// --- 1, 3: idle, the program waiting for a key with the clock running (idle.cpp)
struct Idle {
    bool ok = false;
    double seconds = 0;
    double bytes = 0;
    FrameCost cost;
    double cpuPercent = NaN;  // from schedstat (nanoseconds)
    double statPercent = NaN; // from utime + stime (clock ticks)
    double wakeups = NaN;     // voluntary context switches per second: each sleep ends in one
    double preemptions = NaN; // involuntary ones per second (the CPU taken away, no wake-up)
    int threads = 0;
};
// With frameCosts the window's output is also replayed for its minimum (figure 1).
Idle measureIdle(Session& s, int windowMs, bool frameCosts);
void idleOutputRow(Report& rep, const std::string& program, const Idle& idle);
void idleCpuRow(Report& rep, const std::string& program, const Idle& idle);

// --- 2: the output of an overlay against its minimum (overlay.cpp)
struct Overlay {
    bool ok = false;
    FrameCost cost;
};
// sxasm's help, from page 1: PageDown to page 2 (then PageUp back); with frameCosts the page
// turn's frames against their minimum.
Overlay measurePageTurn(Session& s, bool frameCosts);
void overlayRow(Report& rep, const std::string& figure, const std::string& program,
                const Overlay& overlay);

// --- 2 and 7: one error window of sxcalc, its frames and its siren (error_window.cpp)
struct WindowRun {
    bool ok = false;
    double sirenMs = NaN;
    double sirenCpuMs = NaN; // CPU time of the program meanwhile
    Overlay open;
    Overlay close;
};
// "G1" Enter in the opcode field: the error window, its siren, Enter closes it. With frameCosts
// the frames that open and close it are measured against their minimum too.
WindowRun errorWindow(Session& c, bool frameCosts);
void sirenRow(Report& rep, const std::string& figure, const std::vector<WindowRun>& runs,
              int expected);

// --- 4: key to echo (echo.cpp)
// Characters typed into sxasm's empty capture field, each timed to its echo.
std::vector<double> measureEcho(Session& s, int keys);
void echoRow(Report& rep, const std::vector<double>& latencies, int expected);

// --- 5: start-up, fork to the first complete frame (startup.cpp)
struct StartUp {
    std::vector<double> first; // ms
    std::vector<double> about; // sxcalc: to the About box, ms
};
StartUp startUps(const Config& cfg, const Launch& launch, bool calculator, int runs);
void startRows(Report& rep, const StartUp& asmStart, const StartUp& calcStart, int runs);

// --- 6 and 9: memory (memory.cpp)
void rssRow(Report& rep, const std::string& program, long kb);
struct Flood {
    bool ok = false;
    long idleKb = -1;  // VmHWM before the flood
    long afterKb = -1; // VmHWM once the program has read all of it
    double seconds = NaN;
    std::size_t bytes = 0;
};
// Pastes that many letters into a field that takes the first few and ignores the rest, then
// keys whose effect (the glyph shows at column, row) tells that all of it was read.
Flood measureFlood(Session& s, std::size_t bytes, const std::string& after, char32_t shows,
                   int column, int row);
void floodRow(Report& rep, const std::string& program, const Flood& flood);

// --- 8: beside a peer (peer.cpp)
struct Peer {
    bool present = false;
    std::string path;
    Idle idle;
};
Peer runPeer(const Config& cfg, const Launch& launch);
void peerRows(Report& rep, const Config& cfg, const std::string& program, const Idle& ours,
              const Peer& peer);

// --- What faketime does to the clocks (faketime.cpp)
// The probe itself: this program run under the programs' environment.
int probeTiming();
struct Probe {
    bool ok = false;
    std::string date;
    std::map<std::string, double> v;
};
Probe runProbe(const Launch& launch, bool pinned);
void faketimeNotes(Report& rep, const Probe& plain, const Probe& faked);

// --- The scripted sessions of the two programs (sessions.cpp)
struct AsmRun {
    Idle idle;
    std::vector<double> latencies;
    Overlay pageTurn;
    long hwmKb = -1;
    Flood flood;
};
AsmRun runAssembler(const Config& cfg, const Launch& launch);

struct CalcRun {
    Idle idle;
    std::vector<WindowRun> unloaded;
    std::vector<WindowRun> loaded;
    int loadProcesses = 0;
    long hwmKb = -1;
    Flood flood;
};
CalcRun runCalculator(const Config& cfg, const Launch& launch);

} // namespace bench
