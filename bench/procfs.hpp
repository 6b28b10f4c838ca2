// What the kernel says about a process: CPU time, memory, wake-ups, its descendants; and
// processes that keep every core busy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace bench {

// Nanoseconds of CLOCK_MONOTONIC.
std::int64_t nowNanos();

struct CpuSample {
    bool valid = false;
    std::int64_t statTicks = 0; // utime + stime of the whole process (/proc/<pid>/stat)
    std::int64_t runNanos = 0;  // time on a CPU of all its threads (/proc/<pid>/task/*/schedstat)
    // Context switches of all its threads: voluntary ones (a thread went to sleep, so each is
    // one wake-up when it ends) and involuntary ones (the scheduler took the CPU away).
    std::int64_t sleeps = 0;
    std::int64_t preemptions = 0;
    int threads = 0;
    std::int64_t at = 0; // nowNanos() when taken
};
CpuSample sampleCpu(pid_t pid);
// USER_HZ: the unit of utime and stime.
long clockTicksPerSecond();

// A "Name: value kB" line of /proc/<pid>/status (VmHWM, VmRSS), in kB.
std::optional<long> statusKb(pid_t pid, const char* field);

// The first process below root (child, grandchild, ...) whose command name is comm (the
// kernel keeps 15 characters of it); -1 when there is none.
pid_t findDescendant(pid_t root, const std::string& comm);

// Busy loops, one process each, until stopped (or this process ends).
class CpuLoad {
  public:
    explicit CpuLoad(int processes);
    ~CpuLoad();
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;
    void stop();
    int size() const { return static_cast<int>(pids_.size()); }

  private:
    std::vector<pid_t> pids_;
};

// The machine: the CPUs this process may run on, the CPU's model name, the kernel.
int onlineCpus();
std::string cpuModel();
std::string kernelRelease();
// The load average of the last minute (/proc/loadavg), as the kernel writes it.
std::string loadAverage();

} // namespace bench
