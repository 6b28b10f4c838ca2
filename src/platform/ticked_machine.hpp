// The machine of a backend that keeps the tick schedule (the terminal's and the web page's),
// and the one loop by which it waits: for a key, for any input, or for the end of a delay.
//
// Each wait runs the ticks that are due and shows the screen before it blocks, and blocks no
// longer than the ticks allow (TickSchedule). A backend brings only what differs between
// devices: reading what input came, showing a frame, and blocking until input or a moment.
#pragma once

#include "platform/core.hpp"
#include "platform/ticks.hpp"

#include <cstdint>
#include <deque>

namespace platform {

class TickedMachine : public MachineCore {
  public:
    std::uint8_t readKey() final;
    bool keyPressed() final;
    void waitForInput() final;
    void delayUntil(std::int64_t micros) final;

    void setTickHandler(TickHandler handler) override;
    void holdTicks(std::int64_t until, int offset, int bytes) override;
    void tickSoon() override;

    long ticksRunSoFar() const { return ticks_.ticksRun(); }

  protected:
    // --- What a backend fills in.
    // Reads what input came, without waiting: key codes onto keys_, the mouse's reports.
    virtual void pollInput() = 0;
    // Whether the mouse changed since the last call (a wait for input ends on it).
    virtual bool takeMouseChange() = 0;
    // Whether the keys read are held from the program for now.
    virtual bool keysHeld() const { return false; }
    // Shows screen memory, the cursor and the bells rung since the last frame.
    virtual void showFrame() = 0;
    // Blocks until input comes or the moment until (of monotonicMicros; TickSchedule::Never:
    // no moment), then reads what came.
    virtual void waitInput(std::int64_t until) = 0;
    // A step of a delay that ends at end: blocks until then or until wake, whichever comes
    // first, leaving input unread. False when the delay is over with it.
    virtual bool sleepToward(std::int64_t end, std::int64_t wake) = 0;

    // The ticks that are due, the repair of what the program drew over, then the frame.
    void present();
    // The end of the last delay (of monotonicMicros), or -1 before the first.
    std::int64_t lastDelayEnd() const { return lastDelayEnd_; }

    // Key codes read and not yet taken by the program.
    std::deque<std::uint8_t> keys_;

  private:
    bool keysReady() const { return !keys_.empty() && !keysHeld(); }

    TickSchedule ticks_;
    TickSchedule::Tick tick_ = [this] { runTick(); };
    std::int64_t lastDelayEnd_ = -1;
};

} // namespace platform
