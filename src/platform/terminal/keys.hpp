// The key decoder of the terminal backend: turns the bytes a terminal sends for keys and mouse
// reports into the DOS key codes the programs read (an ordinary key gives its code, a key
// without a character gives 0 and then its scan code) and into mouse reports.
//
// It is a pure function of the bytes and the moments they arrived: nothing here touches the
// terminal. It understands the xterm forms (CSI and SS3, with modifier parameters), the rxvt
// forms, tmux's Home/End, the Linux console's F1-F5, UTF-8 text (turned back into code page
// 437 where the character exists there) and xterm's SGR (1006) and X10 mouse reports.
// Unknown sequences and characters code page 437 lacks are dropped whole.
#pragma once

#include "platform/platform.hpp"
#include "platform/utf8.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::term {

// Modifier bits, as xterm numbers them in its parameter (parameter = 1 + bits).
namespace mods {
inline constexpr int Shift = 1, Alt = 2, Ctrl = 4;
} // namespace mods

// One mouse report as the terminal sent it (cells counted from 1).
struct MouseReport {
    int column = 1;
    int row = 1;
    int button = 0;      // 0 left, 1 middle, 2 right, 3 "released" (X10: which one is unknown)
    bool press = false;  // false: a release
    bool motion = false; // the pointer moved with the button held
    bool wheel = false;
};

struct InputEvent {
    enum class Kind { Key, Mouse } kind = Kind::Key;
    // A key: extended keys (no character) carry their scan code, the others their code.
    bool extended = false;
    std::uint8_t code = 0;
    MouseReport mouse{};

    static InputEvent key(std::uint8_t c) { return {Kind::Key, false, c, {}}; }
    static InputEvent scan(std::uint8_t s) { return {Kind::Key, true, s, {}}; }
    static InputEvent pointer(const MouseReport& m) { return {Kind::Mouse, false, 0, m}; }
};

// The DOS codes of a list of events, flattened as readKey delivers them (0 before each scan
// code); mouse reports are skipped.
std::vector<std::uint8_t> keyCodes(const std::vector<InputEvent>& events);

// Applies a mouse report to the driver's status (x = (column - 1) * 8, y = (row - 1) * 8 on
// the 640x200 grid; buttons 1 left, 2 right). Returns whether the status changed.
bool applyMouseReport(MouseState& state, const MouseReport& report);

class KeyDecoder {
  public:
    // A lone Esc is the Esc key once this long passed without a following byte.
    static constexpr std::int64_t EscTimeoutMicros = 25'000;
    // A sequence that started but stays unfinished this long is dropped.
    static constexpr std::int64_t SequenceTimeoutMicros = 500'000;

    // Decodes bytes that arrived at the moment now (microseconds of a steady clock).
    void feed(std::string_view bytes, std::int64_t now, std::vector<InputEvent>& out);
    // Resolves what has waited past its timeout by the moment now.
    void expire(std::int64_t now, std::vector<InputEvent>& out);
    // The moment at which expire() will have something to resolve, or -1.
    std::int64_t deadline() const;
    // The reader held input back (its queue was full) and reads on at the moment now: the
    // rest of a sequence may have waited in the kernel all along, so what the decoder holds
    // counts from now, as if its last byte had just come.
    void resume(std::int64_t now);
    // Modifiers held on the Linux console (which sends Ctrl+Left as plain Left): added to
    // keys whose sequence carries no modifier of its own.
    void setConsoleModifiers(int modifiers) { consoleModifiers_ = modifiers; }

  private:
    enum class State { Ground, Escape, Csi, Ss3, CsiBracket, X10, Utf8, Skip };

    void byte(std::uint8_t b, std::vector<InputEvent>& out);
    void ground(std::uint8_t b, std::vector<InputEvent>& out);
    void escape(std::uint8_t b, std::vector<InputEvent>& out);
    void csi(std::uint8_t b, std::vector<InputEvent>& out);
    void ss3(std::uint8_t b, std::vector<InputEvent>& out);
    void dispatchCsi(char final, std::vector<InputEvent>& out);
    // A navigation or function key with xterm modifier bits (-1: none given).
    void namedKey(int key, int modifiers, std::vector<InputEvent>& out);
    void reset();

    State state_ = State::Ground;
    int escapes_ = 0;      // Esc bytes at the start of the sequence (2: Alt prefix)
    std::string params_;   // parameter and intermediate bytes of a CSI
    int ss3Modifier_ = -1; // digits of an old-style SS3 modifier (ESC O 5 D)
    std::uint8_t x10_[3]{};
    int x10Count_ = 0;
    Utf8Decoder utf8_;
    std::int64_t lastByte_ = 0;
    int consoleModifiers_ = 0;
};

} // namespace platform::term
