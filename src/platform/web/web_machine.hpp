// The machine of a web page: screen memory drawn by the page on a canvas, keys and the mouse
// from the page's events, the speaker through WebAudio, the page's local date and time, and
// a run's end shown in the page. Every wait suspends the module in the page (see page.hpp)
// until a key, a mouse change, a deadline or the next clock tick, as the terminal's waits do.
#pragma once

#include "platform/core.hpp"
#include "platform/ticked_machine.hpp"

#include <cstdint>

namespace platform::web {

// The ticks keep the shared schedule (TickedMachine): the page wakes the program only for the
// ticks whose work shows (the clock's next second), and runs every tick due before a frame.
class WebMachine final : public TickedMachine {
  public:
    // The program's clock (monotonicMicros) keeps the schedule of its delays: it stands at a
    // delay's end when the delay returns, however late the page resumed the program, and
    // moves with the page's clock while the program waits for input, or when it computes for
    // longer than LagMicros. So tones and ticks keep the program's timing exactly; the page
    // plays the tones later than LagMicros on its audio clock.
    static constexpr std::int64_t LagMicros = 40'000;
    // A delay whose end is this close returns at once with the program's clock moved to that
    // end: a page sleeps no shorter than a few milliseconds, and the siren steps 65 us at a
    // time. The program's clock so runs at most this far ahead of the page's.
    static constexpr std::int64_t RunAheadMicros = 8'000;

    WebMachine();

    std::int64_t monotonicMicros() override;
    void toneOn(int hertz) override;
    void toneOff() override;
    Date today() override;
    TimeOfDay timeOfDay() override;
    std::int64_t nextSecondAt() override;
    // Shows what the console wrote since its last clear in the page and ends the run.
    [[noreturn]] void exit(int code) override;

  private:
    // The page's clock, in microseconds since the start of the run.
    std::int64_t pageMicros() const;
    void pollInput() override;
    void showFrame() override;
    void waitInput(std::int64_t until) override;
    // A delay ending within RunAheadMicros of the page's clock is over at once.
    bool sleepToward(std::int64_t end, std::int64_t wake) override;
    void wait(std::int64_t until, bool input);
    // Moves the program's clock forward to that moment of the page's clock.
    void pin(std::int64_t micros);

    double origin_ = 0;     // page clock at the start of the run
    std::int64_t mark_ = 0; // where a delay's end or a wait put the program's clock
};

} // namespace platform::web
