#include "platform/ticked_machine.hpp"

#include <algorithm>

namespace platform {

void TickedMachine::setTickHandler(TickHandler handler) {
    MachineCore::setTickHandler(std::move(handler));
    ticks_.soon(); // what the new handler shows is not known before it ran
}

void TickedMachine::holdTicks(std::int64_t until, int offset, int bytes) {
    ticks_.hold(until, offset, bytes);
}

void TickedMachine::tickSoon() {
    ticks_.soon();
}

void TickedMachine::present() {
    ticks_.runDue(monotonicMicros(), screen_, tick_);
    // Comes after runDue(): a tick that was due has already redrawn its bytes, so no extra one
    // runs ahead of the grid.
    ticks_.repair(monotonicMicros(), screen_, tick_);
    showFrame();
}

int TickedMachine::takeBells() {
    const int bells = console().bells();
    const int rung = bells - bellsRung_;
    bellsRung_ = bells;
    return rung;
}

void TickedMachine::wait(Until what, std::int64_t end) {
    const long ticks = ticks_.ticksRun();
    for (;;) {
        if (what != Until::DelayEnd) {
            pollInput();
            if ((what == Until::Input && mouse_.takeChanged()) || keysReady()) {
                return;
            }
        }
        present();
        if (what == Until::DelayEnd) {
            if (monotonicMicros() >= end || !sleepToward(end, ticks_.wakeAt(screen_))) {
                return;
            }
            continue;
        }
        if (what == Until::Input && ticks_.ticksRun() != ticks) {
            return; // a tick ran: the program looks again
        }
        waitInput(ticks_.wakeAt(screen_));
    }
}

std::uint8_t TickedMachine::readKey() {
    wait(Until::Key);
    const std::uint8_t code = keys_.front();
    keys_.pop_front();
    return code;
}

bool TickedMachine::keyPressed() {
    pollInput();
    return keysReady();
}

void TickedMachine::waitForInput() {
    wait(Until::Input);
}

void TickedMachine::delayUntil(std::int64_t micros) {
    wait(Until::DelayEnd, micros);
    lastDelayEnd_ = micros;
}

void TickedMachine::reportMouse(const MouseState& state) {
    if (mouseShown_) {
        mouse_.report(state);
    }
}

bool TickedMachine::mouseReset() {
    mouseShown_ = false;
    reportMouseMoves(false);
    mouse_.reset();
    return true;
}

void TickedMachine::mouseShow() {
    mouseShown_ = true;
    reportMouseMoves(true);
}

void TickedMachine::mouseHide() {
    mouseShown_ = false;
    reportMouseMoves(false);
    mouse_.hide();
}

MouseState TickedMachine::mouseStatus() {
    pollInput();
    return mouse_.look();
}

} // namespace platform
