// Waiting never spins, also where a time-shifting preload refuses the backend's sleeps to
// absolute moments (faketime, which the tests and the benchmark use to pin the date, does).
#include "terminal/pty_terminal.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

using testsupport::PtyOptions;
using testsupport::PtyTerminal;

namespace {

// User plus system time of a process, in milliseconds.
double cpuMillis(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command name, which stands in parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int k = 3; fields >> field; ++k) {
        if (k == 14) {
            utime = std::stol(field);
        } else if (k == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

TEST(NoSpin, ASirenUnderFaketimeSleepsInsteadOfSpinning) {
    PtyOptions options;
    // The harness pins the date and leaves the monotonic clock real: absolute sleeps on it are
    // then refused.
    options.fakeTime = "2026-03-10 10:00:00";
    options.foregroundJob = false; // the harness's pid is the program itself
    PtyTerminal t({SX_TERM_PROBE}, options);
    ASSERT_TRUE(t.waitForText(1, 25, "Prueba lista"));
    const double before = cpuMillis(t.pid());
    t.type("E"); // an error window with the three-sweep siren, about 0.7 s
    ASSERT_TRUE(t.waitForTextAnywhere("Sirena: fin"));
    const double used = cpuMillis(t.pid()) - before;
    // Spinning through the sweeps costs at least their length in CPU time; sleeping costs a
    // small part of it.
    EXPECT_LT(used, 300.0) << "the siren used " << used << " ms of CPU";
    t.type("X");
    EXPECT_EQ(t.waitExit().code, 3);
}
