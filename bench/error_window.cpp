/*
 * Opens and closes one error window, timing its siren by what appears on the screen, and makes the
 * table row from several such runs. errorWindow sets ok only at its very end, so a run that
 * stopped early keeps the default there, and sirenRow leaves its times out.
 */
#include "bench/figures.hpp"
#include "bench/procfs.hpp"

#include "toolkit/sound.hpp"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

namespace keys = testsupport::keys;

// The siren of one error window: 3 sweeps of SirenSteps, each followed by 25 ms of silence.
constexpr int SirenSweeps = 3;
constexpr double SirenRestMs = 25.0;
// At 65 us a step one sweep is 3081 * 0.065 = 200.265 ms, and with the rest 225.265 ms; three of
// them make 675.795 ms.
constexpr double DesignSirenMs =
    SirenSweeps * (SirenSteps * toolkit::SirenStepMicros / 1000.0 + SirenRestMs);

} // namespace

WindowRun errorWindow(Session& c, bool frameCosts) {
    WindowRun w;
    c.type("G1");
    if (!check(c.waitForText(12, 4, "G1", 5'000), "sxcalc: G1 not in the opcode field", &c)) {
        return w;
    }
    c.settle(30, 1'000);
    // Taken once the echo of G1 has settled, so that the typing is not charged to the opening
    // frames.
    const std::size_t from = c.outputSize();
    c.type(keys::Enter);
    if (!check(c.waitForText(25, 12, "Formato Hexadecimal Invalido", 5'000),
               "sxcalc: no error window", &c)) {
        return w;
    }
    // The siren's time runs from the error text to the closing line, both as they reach the
    // screen; the CPU samples are taken after each of these waits.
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
    if (frameCosts) {
        w.open = {true, framesBetween(c, from, c.outputSize(), ClockCells)};
    }
    const std::size_t from2 = c.outputSize();
    c.type(keys::Enter);
    // The error text is 28 characters wide, so 28 blanks in its place show that the window is
    // gone.
    if (!check(
            c.waitFor([&] { return c.screen().text(25, 12, 28) == std::string(28, ' '); }, 5'000),
            "sxcalc: Enter did not close the error window", &c)) {
        return w;
    }
    c.settle(150, 3'000);
    if (frameCosts) {
        w.close = {true, framesBetween(c, from2, c.outputSize(), ClockCells)};
    }
    w.ok = true;
    return w;
}

void sirenRow(Report& rep, const std::string& figure, const std::vector<WindowRun>& runs,
              int expected) {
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
    // One failed or absent run is enough to make the whole row n/a.
    const bool ok =
        !v.empty() && v.size() == runs.size() && static_cast<int>(runs.size()) == expected;
    const double med = median(v);
    double worst = 0;
    // The target is judged by the run furthest from the design, not by the median: each run has to
    // lie between about 608.2 and 743.4 ms.
    for (const double d : v) {
        worst = std::max(worst, std::fabs(d - DesignSirenMs) / DesignSirenMs);
    }
    row.measured = ok ? fixed(med, 1) + " ms" +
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
}

} // namespace bench
