// The machine of a backend that keeps the tick schedule (the terminal's and the web page's):
// the one loop by which it waits (for a key, for any input, or for the end of a delay), and
// what both keep alike: the mouse between the program's looks, the bells to ring, the version
// of the operating system they report.
//
// Each wait runs the ticks that are due and shows the screen before it blocks, and blocks no
// longer than the ticks allow (TickSchedule). A backend brings only what differs between
// devices: reading what input came, showing a frame, and blocking until input or a moment.
#pragma once

#include "platform/core.hpp"
#include "platform/mouse_latch.hpp"
#include "platform/ticks.hpp"

#include <cstddef>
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

    // The programs' start-up gate asks for 7 or later; every system both run on qualifies.
    Version osVersion() final { return Version{7, 10}; }

    bool mouseReset() final;
    void mouseShow() final;
    void mouseHide() final;
    MouseState mouseStatus() final;

    long ticksRunSoFar() const { return ticks_.ticksRun(); }

  protected:
    // --- What a backend fills in.
    // Reads what input came, without waiting: key codes onto keys_, the mouse's reports
    // through reportMouse.
    virtual void pollInput() = 0;
    // Whether the keys read are held from the program for now.
    virtual bool keysHeld() const { return false; }
    // Shows screen memory, the cursor and the bells rung since the last frame (takeBells).
    virtual void showFrame() = 0;
    // Blocks until input comes or the moment until (of monotonicMicros; TickSchedule::Never:
    // no moment), then reads what came.
    virtual void waitInput(std::int64_t until) = 0;
    // A step of a delay that ends at end: blocks until then or until wake, whichever comes
    // first, leaving input unread. False when the delay is over with it.
    virtual bool sleepToward(std::int64_t end, std::int64_t wake) = 0;
    // The device is asked to report the mouse, or to stop.
    virtual void reportMouseMoves(bool /*on*/) {}

    // The ticks that are due, the repair of what the program drew over, then the frame.
    void present();
    // The end of the last delay (of monotonicMicros), or -1 before the first.
    std::int64_t lastDelayEnd() const { return lastDelayEnd_; }
    // The bells the console rang since the last call.
    int takeBells();

    // A report of the device: the state it leaves the driver in. Dropped while the pointer
    // is hidden.
    void reportMouse(const MouseState& state);
    // The state the last report left (what a device that reports changes folds its next onto).
    MouseState lastMouseReport() const { return mouse_.latest(); }
    bool mouseShown() const { return mouseShown_; }
    // Reports that came after a press the program has not seen, held for its next looks.
    std::size_t mouseReportsWaiting() const { return mouse_.waiting(); }

    // Key codes read and not yet taken by the program.
    std::deque<std::uint8_t> keys_;

  private:
    // What a wait waits for.
    enum class Until { Key, Input, DelayEnd };
    // The one wait loop: reads input, runs the ticks due, shows the screen and blocks, until
    // what it waits for came (for DelayEnd, until the moment end).
    void wait(Until what, std::int64_t end = 0);
    bool keysReady() const { return !keys_.empty() && !keysHeld(); }

    TickSchedule ticks_;
    TickSchedule::Tick tick_ = [this] { runTick(); };
    std::int64_t lastDelayEnd_ = -1;
    MouseLatch mouse_;
    bool mouseShown_ = false;
    int bellsRung_ = 0;
};

} // namespace platform
