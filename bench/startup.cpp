/*
 * Times how long each program takes from launch to a finished screen, and turns the samples into
 * table rows. Each run starts a new Session, notes when the expected text appeared, lets the
 * output go quiet, and then takes the completion time of that frame relative to startedAt(). A
 * failed run ends the series, and the short sample list then makes startRow print n/a.
 */
#include "bench/figures.hpp"

namespace bench {

namespace {

// The pause sxcalc makes by design before its About box.
constexpr double AboutPauseMs = 500.0;

// 20 ms, the gap passed to frameCompleteAt. The 25 ms of quiet asked of settle() is longer, so a
// pause of more than this gap has been seen before the frame is looked up.
constexpr std::int64_t StartGapNanos = 20'000'000;

void startRow(Report& rep, const std::string& figure, const std::string& program,
              const std::vector<double>& v, double allowance, const std::string& target, int runs) {
    Row row;
    row.id = "5";
    row.figure = figure;
    row.program = program;
    // A series counts only when complete: 2 samples out of 3 runs print as n/a, though the raw
    // values still go into the row.
    const bool ok = static_cast<int>(v.size()) == runs && runs > 0;
    const double med = median(v);
    row.measured = ok ? "median " + fixed(med, 1) + " ms" : "n/a";
    row.reference =
        ok ? "max " + fixed(maxOf(v), 1) + " ms, " + std::to_string(v.size()) + " runs" : "n/a";
    row.target = target;
    // The slowest run decides, not the median. With the 500 ms allowance, a maximum of 527 ms
    // leaves 27 and meets the target, while 531 leaves 31 and misses it.
    row.met = metIf(ok, maxOf(v) - allowance < 30.0); // every run
    row.values = {{"medianMs", med}, {"maxMs", maxOf(v)}, {"runs", static_cast<double>(v.size())}};
    rep.rows.push_back(row);
}

} // namespace

StartUp startUps(const Config& cfg, const Launch& launch, bool calculator, int runs) {
    StartUp r;
    for (int i = 0; i < runs; ++i) {
        if (!calculator) {
            Session s({cfg.asmBinary}, launch, "sxasm");
            if (!check(s.waitForText(30, 15, " Activamos Sonidos?  [S/N]", 10'000),
                       "sxasm: no sound question", &s)) {
                return r;
            }
            // metAt() is when the text was first seen, which may be before the rest of that frame
            // has arrived; hence the settle and the frame look-up.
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
            // Must be saved now, because the next waitForText resets metAt().
            const std::int64_t met = s.metAt();
            if (!check(s.waitForText(26, 8, "Brevanto", 10'000), "sxcalc: no About box", &s)) {
                return r;
            }
            const std::int64_t aboutMet = s.metAt();
            s.settle(25, 1'000);
            // Both samples are added only after both screens were seen, so first and about keep
            // the same length even when a run fails.
            r.first.push_back(ms(frameCompleteAt(s, met, StartGapNanos) - s.startedAt()));
            r.about.push_back(ms(frameCompleteAt(s, aboutMet, StartGapNanos) - s.startedAt()));
        }
    }
    return r;
}

// The two sxcalc rows come from the same launches; only the About box row subtracts the designed
// pause.
void startRows(Report& rep, const StartUp& asmStart, const StartUp& calcStart, int runs) {
    startRow(rep, "start-up to the sound question", "sxasm", asmStart.first, 0, "< 30 ms", runs);
    startRow(rep, "start-up to the main form", "sxcalc", calcStart.first, 0, "< 30 ms", runs);
    startRow(rep, "start-up to the About box", "sxcalc", calcStart.about, AboutPauseMs,
             "< 30 ms + its 500 ms pause", runs);
}

} // namespace bench
