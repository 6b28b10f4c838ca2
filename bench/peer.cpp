/*
 * Runs a second clock program under the same kind of session and sets its idle figures beside
 * ours. The peer is looked up, started, awaited until it has drawn, left to settle and then
 * measured by the same function as our own program, which keeps the two comparable. Three rows
 * come out of it: output, CPU time and wake-ups. A peer that is not found leaves the comparisons
 * at n/a and does not count as a failed check.
 */
#include "bench/figures.hpp"

#include <filesystem>

namespace bench {

Peer runPeer(const Config& cfg, const Launch& launch) {
    Peer p;
    p.path = findInPath(cfg.peer);
    if (p.path.empty()) {
        return p;
    }
    // Set before the start, so that a peer that is installed but draws nothing can be told from
    // one that is not there; only the latter earns the note in peerRows.
    p.present = true;
    Session s({p.path, "-s"}, launch, std::filesystem::path(p.path).filename().string());
    // No particular text is expected of the peer: the first row that is not empty counts as drawn.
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
    // Keeps the work of starting up out of the measured window.
    s.idle(cfg.settleMs);
    progress("tty-clock" + std::string(launch.pinDate ? "" : " (real date, no preload)") +
             ": idle " + std::to_string(cfg.idleMs / 1000) + " s...");
    // Frame costs are asked for because peerRows prints the peer's own minimum.
    p.idle = measureIdle(s, cfg.idleMs, true);
    return p;
}

void peerRows(Report& rep, const Config& cfg, const std::string& program, const Idle& ours,
              const Peer& peer) {
    // Comparisons need both sides; one failed measurement turns the printed pairs and ratios into
    // n/a.
    const bool ok = peer.present && peer.idle.ok && ours.ok;
    const std::string pair = program + " : tty-clock";
    // Yields NaN rather than dividing by zero when the peer's figure is 0.
    const auto ratio = [ok](double a, double b) { return ok && b > 0 ? a / b : NaN; };

    Row bytesRow;
    bytesRow.id = "8";
    bytesRow.figure = "idle output beside tty-clock -s";
    bytesRow.program = pair;
    // Our rate depends on our measurement alone, so the JSON values keep it even when the peer is
    // missing and the printed cell says n/a.
    const double mine = ours.ok ? ours.bytes / ours.seconds : NaN;
    const double theirs = peer.idle.ok ? peer.idle.bytes / peer.idle.seconds : NaN;
    const double theirMin =
        peer.idle.ok ? static_cast<double>(peer.idle.cost.minimum.total()) / peer.idle.seconds
                     : NaN;
    bytesRow.measured = ok ? fixed(mine, 1) + " : " + fixed(theirs, 1) + " B/s" : "n/a";
    bytesRow.reference = ok ? "tty-clock min " + fixed(theirMin, 1) + " B/s" : "n/a";
    bytesRow.ratio = ok ? fixed(ratio(mine, theirs), 2) : "n/a";
    // No verdict is set in this row, since it has no limit to meet.
    bytesRow.target = "(comparison)";
    bytesRow.values = {{"oursBytesPerSecond", mine},
                       {"peerBytesPerSecond", theirs},
                       {"peerMinimumPerSecond", theirMin},
                       {"ratio", ratio(mine, theirs)}};
    rep.rows.push_back(bytesRow);

    Row cpuRow;
    cpuRow.id = "8";
    cpuRow.figure = "idle CPU beside tty-clock -s";
    cpuRow.program = pair;
    // 0.1 % against the peer's 0.2 % gives 0.5, which meets the target of at most 1.
    const double cpuRatio = ratio(ours.cpuPercent, peer.idle.cpuPercent);
    cpuRow.measured =
        ok ? fixed(ours.cpuPercent, 3) + " : " + fixed(peer.idle.cpuPercent, 3) + " % of a core"
           : "n/a";
    cpuRow.reference = "";
    cpuRow.ratio = ok ? fixed(cpuRatio, 2) : "n/a";
    cpuRow.target = "ratio <= 1";
    cpuRow.met = metIf(ok, cpuRatio <= 1.0);
    cpuRow.values = {{"oursCpuPercent", ours.cpuPercent},
                     {"peerCpuPercent", peer.idle.cpuPercent},
                     {"ratio", cpuRatio}};
    rep.rows.push_back(cpuRow);

    Row wakeRow;
    wakeRow.id = "8";
    wakeRow.figure = "idle wake-ups beside tty-clock -s";
    wakeRow.program = pair;
    const double wakeRatio = ratio(ours.wakeups, peer.idle.wakeups);
    wakeRow.measured =
        ok ? fixed(ours.wakeups, 2) + " : " + fixed(peer.idle.wakeups, 2) + " per second" : "n/a";
    wakeRow.reference = ok ? "preempted " + fixed(ours.preemptions, 2) + " : " +
                                 fixed(peer.idle.preemptions, 2) + "/s; " +
                                 std::to_string(ours.threads) + " : " +
                                 std::to_string(peer.idle.threads) + " threads"
                           : "n/a";
    wakeRow.ratio = ok ? fixed(wakeRatio, 2) : "n/a";
    wakeRow.target = "<= 1.5 /s";
    // Unlike the CPU row, this one has an absolute limit on our own wake-ups, so it is judged
    // without the peer as well.
    wakeRow.met = metIf(ours.ok, ours.wakeups <= 1.5);
    wakeRow.values = {{"oursWakeupsPerSecond", ours.wakeups},
                      {"peerWakeupsPerSecond", peer.idle.wakeups},
                      {"oursPreemptionsPerSecond", ours.preemptions},
                      {"peerPreemptionsPerSecond", peer.idle.preemptions},
                      {"ratio", wakeRatio}};
    rep.rows.push_back(wakeRow);
    // Tied to one program name, so that calls for other programs do not repeat the note.
    if (!peer.present && program == "sxasm") {
        rep.notes.push_back(cfg.peer + " is not installed (Debian package tty-clock): "
                                       "figure 8 is n/a.");
    }
}

} // namespace bench
