// The measured-performance benchmark (make bench): the real sxasm and sxcalc binaries in a
// pseudo-terminal at 80x25 with libvterm as the terminal, driven by scripted keys. Prints one
// table of the figures a user notices: idle CPU and wake-ups, key to echo, start-up, memory,
// the siren (also as JSON and Markdown when asked). --all adds the output measured against
// its minimum (the frame-cost model) and tty-clock beside the programs on the same kind of
// terminal. Timings never fail the run; a program that does not reach a screen it must reach
// does (exit status 1). Each figure is measured in a file of its own (figures.hpp).
//
//   sx_bench [--short] [--all] [--json FILE] [--markdown FILE] [--asm BIN] [--calc BIN]
//            [--peer BIN]
#include "bench/figures.hpp"
#include "bench/procfs.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

using namespace bench;

namespace {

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
    std::fprintf(to, "Uso: sx_bench [--short] [--all] [--json FILE] [--markdown FILE] "
                     "[--asm BIN] [--calc BIN] [--peer BIN]\n");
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
        }
        if (a == "--short") {
            cfg.quick = true;
        } else if (a == "--all") {
            cfg.all = true;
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

    const std::string startLoad = loadAverage();
    Report rep;
    rep.title = "sxasm / sxcalc terminal benchmark";
    rep.date = utcNow();
    rep.mode = std::string(cfg.quick ? "short" : "standard") + (cfg.all ? ", all figures" : "");
    rep.cpus = onlineCpus();
    rep.cpu = cpuModel();
    rep.kernel = kernelRelease();
    rep.machine = std::to_string(rep.cpus) + " x " + rep.cpu + ", " + rep.kernel + ", build " +
                  SX_BENCH_BUILD;
    std::printf("%s: %s mode on %s\n", rep.title.c_str(), rep.mode.c_str(), rep.machine.c_str());

    if (cfg.all) {
        double wastefulRatio = NaN;
        check(frameModelHolds(wastefulRatio), "the frame model gives wrong minima on known frames");
        rep.checks.emplace_back("modelWastefulFrameRatio", wastefulRatio);
    }

    // What faketime does to the clocks, before anything is measured under it.
    progress("faketime check...");
    const Probe plain = runProbe(launch, false);
    const Probe faked = runProbe(launch, true);
    check(plain.ok && faked.ok, "the timing probe did not run");
    const std::string pinnedDay = cfg.date.substr(0, 10);
    check(faked.date == pinnedDay,
          "faketime did not pin the date (the probe saw " + faked.date + ")");

    progress("start-up: " + std::to_string(cfg.startRuns) + " runs each...");
    const StartUp asmStart = startUps(cfg, launch, false, cfg.startRuns);
    const StartUp calcStart = startUps(cfg, launch, true, cfg.startRuns);

    const AsmRun as = runAssembler(cfg, launch);
    const CalcRun ca = runCalculator(cfg, launch);
    Peer peer;
    Peer peerUnpinned;
    if (cfg.all) {
        peer = runPeer(cfg, launch);
        // The same without libfaketime: what the preload costs an idle program.
        Launch unpinned = launch;
        unpinned.pinDate = false;
        if (peer.present) {
            peerUnpinned = runPeer(cfg, unpinned);
        }
    }

    // Notes: how to read the figures, and what faketime did.
    rep.notes.push_back("Programs run at 80x25, TERM=xterm-256color, date pinned to " + cfg.date +
                        " by libfaketime (FAKETIME_DONT_FAKE_MONOTONIC=1)" +
                        (cfg.all ? "; the minimum is the glyphs of the changed cells, their "
                                   "cursor addressing and colour changes, and the cursor put "
                                   "back (see docs/performance.md)."
                                 : "."));

    if (cfg.all) {
        // 1: idle output
        idleOutputRow(rep, "sxasm", as.idle);
        idleOutputRow(rep, "sxcalc", ca.idle);
        // 2: overlays
        const WindowRun none{};
        const WindowRun& first = ca.unloaded.empty() ? none : ca.unloaded.front();
        overlayRow(rep, "open an error window", "sxcalc", first.open);
        overlayRow(rep, "close an error window", "sxcalc", first.close);
        overlayRow(rep, "help page turn (PageDown)", "sxasm", as.pageTurn);
    }
    // 3: idle CPU
    idleCpuRow(rep, "sxasm", as.idle);
    idleCpuRow(rep, "sxcalc", ca.idle);
    // 4: key to echo
    echoRow(rep, as.latencies, cfg.keys);
    // 5: start-up
    startRows(rep, asmStart, calcStart, cfg.startRuns);
    // 6: peak RSS
    rssRow(rep, "sxasm", as.hwmKb);
    rssRow(rep, "sxcalc", ca.hwmKb);
    // 7: siren
    sirenRow(rep, "siren, 3 sweeps, unloaded", ca.unloaded, cfg.sirenRuns);
    sirenRow(rep, "siren, 3 sweeps, " + std::to_string(ca.loadProcesses) + " busy processes",
             ca.loaded, cfg.sirenRuns);
    // 8: beside the peer
    if (cfg.all) {
        peerRows(rep, cfg, "sxasm", as.idle, peer);
        peerRows(rep, cfg, "sxcalc", ca.idle, peer);
    }
    if (peer.idle.ok && peerUnpinned.idle.ok) {
        rep.notes.push_back("faketime's cost to an idle program: tty-clock -s used " +
                            fixed(peer.idle.cpuPercent, 3) + " % of a core under the preload, " +
                            fixed(peerUnpinned.idle.cpuPercent, 3) + " % without it.");
        rep.checks.emplace_back("peerCpuPercentUnpinned", peerUnpinned.idle.cpuPercent);
        rep.checks.emplace_back("peerCpuPercentPinned", peer.idle.cpuPercent);
    }
    // 9: a paste
    floodRow(rep, "sxasm", as.flood);
    floodRow(rep, "sxcalc", ca.flood);

    if (plain.ok && faked.ok) {
        faketimeNotes(rep, plain, faked);
    }
    if (!ca.unloaded.empty() && ca.unloaded.front().ok) {
        const auto& w = ca.unloaded.front();
        rep.notes.push_back("CPU time of sxcalc during one siren (3 sweeps, " +
                            fixed(w.sirenMs, 1) + " ms): " + fixed(w.sirenCpuMs, 0) + " ms.");
        rep.checks.emplace_back("sirenCpuMs", w.sirenCpuMs);
    }
    rep.notes.push_back("Load average when the run began: " + startLoad + " (" +
                        std::to_string(rep.cpus) +
                        " CPUs); other work on the machine moves the "
                        "times.");
    if (!failures().empty()) {
        rep.notes.push_back(std::to_string(failures().size()) +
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
    return failures().empty() ? 0 : 1;
}
