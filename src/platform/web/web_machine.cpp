#include "platform/web/web_machine.hpp"

#include "platform/cp437.hpp"
#include "platform/utf8.hpp"
#include "platform/vga_cursor.hpp"
#include "platform/web/page.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform::web {

namespace {

PageTime pageTime() {
    PageTime t{};
    sx_local_time(&t);
    return t;
}

} // namespace

WebMachine::WebMachine() {
    origin_ = sx_now();
}

std::int64_t WebMachine::pageMicros() const {
    return static_cast<std::int64_t>(sx_now() - origin_);
}

std::int64_t WebMachine::monotonicMicros() {
    // With mark_ at 100'000 the clock stands at 100'000 while the page is at 120'000 (80'000 after
    // the lag), and reads 110'000 once the page is at 150'000.
    return std::max(mark_, pageMicros() - LagMicros);
}

void WebMachine::pin(std::int64_t micros) {
    mark_ = std::max(mark_, micros);
}

void WebMachine::showFrame() {
    for (int bells = takeBells(); bells > 0; --bells) {
        sx_bell();
    }
    const CursorLines lines = vgaCursorLines(cursorStart(), cursorEnd());
    sx_present(screen_.data(), cursorStart(), cursorEnd(), cursorColumn(), cursorRow(),
               mouseShown() ? 1 : 0, lines.first, lines.last);
}

void WebMachine::wait(std::int64_t until, bool input) {
    // Never has to become infinity, the page's value for a wait without a deadline.
    sx_wait(until == TickSchedule::Never ? std::numeric_limits<double>::infinity()
                                         : origin_ + static_cast<double>(until),
            input ? 1 : 0);
}

std::int64_t WebMachine::nextSecondAt() {
    const PageTime t = pageTime();
    // At 250 milliseconds into a second this lies 750'000 us ahead.
    return monotonicMicros() + static_cast<std::int64_t>(1000 - t.milliseconds) * 1000;
}

void WebMachine::pollInput() {
    for (int code = sx_key(); code >= 0; code = sx_key()) {
        keys_.push_back(static_cast<std::uint8_t>(code));
    }
    std::int32_t report[MouseReportInts];
    while (sx_mouse(report) != 0) {
        reportMouse(MouseState{report[0], report[1], report[2]}); // the page reports the state
    }
}

void WebMachine::waitInput(std::int64_t until) {
    wait(until, true);
    pin(pageMicros());
}

bool WebMachine::sleepToward(std::int64_t end, std::int64_t wake) {
    // With the page at 100'000, an end of 108'000 is over at once; for 150'000 the wait stops at
    // 142'000 or at wake, and true tells that the end may still lie ahead.
    if (end - pageMicros() <= RunAheadMicros) {
        pin(end);
        return false;
    }
    // Keys typed meanwhile wait in the page: this wait ends only with time.
    wait(std::min(end - RunAheadMicros, wake), false);
    pin(std::min(pageMicros(), end)); // asleep, the program keeps the page's time
    return true;
}

void WebMachine::toneOn(int hertz) {
    // Stamped with the program's clock, so tones parted by delays too short to sleep keep their
    // spacing.
    sx_tone(audibleHertz(hertz), origin_ + static_cast<double>(monotonicMicros()));
}

void WebMachine::toneOff() {
    sx_tone(0, origin_ + static_cast<double>(monotonicMicros()));
}

Date WebMachine::today() {
    const PageTime t = pageTime();
    return Date{t.year, t.month, t.day, t.dayOfWeek};
}

TimeOfDay WebMachine::timeOfDay() {
    const PageTime t = pageTime();
    // A second reported as 60 reads as 59.
    return TimeOfDay{t.hours, t.minutes, std::min(t.seconds, 59), t.hundredths};
}

void WebMachine::exit(int code) {
    present();
    const std::string text = console().transcript();
    sx_exit(code, text.data(), static_cast<int>(text.size()));
    std::abort(); // not reached: the page ends the run inside sx_exit
}

} // namespace platform::web
