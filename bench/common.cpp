/*
 * Keeps the process-wide list of failed steps and supplies the arithmetic, program lookup and
 * frame selection that the measurements share. check adds to the list and hands its argument back,
 * so a caller can test a step and leave in one expression; failures exposes the same list, which
 * only grows. The statistics take their samples in any order and give NaN for an empty set, so a
 * figure that was not measured stays visible as such.
 */
#include "bench/bench.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace bench {

namespace {
std::vector<std::string> failed;
} // namespace

bool check(bool ok, const std::string& what, Session* s) {
    if (!ok) {
        failed.push_back(what);
        std::fprintf(stderr, "sx_bench: %s\n", what.c_str());
        if (s != nullptr) {
            std::fprintf(stderr, "%s\n", s->screen().dump().c_str());
        }
    }
    return ok;
}

const std::vector<std::string>& failures() {
    return failed;
}

void progress(const std::string& line) {
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
}

double ms(std::int64_t nanos) {
    return static_cast<double>(nanos) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return NaN;
    }
    std::sort(v.begin(), v.end());
    // The rank counts from 1: 200 values at p = 0.99 give rank 198, which is v[197]. The clamp
    // turns rank 0, from p = 0, into the first value.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return NaN;
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maxOf(const std::vector<double>& v) {
    return v.empty() ? NaN : *std::max_element(v.begin(), v.end());
}

int metIf(bool measured, bool ok) {
    return measured ? (ok ? 1 : 0) : -1;
}

std::string findInPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH element stands for the current directory.
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

std::string selfPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

FrameCost framesBetween(const Session& s, std::size_t from, std::size_t to, CellRect skip) {
    return measureFrames(s.output(), from, s.frameEnds(from, to, FrameGapNanos), Columns, Rows,
                         skip);
}

std::int64_t frameCompleteAt(const Session& s, std::int64_t metAt, std::int64_t gap) {
    const auto& ch = s.chunks();
    std::size_t i = 0;
    bool any = false;
    // Finds the last chunk at or before metAt, then walks on over close followers. With chunks at
    // 0, 3, 8 and 30 ms, metAt 3 ms and a gap of 10 ms, the result is 8 ms.
    for (std::size_t k = 0; k < ch.size(); ++k) {
        if (ch[k].at <= metAt) {
            i = k;
            any = true;
        }
    }
    if (!any) {
        return metAt;
    }
    while (i + 1 < ch.size() && ch[i + 1].at - ch[i].at < gap) {
        ++i;
    }
    return ch[i].at;
}

} // namespace bench
