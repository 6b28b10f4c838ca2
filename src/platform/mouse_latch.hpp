// The mouse as a backend keeps it between the program's looks: the state the driver reports,
// and the reports that came after a press the program has not seen yet. Those wait, so a
// quick click (press and release between two looks) is never lost.
//
// A report is the state the device leaves the driver in (a backend whose device reports
// changes folds each onto the last report, TickedMachine::lastMouseReport).
#pragma once

#include "platform/platform.hpp"

#include <cstddef>
#include <deque>

namespace platform {

class MouseLatch {
  public:
    // The driver's reset: the pointer in the centre, no button, nothing waiting.
    void reset() {
        state_ = MouseState{ScreenColumns * 4, (ScreenRows / 2) * 8, 0};
        changed_ = false;
        clearPress();
    }
    // The pointer hidden: no reports come now, so no release would be seen.
    void hide() {
        state_.buttons = 0;
        clearPress();
    }
    // A report from the device, while the pointer shows.
    void report(const MouseState& report) {
        if (unseenPress_) {
            later_.push_back(report);
        } else {
            take(report);
        }
    }
    // What the program sees when it looks; what came after the press counts from now, up
    // to the next press.
    MouseState look() {
        const MouseState seen = state_;
        unseenPress_ = false;
        while (!later_.empty() && !unseenPress_) {
            take(later_.front());
            later_.pop_front();
        }
        return seen;
    }
    // Whether the state changed since the last call (a wait for input ends on it).
    bool takeChanged() {
        const bool changed = changed_;
        changed_ = false;
        return changed;
    }
    std::size_t waiting() const { return later_.size(); }
    // The state the last report left, held back or not (the state itself when none waits).
    MouseState latest() const { return later_.empty() ? state_ : later_.back(); }

  private:
    void take(const MouseState& report) {
        const MouseState before = state_;
        state_ = report;
        if (report.x != before.x || report.y != before.y || report.buttons != before.buttons) {
            changed_ = true;
        }
        if ((state_.buttons & ~before.buttons) != 0) {
            unseenPress_ = true;
        }
    }
    void clearPress() {
        unseenPress_ = false;
        later_.clear();
    }

    MouseState state_{};
    bool changed_ = false;
    bool unseenPress_ = false;
    std::deque<MouseState> later_;
};

} // namespace platform
