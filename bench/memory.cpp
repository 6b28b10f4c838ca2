/*
 * Reports peak resident memory, once for a session as a whole and once around a large paste. The
 * paste is measured by reading the kernel's high-water mark before and after it, so the difference
 * is growth beyond the earlier peak, not the memory in use. The rows turn the kernel's kB into
 * decimal megabytes and print n/a where a reading failed.
 */
#include "bench/figures.hpp"
#include "bench/procfs.hpp"

namespace bench {

void rssRow(Report& rep, const std::string& program, long kb) {
    Row row;
    row.id = "6";
    row.figure = "peak RSS (VmHWM) of a session";
    row.program = program;
    // The kernel's kB are 1024 bytes, the target's MB a million: 7000 kB are 7.17 MB. A count of 0
    // or less means no reading.
    const double mb = kb > 0 ? static_cast<double>(kb) * 1024.0 / 1e6 : NaN;
    row.measured = kb > 0 ? fixed(mb, 2) + " MB" : "n/a";
    row.reference = kb > 0 ? std::to_string(kb) + " kB" : "n/a";
    row.target = "< 8 MB";
    row.met = metIf(kb > 0, mb < 8.0);
    row.values = {{"vmHwmKb", static_cast<double>(kb)}, {"megabytes", mb}};
    rep.rows.push_back(row);
}

Flood measureFlood(Session& s, std::size_t bytes, const std::string& after, char32_t shows,
                   int column, int row) {
    Flood r;
    const pid_t pid = s.program();
    if (const auto hwm = statusKb(pid, "VmHWM")) {
        r.idleKb = *hwm;
    }
    const std::int64_t t0 = nowNanos();
    // The keys are sent behind the paste, so their glyph on the screen tells that the paste has
    // been taken in. The watched cell must not hold that glyph beforehand, or the wait ends too
    // early.
    s.paste(std::string(bytes, 'A'));
    s.type(after);
    if (!check(s.waitFor([&] { return s.screen().cell(column, row).ch == shows; }, 60'000),
               "the keys after the paste did not show", &s)) {
        return r;
    }
    r.seconds = static_cast<double>(s.metAt() - t0) / 1e9;
    r.bytes = bytes;
    if (const auto hwm = statusKb(pid, "VmHWM")) {
        r.afterKb = *hwm;
    }
    // Both readings must be there, as the growth is their difference.
    r.ok = check(r.idleKb > 0 && r.afterKb > 0, "no VmHWM around the flood");
    return r;
}

void floodRow(Report& rep, const std::string& program, const Flood& flood) {
    Row row;
    row.id = "9";
    row.figure =
        "peak RSS after a " + fixed(static_cast<double>(flood.bytes) / 1e6, 0) + " MB paste";
    row.program = program;
    // From 6000 to 6600 kB is 600 * 1024 / 1e6 = 0.61 MB, within the target.
    const double grownMb =
        flood.ok ? static_cast<double>(flood.afterKb - flood.idleKb) * 1024.0 / 1e6 : NaN;
    row.measured = flood.ok
                       ? "+" + fixed(grownMb, 2) + " MB (" + std::to_string(flood.afterKb) + " kB)"
                       : "n/a";
    row.reference = flood.ok ? "before " + std::to_string(flood.idleKb) + " kB; read in " +
                                   fixed(flood.seconds, 2) + " s"
                             : "n/a";
    row.target = "<= +1 MB";
    row.met = metIf(flood.ok, grownMb <= 1.0);
    row.values = {{"beforeKb", static_cast<double>(flood.idleKb)},
                  {"afterKb", static_cast<double>(flood.afterKb)},
                  {"grownMegabytes", grownMb},
                  {"seconds", flood.seconds},
                  {"bytes", static_cast<double>(flood.bytes)}};
    rep.rows.push_back(row);
}

} // namespace bench
