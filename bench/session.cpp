/*
 * Keeps a timestamped log of how far a program's output has grown while the harness waits on it.
 * The bounded waits all run through the terminal's waitUntil with a callback that calls note()
 * first, so the log grows as a side effect of waiting. settle() and frameEnds() work from that
 * log: one looks for silence, the other groups chunks into frames.
 */
#include "bench/session.hpp"

#include "bench/procfs.hpp"

#include <cstdlib>
#include <utility>

namespace bench {

testsupport::PtyOptions ptyOptions(const Launch& launch) {
    testsupport::PtyOptions options;
    if (!launch.pinDate) {
        return options;
    }
    // libfaketime preloaded by the harness, with the steady clock left real.
    options.fakeTime = launch.date;
    return options;
}

Session::Session(const std::vector<std::string>& argv, const Launch& launch, std::string comm)
    : comm_(std::move(comm)) {
    const testsupport::PtyOptions options = ptyOptions(launch);
    // Taken after the options are built and before the terminal is constructed, so start-up times
    // include creating the process but not this preparation.
    startedAt_ = nowNanos();
    term_ = std::make_unique<testsupport::PtyTerminal>(argv, options);
}

// Output that arrived since the last call becomes one chunk, so ends strictly rise: growth from
// 100 to 140 bytes adds a single chunk with end 140.
void Session::note() {
    const std::size_t size = term_->output().size();
    if (size > seen_) {
        chunks_.push_back(Chunk{nowNanos(), size});
        seen_ = size;
    }
}

bool Session::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    metAt_ = 0;
    return term_->waitUntil(
        [&] {
            // Noting comes before the test, so the output that satisfies the condition is already
            // logged, with a time no later than metAt_. After a timeout metAt_ stays 0.
            note();
            if (condition()) {
                metAt_ = nowNanos();
                return true;
            }
            return false;
        },
        timeoutMs);
}

bool Session::waitForText(int column, int row, const std::string& utf8, int timeoutMs) {
    int len = 0;
    for (const char c : utf8) {
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes: "ó" is two bytes but
        // adds 1.
        len += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return waitFor([&] { return term_->screen().text(column, row, len) == utf8; }, timeoutMs);
}

void Session::idle(int ms) {
    term_->waitUntil(
        [&] {
            note();
            return false;
        },
        ms);
}

bool Session::settle(int quietMs, int timeoutMs) {
    const std::int64_t deadline = nowNanos() + std::int64_t{timeoutMs} * 1'000'000;
    // Silence is counted from the call, so earlier quiet does not count. With quietMs 25, a chunk
    // 10 ms in moves the return to about 35 ms.
    std::int64_t last = nowNanos();
    for (;;) {
        const std::size_t before = chunks_.size();
        const std::int64_t now = nowNanos();
        if (now - last >= std::int64_t{quietMs} * 1'000'000) {
            return true;
        }
        if (now >= deadline) {
            return false;
        }
        // The division truncates, so the 1 added keeps a remainder under a millisecond from
        // becoming a wait of 0.
        const auto left = (last + std::int64_t{quietMs} * 1'000'000 - now) / 1'000'000 + 1;
        idle(static_cast<int>(left));
        if (chunks_.size() != before) {
            last = chunks_.back().at;
        }
    }
}

pid_t Session::program() {
    if (program_ < 0) {
        program_ = findDescendant(term_->pid(), comm_);
    }
    return program_;
}

// With a gap of 20 ms, chunks ending at 100, 200 and 300 that arrive at 0, 5 and 40 ms give the
// frame ends 200 and 300.
std::vector<std::size_t> Session::frameEnds(std::size_t from, std::size_t to,
                                            std::int64_t gapNanos) const {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        const Chunk& c = chunks_[i];
        if (c.end <= from || c.end > to) {
            continue;
        }
        const bool joined = i + 1 < chunks_.size() && chunks_[i + 1].end <= to &&
                            chunks_[i + 1].at - c.at < gapNanos;
        if (!joined) {
            ends.push_back(c.end);
        }
    }
    // A range that stops inside a chunk still closes with a frame end at to; an empty range gives
    // none.
    if (ends.empty() || ends.back() < to) {
        if (to > from) {
            ends.push_back(to);
        }
    }
    return ends;
}

} // namespace bench
