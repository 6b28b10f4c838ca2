// The mouse as a backend keeps it between the program's looks: the state the driver reports,
// and the reports that came after a press the program has not seen yet. Those wait, so a
// quick click (press and release between two looks) is never lost.
//
// Report is what the backend's device delivers; apply folds one report into the state and
// says whether anything changed.
#pragma once

#include "platform/platform.hpp"

#include <cstddef>
#include <deque>

namespace platform {

template <class Report> class MouseLatch {
  public:
    using Apply = bool (*)(MouseState& state, const Report& report);

    explicit MouseLatch(Apply apply) : apply_(apply) {}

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
    void report(const Report& report) {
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

  private:
    void take(const Report& report) {
        const int before = state_.buttons;
        if (apply_(state_, report)) {
            changed_ = true;
        }
        if ((state_.buttons & ~before) != 0) {
            unseenPress_ = true;
        }
    }
    void clearPress() {
        unseenPress_ = false;
        later_.clear();
    }

    Apply apply_;
    MouseState state_{};
    bool changed_ = false;
    bool unseenPress_ = false;
    std::deque<Report> later_;
};

} // namespace platform
