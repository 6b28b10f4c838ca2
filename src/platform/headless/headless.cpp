/*
 * Replays keys, pauses and mouse states against a clock that moves only when the program waits.
 * readKey and waitForInput let pump consume what is due at the head of the script, then advanceTo
 * moves time and fires the ticks on the way; delayUntil moves time without touching the script. A
 * pause holds back everything queued behind it. An exhausted script or a passed time limit is
 * thrown through the program, and run unbinds the machine on each way out.
 */
#include "platform/headless/headless.hpp"

#include <algorithm>

namespace platform {

KeyScript& KeyScript::key(std::uint8_t code) {
    items_.push_back({Item::Kind::Key, code, 0, {}});
    return *this;
}

KeyScript& KeyScript::text(std::string_view cp437) {
    for (char c : cp437) {
        key(static_cast<std::uint8_t>(c));
    }
    return *this;
}

KeyScript& KeyScript::extended(std::uint8_t scanCode) {
    return key(0).key(scanCode);
}

KeyScript& KeyScript::pause(int milliseconds) {
    items_.push_back({Item::Kind::Pause, 0, static_cast<std::int64_t>(milliseconds) * 1000, {}});
    return *this;
}

KeyScript& KeyScript::mouse(std::int32_t x, std::int32_t y, std::int32_t buttons) {
    items_.push_back({Item::Kind::Mouse, 0, 0, MouseState{x, y, buttons}});
    return *this;
}

KeyScript& KeyScript::click(std::int32_t x, std::int32_t y, std::int32_t buttons) {
    // Without the pause, one pump would apply press and release together and the program would see
    // only the release.
    return mouse(x, y, buttons).pause(100).mouse(x, y, 0);
}

KeyScript& KeyScript::append(const KeyScript& other) {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    return *this;
}

HeadlessMachine::HeadlessMachine() = default;

HeadlessMachine::~HeadlessMachine() {
    // Another machine may be bound by now, and destroying this one must not unbind it.
    if (machineBound() && &machine() == this) {
        bindMachine(nullptr);
    }
}

void HeadlessMachine::addKeys(const KeyScript& more) {
    script_.insert(script_.end(), more.items().begin(), more.items().end());
}

void HeadlessMachine::setStartTime(TimeOfDay time) {
    startOfDay_ =
        ((static_cast<std::int64_t>(time.hours) * 60 + time.minutes) * 60 + time.seconds) *
            1'000'000 +
        static_cast<std::int64_t>(time.hundredths) * 10'000;
}

RunResult HeadlessMachine::run(const std::function<void()>& program) {
    RunResult result;
    bindMachine(this);
    try {
        program();
    } catch (const ExitRequest& request) {
        result.exited = true;
        result.exitCode = request.code;
    } catch (...) {
        bindMachine(nullptr);
        throw;
    }
    bindMachine(nullptr);
    return result;
}

void HeadlessMachine::observe() {
    // The flag keeps an observer that itself waits on this machine from being called again inside
    // its own call.
    if (waitObserver_ && !observing_) {
        observing_ = true;
        waitObserver_();
        observing_ = false;
    }
}

void HeadlessMachine::pump() {
    while (!script_.empty()) {
        auto& head = script_.front();
        if (head.kind == KeyScript::Item::Kind::Mouse) {
            mouse_ = head.mouse;
            mouseChanged_ = true;
            script_.pop_front();
            continue;
        }
        if (head.kind == KeyScript::Item::Kind::Pause) {
            // A pause starts counting when pump first finds it at the head, not when it was
            // queued: 100 ms reached at 5,000 ends at 105,000. The value -1 means that no
            // countdown is running.
            if (pauseUntil_ < 0) {
                pauseUntil_ = now_ + head.micros;
            }
            if (now_ >= pauseUntil_) {
                pauseUntil_ = -1;
                script_.pop_front();
                continue;
            }
        }
        return;
    }
}

void HeadlessMachine::advanceTo(std::int64_t micros) {
    while (tickMoment(nextTick_) <= micros) {
        now_ = std::max(now_, tickMoment(nextTick_));
        // The tick is counted before its handler runs, so a handler that waits and re-enters here
        // does not fire the same tick again. Such a handler may also push the clock past later
        // ticks, which is why now_ is set through max and never goes back.
        ++nextTick_;
        if (now_ > timeLimit_) {
            throw VirtualTimeExceeded("the run went past its bound of virtual time");
        }
        runTick();
    }
    now_ = std::max(now_, micros);
    if (now_ > timeLimit_) {
        throw VirtualTimeExceeded("the run went past its bound of virtual time");
    }
}

std::uint8_t HeadlessMachine::readKey() {
    observe();
    for (;;) {
        pump();
        if (script_.empty()) {
            throw ScriptExhausted("the program waits for a key but the script has run out");
        }
        auto& head = script_.front();
        if (head.kind == KeyScript::Item::Kind::Key) {
            const std::uint8_t code = head.code;
            script_.pop_front();
            return code;
        }
        // After pump the head is either a key or an unfinished pause, so pauseUntil_ is set here.
        // Ticks due during the pause run before the next look at the script.
        advanceTo(pauseUntil_);
    }
}

bool HeadlessMachine::keyPressed() {
    pump();
    return !script_.empty() && script_.front().kind == KeyScript::Item::Kind::Key;
}

void HeadlessMachine::waitForInput() {
    observe();
    pump();
    // A mouse change ends one wait and is then used up, even if a key is ready behind it.
    if (mouseChanged_) {
        mouseChanged_ = false;
        return;
    }
    if (script_.empty()) {
        throw ScriptExhausted("the program waits for input but the script has run out");
    }
    if (script_.front().kind == KeyScript::Item::Kind::Key) {
        return;
    }
    // A pause is at the head: sleep to the next tick or the end of the pause.
    advanceTo(std::min(pauseUntil_, tickMoment(nextTick_)));
    pump();
    // This return already reports any change the second pump applied; leaving the flag set would
    // end the next wait early.
    mouseChanged_ = false;
}

void HeadlessMachine::delayUntil(std::int64_t micros) {
    observe();
    advanceTo(micros);
}

void HeadlessMachine::toneOn(int hertz) {
    const int audible = audibleHertz(hertz);
    tone_ = audible;
    if (toneLogging_) {
        tones_.push_back({now_, audible});
    }
}

void HeadlessMachine::toneOff() {
    tone_ = 0;
    if (toneLogging_) {
        tones_.push_back({now_, 0});
    }
}

int HeadlessMachine::random(int bound) {
    // While a source is installed, the built-in sequence does not advance.
    if (randomSource_) {
        return randomSource_(bound);
    }
    return MachineCore::random(bound);
}

TimeOfDay HeadlessMachine::timeOfDay() {
    const std::int64_t day = 24LL * 3600 * 1'000'000;
    // The clock wraps at midnight: a start of 23:59:59 plus two seconds reads 00:00:01.
    const std::int64_t t = (startOfDay_ + now_) % day;
    TimeOfDay out;
    out.hours = static_cast<int>(t / 3'600'000'000LL);
    out.minutes = static_cast<int>(t / 60'000'000LL % 60);
    out.seconds = static_cast<int>(t / 1'000'000 % 60);
    out.hundredths = static_cast<int>(t / 10'000 % 100);
    return out;
}

bool HeadlessMachine::mouseReset() {
    ++mouseResets_;
    mouseVisible_ = false;
    return mousePresent_;
}

MouseState HeadlessMachine::mouseStatus() {
    if (!mousePresent_) {
        // The script still updates mouse_ without a mouse present; the program just does not see
        // it.
        return MouseState{};
    }
    return mouse_;
}

void HeadlessMachine::exit(int code) {
    throw ExitRequest{code};
}

std::size_t HeadlessMachine::keysLeft() const {
    std::size_t n = 0;
    for (const auto& item : script_) {
        n += item.kind == KeyScript::Item::Kind::Key ? 1 : 0;
    }
    return n;
}

void HeadlessMachine::consoleWrite(std::string_view text) {
    // Kept apart from the console's own record, which is emptied at each clear.
    transcript_.append(text);
    MachineCore::consoleWrite(text);
}

} // namespace platform
