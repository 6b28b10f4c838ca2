/*
 * Weighs a program that is left alone for a while and turns the result into two report rows. Two
 * CPU samples and two marks in the program's output bracket one wait; their differences, divided
 * by the seconds between the samples, become percentages and per-second rates. Both row builders
 * read the same kind of result, and its ok flag decides whether they print figures or n/a.
 */
#include "bench/figures.hpp"
#include "bench/procfs.hpp"

namespace bench {

Idle measureIdle(Session& s, int windowMs, bool frameCosts) {
    Idle r;
    const pid_t pid = s.program();
    if (!check(pid > 0, "the program's process was not found below the harness")) {
        return r;
    }
    s.idle(0);
    // This mark is taken before the first CPU sample and its partner after the second, so the byte
    // range covers the whole timed window.
    const std::size_t from = s.outputSize();
    const CpuSample c0 = sampleCpu(pid);
    s.idle(windowMs);
    const CpuSample c1 = sampleCpu(pid);
    const std::size_t to = s.outputSize();
    if (!check(c0.valid && c1.valid, "could not read the program's CPU time")) {
        return r;
    }
    // The samples' own time stamps give the length, not windowMs, so a wait that overruns does not
    // raise the rates.
    r.seconds = static_cast<double>(c1.at - c0.at) / 1e9;
    r.bytes = static_cast<double>(to - from);
    if (frameCosts) {
        r.cost = framesBetween(s, from, to);
    }
    // 20,000,000 ns on a CPU within 10 s are 100 * 0.02 / 10 = 0.2 %.
    r.cpuPercent = 100.0 * static_cast<double>(c1.runNanos - c0.runNanos) / 1e9 / r.seconds;
    // The same share from clock ticks is much coarser: at 100 ticks per second, one tick in 10 s
    // is already 0.1 %.
    r.statPercent = 100.0 * static_cast<double>(c1.statTicks - c0.statTicks) /
                    static_cast<double>(clockTicksPerSecond()) / r.seconds;
    r.wakeups = static_cast<double>(c1.sleeps - c0.sleeps) / r.seconds;
    r.preemptions = static_cast<double>(c1.preemptions - c0.preemptions) / r.seconds;
    r.threads = c1.threads;
    r.ok = true;
    return r;
}
void idleOutputRow(Report& rep, const std::string& program, const Idle& idle) {
    Row row;
    row.id = "1";
    row.figure = "idle output (clock running)";
    row.program = program;
    const double bps = idle.ok ? idle.bytes / idle.seconds : NaN;
    const double minBps =
        idle.ok ? static_cast<double>(idle.cost.minimum.total()) / idle.seconds : NaN;
    row.measured = idle.ok ? fixed(bps, 1) + " B/s" : "n/a";
    row.reference = idle.ok ? "min " + fixed(minBps, 1) + " B/s" : "n/a";
    // A NaN minimum fails the comparison too, so a failed measurement and a minimum of 0 both give
    // NaN, printed as n/a. 110 B/s against 100 B/s gives 1.10 and meets the target.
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

// The verdict rests on the nanosecond figure; the tick-based one is only shown beside it.
void idleCpuRow(Report& rep, const std::string& program, const Idle& idle) {
    Row row;
    row.id = "3";
    row.figure = "idle CPU";
    row.program = program;
    row.measured = idle.ok ? fixed(idle.cpuPercent, 3) + " % of a core" : "n/a";
    row.reference = idle.ok ? "utime+stime " + fixed(idle.statPercent, 2) + " %; " +
                                  fixed(idle.wakeups, 1) + " wake-ups/s; " +
                                  fixed(idle.bytes / idle.seconds, 1) + " B/s written"
                            : "n/a";
    row.ratio = "";
    row.target = "<= 0.2 %";
    row.met = metIf(idle.ok, idle.cpuPercent <= 0.2);
    row.values = {{"cpuPercent", idle.cpuPercent},
                  {"statPercent", idle.statPercent},
                  {"wakeupsPerSecond", idle.wakeups},
                  {"preemptionsPerSecond", idle.preemptions},
                  {"bytesPerSecond", idle.bytes / idle.seconds},
                  {"threads", idle.threads},
                  {"seconds", idle.seconds}};
    rep.rows.push_back(row);
}

} // namespace bench
