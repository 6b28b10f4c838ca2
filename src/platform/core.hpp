// The part of a machine that every backend shares: screen memory, the console, the cursor
// service, the random generator, the image heap, the Ctrl-Break setting and the tick hook.
// A backend adds time, keys, sound, the mouse, the date and the process end.
#pragma once

#include "platform/console.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <vector>

namespace platform {

// The generator of the original runtime library: a 32-bit linear congruential sequence with
// a fixed seed, so every run draws the same numbers.
class RandomSequence {
  public:
    int next(int bound) {
        seed_ = seed_ * 134775813U + 1U;
        if (bound <= 0) {
            return 0;
        }
        return static_cast<int>(
            (static_cast<std::uint64_t>(seed_) * static_cast<std::uint64_t>(bound)) >> 32);
    }

  private:
    std::uint32_t seed_ = 0;
};

// One tick every 1/18.2065 s, in microseconds from the start of the run.
inline constexpr double TickMicros = 1'000'000.0 / 18.2065;
// The moment of tick k (the first tick is 1), in microseconds from the start of the run.
std::int64_t tickMoment(std::int64_t k);

class MachineCore : public Platform {
  public:
    MachineCore();
    // Frees the images a run left allocated (a test may end a run that leaked some).
    ~MachineCore() override;
    MachineCore(const MachineCore&) = delete;
    MachineCore& operator=(const MachineCore&) = delete;

    ScreenMemory& screen() override { return screen_; }
    int videoMode() override { return videoMode_; }
    void setCursorType(int start, int end) override;

    int textAttribute() override { return console_.attribute(); }
    void setTextAttribute(int attribute) override { console_.setAttribute(attribute); }
    int startupTextAttribute() override { return startupAttribute_; }
    int textMode() override { return textMode_; }
    void setTextMode(int mode) override;
    void clearConsole() override { console_.clear(); }
    void moveCursor(int column, int row) override;
    void consoleWrite(std::string_view text) override { console_.write(text); }

    void delay(int milliseconds) override;
    int random(int bound) override { return random_.next(bound); }

    long freeHeap() override;
    ScreenImage* allocateImage() override;
    void releaseImage(ScreenImage* image) override;

    void setBreakChecking(bool on) override { breakChecking_ = on; }
    TickHandler tickHandler() override { return tickHandler_; }
    void setTickHandler(TickHandler handler) override { tickHandler_ = std::move(handler); }
    // A machine that runs every tick on time needs no word from the handlers.
    void holdTicks(std::int64_t, int, int) override {}
    void tickSoon() override {}
    // From the hundredths of timeOfDay (a backend with a finer clock says it exactly).
    std::int64_t nextSecondAt() override;

    // --- State a backend presents and tests read
    bool cursorVisible() const { return (cursorStart_ & 0x20) == 0; }
    int cursorStart() const { return cursorStart_; }
    int cursorEnd() const { return cursorEnd_; }
    int cursorColumn() const { return console_.column(); }
    int cursorRow() const { return console_.row(); }
    bool breakChecking() const { return breakChecking_; }
    long liveImages() const { return liveImages_; }
    // Releases that did not free the most recently allocated live image (overlays must
    // nest), or freed an image this machine never gave out.
    long unnestedReleases() const { return unnestedReleases_; }
    long ticksRun() const { return ticksRun_; }
    const ConsoleModel& console() const { return console_; }
    bool screenGuardsIntact() const;

    // --- Settings
    void setVideoMode(int mode) { videoMode_ = mode; }
    void setHeapLimit(long bytes) { heapLimit_ = bytes; }

  protected:
    // Runs the installed tick handler once (the chain ends in the machine's own tick count).
    void runTick();

    // Guard bytes on both sides of screen memory: a write outside the 80x25 cells lands
    // there and screenGuardsIntact() reports it.
    std::array<std::uint8_t, 64> guardBefore_{};
    ScreenMemory screen_{};
    std::array<std::uint8_t, 64> guardAfter_{};
    ConsoleModel console_{screen_};

  private:
    RandomSequence random_;
    TickHandler tickHandler_;
    int videoMode_ = ColourTextMode;
    int textMode_ = ColourTextMode;
    int startupAttribute_ = 0x07;
    int cursorStart_ = 6;
    int cursorEnd_ = 7;
    bool breakChecking_ = true;
    long heapLimit_ = 256 * 1024;
    long liveImages_ = 0;
    long unnestedReleases_ = 0;
    std::vector<ScreenImage*> imageStack_;
    long ticksRun_ = 0;
};

} // namespace platform
