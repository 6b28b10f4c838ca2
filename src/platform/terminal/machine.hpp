// The machine of a real terminal: screen memory presented through the screen writer, keys
// and the mouse through the key decoder, the speaker, the clock tick, the local date and
// time, and a process end that gives the terminal back as it was.
#pragma once

#include "platform/core.hpp"
#include "platform/terminal/keys.hpp"
#include "platform/terminal/sound.hpp"
#include "platform/terminal/window_size.hpp"
#include "platform/terminal/writer.hpp"
#include "platform/ticked_machine.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::term {

// What the environment tells of the terminal.
struct TerminalKind {
    ColourMode colours = ColourMode::Ansi16;
    CursorStyle cursor = CursorStyle::Decscusr;
    bool linuxConsole = false;
    // Asked to grow to 80x25 when smaller (window_size.hpp).
    bool growWindow = false;
};

// From TERM, COLORTERM and NO_COLOR (any of them may be null): monochrome with NO_COLOR
// set (no-color.org) or a terminal type without colours; the VGA palette where COLORTERM
// says truecolor or 24bit; the Linux console's own cursor and bright colours.
TerminalKind classifyTerminal(const char* term, const char* colorterm, const char* noColor);

class TerminalMachine final : public TickedMachine {
  public:
    // Key codes read ahead of the program at most (a key without a character takes two).
    // While that many wait, the machine reads nothing more from the terminal: the rest stays
    // in the kernel's buffer, and a pasting terminal waits for room there.
    static constexpr std::size_t TypeAheadCodes = 4096;

    TerminalMachine(int inFd, int outFd, TerminalKind kind);
    ~TerminalMachine() override;
    TerminalMachine(const TerminalMachine&) = delete;
    TerminalMachine& operator=(const TerminalMachine&) = delete;

    // Takes the terminal over: signal handlers, raw mode, the alternate screen, the speaker.
    // False (and nothing changed) when the input is no terminal.
    bool start();
    // Gives the terminal back (termios, main screen, cursor, mouse, attributes) and
    // silences the speaker. Safe to call more than once.
    void leave();

    std::int64_t monotonicMicros() override;
    void toneOn(int hertz) override;
    void toneOff() override;
    Date today() override;
    TimeOfDay timeOfDay() override;
    std::int64_t nextSecondAt() override;
    // Gives the terminal back, prints on the normal screen what the console wrote since its
    // last clear (ending with a line end), and ends the process with the code.
    [[noreturn]] void exit(int code) override;

    // Key codes read from the terminal that the program has not read yet.
    std::size_t keysAhead() const { return keys_.size(); }

  private:
    // Reads and decodes what input there is, without waiting.
    void pollInput() override;
    // While the notice of a too small terminal shows, input is held from the program.
    bool keysHeld() const override;
    void showFrame() override;
    void reportMouseMoves(bool on) override;
    // Waits for input, a signal or the moment until (of monotonicMicros), then handles what
    // came.
    void waitInput(std::int64_t until) override;
    // A signal's work is done on the way, and the delay goes on to its end.
    bool sleepToward(std::int64_t end, std::int64_t wake) override;
    // Reads at most that many bytes (what there is) and hands the keys on.
    void readInput(std::size_t most);
    // How many bytes may be read now without the keys ahead going past TypeAheadCodes.
    std::size_t readRoom() const;
    // Resolves an Esc or a sequence left unfinished past its timeout; not while input is held
    // back in the kernel (a full queue), where the rest of it may wait.
    void expireKeys();
    // Reading goes on after input was held back.
    void resumeKeys();
    void deliver(const std::vector<InputEvent>& events);
    // The self-pipe of the signal handlers: a resize, a return from a stop.
    void processSignals();
    void updateSize();
    void writeOut(std::string_view bytes);
    std::int64_t eventTime() const;
    [[noreturn]] void hangUp();

    int in_;
    int out_;
    TerminalKind kind_;
    ScreenWriter writer_;
    KeyDecoder decoder_;
    std::unique_ptr<ToneOutput> tone_;
    WindowGrowth growth_;
    std::vector<InputEvent> events_;
    bool stalled_ = false; // the queue was full: input may wait unread in the kernel
    std::string frame_;
    bool started_ = false;
    std::int64_t origin_ = 0; // steady clock at the start of the run
};

} // namespace platform::term
