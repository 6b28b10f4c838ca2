/*
 * Finds out how clocks and sleeps behave under the programs' environment by running this
 * executable again as a probe. runProbe prepares the environment, starts the child with
 * --probe-timing and parses the key=value fields that probeTiming prints there; faketimeNotes
 * makes a note and check values from a plain and a faked result. The printed keys tie the three
 * together, so a key renamed in one has to be renamed in the others.
 */
#include "bench/figures.hpp"

#include "toolkit/sound.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>

#include <sys/syscall.h>
#include <unistd.h>

namespace bench {

namespace {

// Asks the kernel by system call, past the C library's clock_gettime, which a preloaded library
// can replace. The probe uses it as the reference for its clocks and sleeps.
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

} // namespace

int probeTiming() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    // The C library's monotonic clock against the kernel's.
    timespec libc{};
    // The two clocks are read directly after one another, because the time between the reads
    // counts into the skew.
    clock_gettime(CLOCK_MONOTONIC, &libc);
    const std::int64_t kernel = kernelNanos(CLOCK_MONOTONIC);
    const std::int64_t libcNanos =
        static_cast<std::int64_t>(libc.tv_sec) * 1'000'000'000 + libc.tv_nsec;
    const double skewUs = std::fabs(static_cast<double>(kernel - libcNanos)) / 1e3;
    // One absolute sleep of 2 ms on the monotonic clock.
    std::int64_t t0 = kernelNanos(CLOCK_MONOTONIC);
    timespec target = toTimespec(t0 + 2'000'000);
    // clock_nanosleep returns the error number itself instead of setting errno, so rc is 0 or the
    // reason for the refusal.
    const int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
    const double sleptUs = static_cast<double>(kernelNanos(CLOCK_MONOTONIC) - t0) / 1e3;
    // The siren's pattern: 3081 sleeps, each to a deadline 65 us after the last (one call
    // each: a failing call does not wait).
    const std::int64_t cpu0 = kernelNanos(CLOCK_PROCESS_CPUTIME_ID);
    t0 = kernelNanos(CLOCK_MONOTONIC);
    std::int64_t deadline = t0;
    int failed = 0;
    for (int i = 0; i < SirenSteps; ++i) {
        // Each deadline follows from the deadline before it, not from the time of waking, so a
        // late wake-up does not push the others back. If the sleeps wait, the loop takes at least
        // 3081 * 65 us = 200.265 ms; if they are refused, it ends much sooner.
        deadline += std::int64_t{toolkit::SirenStepMicros} * 1000;
        target = toTimespec(deadline);
        const int r = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr);
        // A sleep cut short by a signal is not counted as refused.
        failed += r != 0 && r != EINTR ? 1 : 0;
    }
    const double stepsMs = static_cast<double>(kernelNanos(CLOCK_MONOTONIC) - t0) / 1e6;
    // CPU time next to the elapsed time tells waiting from spinning.
    const double stepsCpuMs =
        static_cast<double>(kernelNanos(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / 1e6;
    std::printf("date=%s skew_us=%.1f abs_rc=%d abs_us=%.1f steps_ms=%.3f steps_cpu_ms=%.3f "
                "steps_failed=%d\n",
                date, skewUs, rc, sleptUs, stepsMs, stepsCpuMs, failed);
    return 0;
}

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
            // A variable that was not set is remembered as nullopt and unset again afterwards;
            // saving it as an empty string would leave it set for children started later.
            const char* before = std::getenv(name.c_str());
            saved.emplace_back(name, before != nullptr ? std::optional<std::string>(before)
                                                       : std::nullopt);
            // Skips the name and its equals sign, so each entry needs one.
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
    // The fields are split at white space, so a printed value must not contain any.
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
    // The date has to be there too: a child that exits with 0 without printing its line is not a
    // valid probe.
    p.ok = run.status.exited && run.status.code == 0 && !p.date.empty();
    return p;
}

void faketimeNotes(Report& rep, const Probe& plain, const Probe& faked) {
    // at throws for a key that is absent, so both probes must have brought the fields used here.
    rep.notes.push_back(
        "faketime check: date " + faked.date + ", CLOCK_MONOTONIC unfaked (skew " +
        fixed(faked.v.at("skew_us"), 1) + " us); 3081 absolute 65 us sleeps took " +
        fixed(plain.v.at("steps_ms"), 1) + " ms unfaked and " + fixed(faked.v.at("steps_ms"), 1) +
        " ms under libfaketime (" + fixed(faked.v.at("steps_failed"), 0) + " refused, rc " +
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

} // namespace bench
