/*
 * The blocking calls loop: present() runs ticks and shows the frame, then the backend blocks no
 * later than ticks_.wakeAt(). Ticks run only from present(), so keyPressed() runs none itself.
 * Keys stay queued in keys_ until readKey() takes one.
 */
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

std::uint8_t TickedMachine::readKey() {
    for (;;) {
        pollInput();
        if (keysReady()) {
            const std::uint8_t code = keys_.front();
            keys_.pop_front();
            return code;
        }
        present();
        waitInput(ticks_.wakeAt(screen_));
    }
}

bool TickedMachine::keyPressed() {
    pollInput();
    return keysReady();
}

void TickedMachine::waitForInput() {
    const long ticks = ticks_.ticksRun();
    for (;;) {
        pollInput();
        if (takeMouseChange() || keysReady()) {
            return;
        }
        present();
        if (ticks_.ticksRun() != ticks) {
            return; // a tick ran: the program looks again
        }
        waitInput(ticks_.wakeAt(screen_));
    }
}

void TickedMachine::delayUntil(std::int64_t micros) {
    for (;;) {
        present();
        if (monotonicMicros() >= micros || !sleepToward(micros, ticks_.wakeAt(screen_))) {
            break;
        }
    }
    // Keeps the requested end, not the clock, so a late wake-up does not shift it.
    lastDelayEnd_ = micros;
}

} // namespace platform
