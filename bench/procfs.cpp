/*
 * Reads process and machine facts from /proc and a few system calls, and keeps cores busy on
 * request. Each /proc file is read whole into a string and then picked apart, and a file that
 * cannot be read comes out as empty text, which the readers turn into an invalid sample, an empty
 * optional or a fallback word. CPU samples hold running totals, so a caller takes two and
 * subtracts. The load consists of forked children that their owner must kill and reap.
 */
#include "bench/procfs.hpp"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sched.h>
#include <sstream>

#include <sys/prctl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

namespace {

// Streams the text instead of asking for its size first, as /proc files report a size of 0.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of a /proc/<pid>/stat line after the command name, counted from 3 (state).
std::vector<std::string> statFields(const std::string& line, std::string* comm = nullptr) {
    std::vector<std::string> fields;
    // A command name may itself hold blanks and parentheses, so the first opening and the last
    // closing one bound it: "7 (a) b) S 1" gives the name "a) b" and the fields "S" and "1".
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return fields;
    }
    if (comm != nullptr) {
        *comm = line.substr(open + 1, close - open - 1);
    }
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    while (rest >> field) {
        fields.push_back(field);
    }
    return fields;
}

// Keeps only names made of digits, that is process or thread ids, and drops entries such as "."
// and "self". A directory that cannot be opened gives an empty list.
std::vector<std::string> numericEntries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        return names;
    }
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
            names.push_back(name);
        }
    }
    closedir(d);
    return names;
}

// stoll skips leading blanks and stops at the first character that is no digit, so "  7000 kB"
// gives 7000; text without a number gives 0.
std::int64_t toInt(const std::string& s) {
    try {
        return std::stoll(s);
    } catch (...) {
        return 0;
    }
}

} // namespace

// A monotonic clock, so that setting the wall clock does not disturb a measured interval.
std::int64_t nowNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

long clockTicksPerSecond() {
    return sysconf(_SC_CLK_TCK);
}

CpuSample sampleCpu(pid_t pid) {
    CpuSample s;
    s.at = nowNanos();
    const std::string base = "/proc/" + std::to_string(pid);
    const auto fields = statFields(readAll(base + "/stat"));
    // utime and stime are fields 14 and 15 of the line, 11 and 12 after the state.
    if (fields.size() < 13) {
        return s;
    }
    s.statTicks = toInt(fields[11]) + toInt(fields[12]);
    // Only threads present at this moment are summed, so the difference of two samples assumes the
    // same threads in both.
    for (const auto& tid : numericEntries(base + "/task")) {
        const std::string task = base + "/task/" + tid;
        std::istringstream sched(readAll(task + "/schedstat"));
        std::int64_t run = 0;
        // The first number in schedstat is the time spent on a CPU, in nanoseconds.
        if (sched >> run) {
            s.runNanos += run;
        }
        std::istringstream status(readAll(task + "/status"));
        std::string line;
        while (std::getline(status, line)) {
            // The match must be at the start of the line, because the nonvoluntary counter's name
            // contains this one.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                s.sleeps += toInt(line.substr(line.find(':') + 1));
            } else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                s.preemptions += toInt(line.substr(line.find(':') + 1));
            }
        }
        ++s.threads;
    }
    s.valid = s.threads > 0;
    return s;
}

std::optional<long> statusKb(pid_t pid, const char* field) {
    std::istringstream status(readAll("/proc/" + std::to_string(pid) + "/status"));
    // With the colon included, a field whose name merely begins the same way does not match.
    const std::string name = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0) {
            return static_cast<long>(toInt(line.substr(name.size())));
        }
    }
    return std::nullopt;
}

// Takes one snapshot of all processes as a parent-to-children map, then searches it level by
// level, so a nearer descendant wins over a deeper one. The root itself is not compared.
pid_t findDescendant(pid_t root, const std::string& comm) {
    std::multimap<pid_t, pid_t> children;
    std::map<pid_t, std::string> names;
    for (const auto& entry : numericEntries("/proc")) {
        std::string name;
        const auto fields = statFields(readAll("/proc/" + entry + "/stat"), &name);
        // A process may end between the listing and the read; it then has no fields and is passed
        // over. The second field is the parent's id.
        if (fields.size() < 2) {
            continue;
        }
        const auto pid = static_cast<pid_t>(toInt(entry));
        children.emplace(static_cast<pid_t>(toInt(fields[1])), pid);
        names[pid] = name;
    }
    const std::string wanted = comm.substr(0, 15);
    std::vector<pid_t> queue{root};
    // The vector grows while it is walked, hence the index: an iterator would not survive
    // push_back.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const auto [first, last] = children.equal_range(queue[i]);
        for (auto it = first; it != last; ++it) {
            if (names[it->second] == wanted) {
                return it->second;
            }
            queue.push_back(it->second);
        }
    }
    return -1;
}

// A fork that fails adds no entry, so size() may be smaller than the number asked for.
CpuLoad::CpuLoad(int processes) {
    for (int i = 0; i < processes; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Has the kernel kill the child when its parent ends, so that no busy loop outlives a
            // harness that never reached stop().
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The deliberate load: a core kept busy until the kill.
            volatile std::uint64_t spin = 0;
            for (;;) {
                spin = spin + 1;
            }
        }
        if (pid > 0) {
            pids_.push_back(pid);
        }
    }
}

CpuLoad::~CpuLoad() {
    stop();
}

void CpuLoad::stop() {
    // All children are killed before any is waited for, so none keeps running while another is
    // reaped.
    for (const pid_t pid : pids_) {
        kill(pid, SIGKILL);
    }
    for (const pid_t pid : pids_) {
        // A wait interrupted by a signal is repeated; otherwise the child would stay behind as a
        // zombie.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // Makes a second stop(), such as the destructor's, do nothing; the old ids may belong to other
    // processes by then.
    pids_.clear();
}

std::string loadAverage() {
    std::istringstream in(readAll("/proc/loadavg"));
    std::string first;
    in >> first;
    return first.empty() ? "n/a" : first;
}

int onlineCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask comes first: a process bound to 2 of 8 CPUs gets 2. The system-wide count
    // is the fallback.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

std::string cpuModel() {
    std::istringstream info(readAll("/proc/cpuinfo"));
    std::string line;
    while (std::getline(info, line)) {
        // The first processor's entry stands for the machine; the name begins after the colon and
        // the blanks behind it.
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            std::string model = colon == std::string::npos ? line : line.substr(colon + 1);
            const auto start = model.find_first_not_of(" \t");
            return start == std::string::npos ? std::string() : model.substr(start);
        }
    }
    return "unknown";
}

std::string kernelRelease() {
    utsname u{};
    if (uname(&u) != 0) {
        return "unknown";
    }
    return std::string(u.sysname) + " " + u.release;
}

} // namespace bench
