// The headless machine: runs a program from a key script on a virtual clock. A delay moves
// virtual time at once, ticks fire at their virtual moments during waits, tones are logged
// with their virtual times, and the process end unwinds to the test driver.
#pragma once

#include "platform/core.hpp"
#include "platform/keys.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Thrown by exit(): carries the exit code back to HeadlessMachine::run.
struct ExitRequest {
    int code;
};

// The program waited for a key after the script ran out: a failing test, never a hang.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The run went past its bound of virtual time.
struct VirtualTimeExceeded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A key script: key codes, pauses and mouse states, consumed in order.
class KeyScript {
  public:
    struct Item {
        enum class Kind { Key, Pause, Mouse } kind;
        std::uint8_t code = 0;
        std::int64_t micros = 0;
        MouseState mouse{};
    };

    KeyScript& key(std::uint8_t code);
    // Each byte of a code page 437 text as a key (use _cp literals for non-ASCII letters).
    KeyScript& text(std::string_view cp437);
    // A key without a character: 0, then its scan code.
    KeyScript& extended(std::uint8_t scanCode);
    KeyScript& enter() { return key(platform::key::Enter); }
    KeyScript& esc() { return key(platform::key::Esc); }
    KeyScript& tab() { return key(platform::key::Tab); }
    KeyScript& backspace() { return key(platform::key::Backspace); }
    KeyScript& f1() { return extended(scan::F1); }
    KeyScript& pageUp() { return extended(scan::PageUp); }
    KeyScript& pageDown() { return extended(scan::PageDown); }
    KeyScript& left() { return extended(scan::Left); }
    KeyScript& right() { return extended(scan::Right); }
    KeyScript& home() { return extended(scan::Home); }
    KeyScript& end() { return extended(scan::End); }
    KeyScript& insert() { return extended(scan::Insert); }
    KeyScript& del() { return extended(scan::Delete); }
    KeyScript& ctrlLeft() { return extended(scan::CtrlLeft); }
    KeyScript& ctrlRight() { return extended(scan::CtrlRight); }
    // The next items become available only after this much virtual time has passed.
    KeyScript& pause(int milliseconds);
    // The mouse takes this state when the script reaches this point.
    KeyScript& mouse(std::int32_t x, std::int32_t y, std::int32_t buttons);
    // A click: press at (x, y), then release after a short pause.
    KeyScript& click(std::int32_t x, std::int32_t y, std::int32_t buttons = 1);
    KeyScript& append(const KeyScript& other);

    const std::deque<Item>& items() const { return items_; }
    std::deque<Item>& items() { return items_; }

  private:
    std::deque<Item> items_;
};

struct ToneEvent {
    std::int64_t micros; // virtual time
    int hertz;           // 0: silence
};

struct RunResult {
    int exitCode = -1;
    bool exited = false;
};

class HeadlessMachine : public MachineCore {
  public:
    HeadlessMachine();
    ~HeadlessMachine() override;
    HeadlessMachine(const HeadlessMachine&) = delete;
    HeadlessMachine& operator=(const HeadlessMachine&) = delete;

    // --- Setting up a run
    void setScript(KeyScript script) { script_ = std::move(script.items()); }
    void addKeys(const KeyScript& more);
    void setDate(Date date) { date_ = date; }
    void setStartTime(TimeOfDay time);
    void setVersion(Version version) { version_ = version; }
    void setMousePresent(bool present) { mousePresent_ = present; }
    // A bound on virtual time: past it the run fails with VirtualTimeExceeded.
    void setTimeLimit(std::int64_t micros) { timeLimit_ = micros; }
    // Replaces the random generator (for tests that need a chosen draw).
    void setRandomSource(std::function<int(int)> source) { randomSource_ = std::move(source); }
    // Long random runs switch the tone log off (the siren alone logs 9243 changes).
    void setToneLogging(bool on) { toneLogging_ = on; }
    // Called at every wait (key, delay, input), before time moves: invariant checks hook here.
    void setWaitObserver(std::function<void()> observer) { waitObserver_ = std::move(observer); }

    // Binds this machine, runs the program until it ends through exit(), unbinds.
    RunResult run(const std::function<void()>& program);

    // --- Platform
    std::uint8_t readKey() override;
    bool keyPressed() override;
    void waitForInput() override;
    std::int64_t monotonicMicros() override { return now_; }
    void delayUntil(std::int64_t micros) override;
    void toneOn(int hertz) override;
    void toneOff() override;
    int random(int bound) override;
    Date today() override { return date_; }
    TimeOfDay timeOfDay() override;
    Version osVersion() override { return version_; }
    bool mouseReset() override;
    void mouseShow() override { mouseVisible_ = true; }
    void mouseHide() override { mouseVisible_ = false; }
    MouseState mouseStatus() override;
    [[noreturn]] void exit(int code) override;

    // --- What a test reads
    const std::vector<ToneEvent>& tones() const { return tones_; }
    void clearTones() { tones_.clear(); }
    int currentTone() const { return tone_; }
    // Every byte written to the console during the run (code page 437).
    const std::string& transcript() const { return transcript_; }
    bool mouseVisible() const { return mouseVisible_; }
    int mouseResets() const { return mouseResets_; }
    std::size_t keysLeft() const;
    std::int64_t now() const { return now_; }
    void consoleWrite(std::string_view text) override;

  private:
    void advanceTo(std::int64_t micros);
    // Applies mouse items and finished pauses at the head of the script.
    void pump();
    void observe();

    std::deque<KeyScript::Item> script_;
    std::int64_t pauseUntil_ = -1; // release moment of the pause at the head, once reached
    std::int64_t now_ = 0;
    std::int64_t nextTick_ = 1;
    std::int64_t timeLimit_ = 4LL * 3600 * 1'000'000;
    std::int64_t startOfDay_ = 10LL * 3600 * 1'000'000; // 10:00:00.00
    Date date_{2026, 3, 10, 2};
    Version version_{7, 10};
    std::vector<ToneEvent> tones_;
    int tone_ = 0;
    std::string transcript_;
    std::function<int(int)> randomSource_;
    std::function<void()> waitObserver_;
    bool mousePresent_ = true;
    bool mouseVisible_ = false;
    int mouseResets_ = 0;
    MouseState mouse_{};
    bool mouseChanged_ = false;
    bool observing_ = false;
    bool toneLogging_ = true;
};

} // namespace platform
