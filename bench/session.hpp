// One program in the pseudo-terminal harness (80x25, libvterm as the terminal), its date
// pinned with libfaketime, every piece of its output noted with the moment it arrived.
#pragma once

#include "terminal/pty_terminal.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace bench {

// How a program is started.
struct Launch {
    std::string date;    // "2026-03-10 10:00:00"
    bool pinDate = true; // false: the real date, no preload (tty-clock's control run)
};
testsupport::PtyOptions ptyOptions(const Launch& launch);

struct Chunk {
    std::int64_t at = 0; // nowNanos() when it was read
    std::size_t end = 0; // the output's size after it
};

class Session {
  public:
    // comm: the program's command name, to find its process below the harness's.
    Session(const std::vector<std::string>& argv, const Launch& launch, std::string comm);

    testsupport::PtyTerminal& term() { return *term_; }
    const testsupport::VtScreen& screen() const { return term_->screen(); }
    // nowNanos() just before the fork.
    std::int64_t startedAt() const { return startedAt_; }

    // Waits (bounded) for the condition; metAt() is the moment it first held.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs);
    bool waitForText(int column, int row, const std::string& utf8, int timeoutMs);
    std::int64_t metAt() const { return metAt_; }
    // Reads output for that long.
    void idle(int ms);
    // Until no output came for quietMs (bounded by timeoutMs); false at the bound.
    bool settle(int quietMs, int timeoutMs);
    void type(std::string_view bytes) { term_->type(bytes); }
    void paste(std::string_view bytes) {
        term_->paste(bytes);
        note();
    }

    // The program's own process (-1 until it shows up).
    pid_t program();
    std::size_t outputSize() const { return term_->output().size(); }
    const std::string& output() const { return term_->output(); }
    const std::vector<Chunk>& chunks() const { return chunks_; }
    // Frame ends in (from, to]: chunks closer than gapNanos to the next count as one frame.
    std::vector<std::size_t> frameEnds(std::size_t from, std::size_t to,
                                       std::int64_t gapNanos) const;

  private:
    void note();

    std::string comm_;
    std::int64_t startedAt_ = 0;
    std::unique_ptr<testsupport::PtyTerminal> term_;
    std::vector<Chunk> chunks_;
    std::size_t seen_ = 0;
    std::int64_t metAt_ = 0;
    pid_t program_ = -1;
};

} // namespace bench
