// What the measurements of the benchmark share: the run's settings, the failure list, small
// statistics, and the frames of a stretch of a session's output. Each figure is measured in a
// file of its own (figures.hpp); sessions.cpp drives the programs through them.
#pragma once

#include "bench/frames.hpp"
#include "bench/report.hpp"
#include "bench/session.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace bench {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Chunks of output closer than this belong to one frame (a large write reaches the reader
// in pieces of 2 kB, a few milliseconds apart at worst).
inline constexpr std::int64_t FrameGapNanos = 10'000'000;
// The clock's cells in row 25.
inline constexpr CellRect ClockCells{71, 25, 78, 25};

// The steps of one siren sweep (440 to 3520 Hz).
inline constexpr int SirenSteps = 3520 - 440 + 1;

inline constexpr int Columns = 80;
inline constexpr int Rows = 25;

struct Config {
    bool quick = false;
    // Also the figures of the frame-cost model (output against its minimum) and the runs
    // beside tty-clock, with and without the preload: --all.
    bool all = false;
    std::string json;
    std::string markdown;
    std::string asmBinary = SX_ASM_BINARY;
    std::string calcBinary = SX_CALC_BINARY;
    std::string date = "2026-03-10 10:00:00";
    std::string peer = "tty-clock";
    // Set from the mode.
    int idleMs = 6'000;
    int keys = 200;
    int startRuns = 10;
    int sirenRuns = 3;
    int settleMs = 2'000; // also lets the audio thread fall idle after the start
    std::size_t floodBytes = 1'000'000;
};

// Notes a step that did not work (the run then fails), with the screen when a session is given.
bool check(bool ok, const std::string& what, Session* s = nullptr);
const std::vector<std::string>& failures();
// Prints a progress line at once.
void progress(const std::string& line);

double ms(std::int64_t nanos);
// Nearest rank.
double percentile(std::vector<double> v, double p);
double median(std::vector<double> v);
double maxOf(const std::vector<double>& v);
// A row's met column: -1 when not measured.
int metIf(bool measured, bool ok);

// A program found through PATH (or the path itself); empty when there is none.
std::string findInPath(const std::string& name);
// This executable.
std::string selfPath();

// The frames of the session's output between the two sizes.
FrameCost framesBetween(const Session& s, std::size_t from, std::size_t to, CellRect skip = {});
// The moment the frame whose arrival made a condition true was complete: the last of its
// chunks, none further apart than gap.
std::int64_t frameCompleteAt(const Session& s, std::int64_t metAt, std::int64_t gap);

} // namespace bench
