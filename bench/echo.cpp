/*
 * Times keys one by one, from just before each is sent until its letter is seen on the screen, and
 * makes a table row of the times. measureEcho returns what it has at the first key that does not
 * show or does not erase; echoRow tells such a cut run by its count and reports it as not
 * measured.
 */
#include "bench/figures.hpp"
#include "bench/procfs.hpp"

namespace bench {

std::vector<double> measureEcho(Session& s, int keys) {
    // Characters into the capture field (15 cells from column 41 of row 13), then Backspace
    // back to the empty field, and again.
    std::vector<double> latencies;
    const std::string letters = "ABCDEFGHIJKLMNO";
    int typed = 0;
    while (typed < keys) {
        int pos = 0;
        for (; pos < 15 && typed < keys; ++pos, ++typed) {
            const char ch = letters[static_cast<std::size_t>(pos)];
            const std::int64_t t0 = nowNanos();
            s.type(std::string(1, ch));
            const int column = 41 + pos;
            // The same letters come back to the same cells in each round, so a letter still
            // standing there would meet this condition at once. The erasing below has to be
            // finished first.
            if (!check(
                    s.waitFor(
                        [&] { return s.screen().cell(column, 13).ch == static_cast<char32_t>(ch); },
                        2'000),
                    "sxasm: a typed key did not show", &s)) {
                return latencies;
            }
            latencies.push_back(ms(s.metAt() - t0));
        }
        // pos is the number of letters typed in this round: 200 keys make 13 rounds of 15 and one
        // of 5. Erasing goes from the rightmost cell back and is not timed.
        for (int p = pos - 1; p >= 0; --p) {
            s.type(testsupport::keys::Backspace);
            const int column = 41 + p;
            if (!check(s.waitFor([&] { return s.screen().cell(column, 13).ch == U' '; }, 2'000),
                       "sxasm: Backspace did not erase", &s)) {
                return latencies;
            }
        }
    }
    return latencies;
}

void echoRow(Report& rep, const std::vector<double>& latencies, int expected) {
    Row row;
    row.id = "4";
    row.figure = "key -> echo, " + std::to_string(latencies.size()) + " keys";
    row.program = "sxasm";
    const double med = median(latencies);
    const double p99 = percentile(latencies, 0.99);
    const bool ok = static_cast<int>(latencies.size()) == expected;
    row.measured = ok ? "median " + fixed(med, 3) + " ms, p99 " + fixed(p99, 3) + " ms" : "n/a";
    row.reference = ok ? "max " + fixed(maxOf(latencies), 3) + " ms" : "n/a";
    row.target = "p99 < 2 ms";
    row.met = metIf(ok, p99 < 2.0);
    row.values = {{"keys", static_cast<double>(latencies.size())},
                  {"medianMs", med},
                  {"p99Ms", p99},
                  {"maxMs", maxOf(latencies)}};
    rep.rows.push_back(row);
}

} // namespace bench
