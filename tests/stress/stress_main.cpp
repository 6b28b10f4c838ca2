// The long robustness run: many seeded random key streams per program, spread over worker
// processes. Prints one line per failing seed and a summary; exits 1 when any run failed.
//
//   stress_runner [--program NAME] [--count N] [--workers W] [--first SEED]
//
// NAME is a program's folder or executable (asm, sxasm, calc, ...); without it, every program.
#include "stress/stress_harness.hpp"
#include "support/programs.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Sums for one worker's slice, and in the parent for all workers together.
struct Totals {
    long runs = 0;
    long failures = 0;
    double virtualSeconds = 0;
};

using testsupport::ProgramEntry;

Totals runSlice(const ProgramEntry& program, std::uint64_t first, long count, int worker,
                int workers, FILE* report) {
    Totals t;
    for (long k = worker; k < count; k += workers) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
        const auto script = stress::randomStream(program.program, seed);
        const auto out = stress::runChecked(program.body, script);
        ++t.runs;
        t.virtualSeconds += static_cast<double>(out.virtualMicros) / 1e6;
        if (!out.ok) {
            ++t.failures;
            std::fprintf(report, "FAIL %.*s seed %llu: %s\n", static_cast<int>(program.name.size()),
                         program.name.data(), static_cast<unsigned long long>(seed),
                         out.failure.c_str());
        }
    }
    return t;
}

int runProgram(const ProgramEntry& program, std::uint64_t first, long count, int workers) {
    const std::string name(program.name);
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> pipes;
    std::vector<pid_t> children;
    std::fflush(stdout); // nothing buffered may be written twice by the children
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("pipe");
            return 2;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const Totals t = runSlice(program, first, count, w, workers, stdout);
            std::fflush(stdout);
            const std::string line = std::to_string(t.runs) + " " + std::to_string(t.failures) +
                                     " " + std::to_string(t.virtualSeconds) + "\n";
            if (write(fds[1], line.data(), line.size()) < 0) {
                _exit(3);
            }
            _exit(0);
        }
        close(fds[1]);
        pipes.push_back(fds[0]);
        children.push_back(pid);
    }
    Totals all;
    bool crashed = false;
    for (std::size_t w = 0; w < children.size(); ++w) {
        char buf[128] = {};
        const ssize_t n = read(pipes[w], buf, sizeof buf - 1);
        close(pipes[w]);
        int status = 0;
        waitpid(children[w], &status, 0);
        if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            crashed = true;
            std::printf("FAIL %s worker %zu ended abnormally (status %d)\n", name.c_str(), w,
                        status);
            continue;
        }
        long runs = 0, failures = 0;
        double virt = 0;
        if (std::sscanf(buf, "%ld %ld %lf", &runs, &failures, &virt) == 3) {
            all.runs += runs;
            all.failures += failures;
            all.virtualSeconds += virt;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %ld streams (seeds %llu..%llu), %ld failed, %.0f s of virtual time, "
                "%.1f s wall on %d workers\n",
                name.c_str(), all.runs, static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + static_cast<std::uint64_t>(count) - 1),
                all.failures, all.virtualSeconds, wall, workers);
    return (all.failures > 0 || crashed || all.runs != count) ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string which; // every program
    long count = 100000;
    int workers = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    std::uint64_t first = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--program") == 0) {
            which = argv[i + 1];
        } else if (std::strcmp(argv[i], "--count") == 0) {
            count = std::atol(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--workers") == 0) {
            workers = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--first") == 0) {
            first = std::strtoull(argv[i + 1], nullptr, 10);
        }
    }
    workers = workers < 1 ? 1 : workers;
    if (!which.empty() && testsupport::findProgram(which) == nullptr) {
        std::fprintf(stderr, "stress_runner: no program %s\n", which.c_str());
        return 2;
    }
    int rc = 0;
    for (const ProgramEntry& program : testsupport::Programs) {
        if (which.empty() || testsupport::findProgram(which) == &program) {
            rc |= runProgram(program, first, count, workers);
        }
    }
    return rc;
}
