#include "platform/terminal/keys.hpp"

#include "platform/cp437.hpp"
#include "platform/keys.hpp"

#include <algorithm>
#include <array>

namespace platform::term {

namespace {

// The keys without a character (platform::NamedKey) as numbers, for the arithmetic of the
// sequences (F1 + n).
constexpr int keyNumber(NamedKey k) {
    return static_cast<int>(k);
}
constexpr int F1 = keyNumber(NamedKey::F1), F2 = keyNumber(NamedKey::F2),
              F3 = keyNumber(NamedKey::F3), F4 = keyNumber(NamedKey::F4),
              F5 = keyNumber(NamedKey::F5), F6 = keyNumber(NamedKey::F6),
              F7 = keyNumber(NamedKey::F7), F11 = keyNumber(NamedKey::F11),
              F12 = keyNumber(NamedKey::F12), Home = keyNumber(NamedKey::Home),
              End = keyNumber(NamedKey::End), PageUp = keyNumber(NamedKey::PageUp),
              PageDown = keyNumber(NamedKey::PageDown), Insert = keyNumber(NamedKey::Insert),
              Delete = keyNumber(NamedKey::Delete), Up = keyNumber(NamedKey::Up),
              Down = keyNumber(NamedKey::Down), Left = keyNumber(NamedKey::Left),
              Right = keyNumber(NamedKey::Right);

// The key of a "CSI n ~" sequence (xterm, VT220, rxvt, tmux, the Linux console), with the
// modifiers some of those codes imply; -1 when unknown.
struct TildeKey {
    int key;
    int modifiers;
};

TildeKey tildeKey(int n) {
    switch (n) {
    case 1:
    case 7:
        return {Home, 0};
    case 2:
        return {Insert, 0};
    case 3:
        return {Delete, 0};
    case 4:
    case 8:
        return {End, 0};
    case 5:
        return {PageUp, 0};
    case 6:
        return {PageDown, 0};
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return {F1 + (n - 11), 0};
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return {F6 + (n - 17), 0};
    case 23:
        return {F11, 0};
    case 24:
        return {F12, 0};
    // The Linux console and rxvt send Shift+F3 to Shift+F10 as these.
    case 25:
    case 26:
        return {F3 + (n - 25), mods::Shift};
    case 28:
    case 29:
        return {F5 + (n - 28), mods::Shift};
    case 31:
    case 32:
    case 33:
    case 34:
        return {F7 + (n - 31), mods::Shift};
    default:
        return {-1, 0};
    }
}

// Modifier bits of an xterm parameter (1 + bits; Meta counts as Alt); -1 when absent.
int modifierBits(long parameter) {
    if (parameter < 2) {
        return parameter < 0 ? -1 : 0;
    }
    const long bits = parameter - 1;
    int out = static_cast<int>(bits & (mods::Shift | mods::Alt | mods::Ctrl));
    if ((bits & 8) != 0) {
        out |= mods::Alt;
    }
    return out;
}

// Numeric parameters of a CSI ("1;5" gives 1, 5; a missing one is -1).
std::vector<long> parseParameters(std::string_view text) {
    std::vector<long> out;
    long value = -1;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            value = std::min(value, 100'000L);
        } else if (c == ';' || c == ':') {
            out.push_back(value);
            value = -1;
        }
    }
    out.push_back(value);
    return out;
}

long parameterAt(const std::vector<long>& p, std::size_t i) {
    return i < p.size() ? p[i] : -1;
}

// The key of a final byte that names one by itself, the same after CSI ("CSI 1;5D") and SS3
// ("ESC O D"): the arrows, Home, End, F1-F4; -1 for the others.
int finalKey(std::uint8_t final) {
    static constexpr std::string_view Finals = "ABCDHFPQRS";
    static constexpr int Keys[] = {Up, Down, Right, Left, Home, End, F1, F2, F3, F4};
    const auto at = Finals.find(static_cast<char>(final));
    return at == std::string_view::npos ? -1 : Keys[at];
}

// rxvt's arrows with a modifier in the final byte: a to d (Shift after CSI, Ctrl after SS3).
int rxvtArrow(std::uint8_t final) {
    static constexpr int Keys[] = {Up, Down, Right, Left};
    return final >= 'a' && final <= 'd' ? Keys[final - 'a'] : -1;
}

// Control bytes as the DOS keyboard gives them.
void control(std::uint8_t b, std::vector<InputEvent>& out) {
    switch (b) {
    case '\r':
    case '\n':
        out.push_back(InputEvent::key(key::Enter));
        return;
    case 0x7F:
    case 0x08:
        out.push_back(InputEvent::key(key::Backspace));
        return;
    case 0x00:
        // Ctrl+@ (Ctrl+Space): DOS gives 0 and 3; a lone 0 would swallow the next key.
        out.push_back(InputEvent::scan(3));
        return;
    default:
        out.push_back(InputEvent::key(b)); // Tab 9, Ctrl+C 3, Ctrl+letters 1-26
        return;
    }
}

} // namespace

std::vector<std::uint8_t> keyCodes(const std::vector<InputEvent>& events) {
    std::vector<std::uint8_t> out;
    for (const auto& e : events) {
        if (e.kind != InputEvent::Kind::Key) {
            continue;
        }
        if (e.extended) {
            out.push_back(0);
        }
        out.push_back(e.code);
    }
    return out;
}

bool applyMouseReport(MouseState& state, const MouseReport& report) {
    if (report.wheel) {
        return false;
    }
    const MouseState before = state;
    // A terminal larger than 80x25 reports cells beyond it: the pointer stays on the screen.
    state.x = (std::clamp(report.column, 1, ScreenColumns) - 1) * 8;
    state.y = (std::clamp(report.row, 1, ScreenRows) - 1) * 8;
    const int bit = report.button == 0 ? 1 : report.button == 2 ? 2 : 0;
    if (report.press) {
        state.buttons |= bit;
    } else if (report.button == 3) {
        state.buttons = 0; // X10 does not say which button went up
    } else {
        state.buttons &= ~bit;
    }
    return state.x != before.x || state.y != before.y || state.buttons != before.buttons;
}

void KeyDecoder::reset() {
    state_ = State::Ground;
    escapes_ = 0;
    params_.clear();
    ss3Modifier_ = -1;
    x10Count_ = 0;
    utf8_.reset();
}

std::int64_t KeyDecoder::deadline() const {
    switch (state_) {
    case State::Ground:
        return -1;
    case State::Escape:
        return lastByte_ + EscTimeoutMicros;
    default:
        return lastByte_ + SequenceTimeoutMicros;
    }
}

void KeyDecoder::resume(std::int64_t now) {
    if (state_ != State::Ground) {
        lastByte_ = now;
    }
}

void KeyDecoder::expire(std::int64_t now, std::vector<InputEvent>& out) {
    const std::int64_t due = deadline();
    if (due < 0 || now < due) {
        return;
    }
    if (state_ == State::Escape) {
        for (int i = 0; i < escapes_; ++i) {
            out.push_back(InputEvent::key(key::Esc));
        }
    }
    // Any other unfinished sequence is dropped whole.
    reset();
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now, std::vector<InputEvent>& out) {
    for (char c : bytes) {
        // A byte that comes after the timeout of what waits is not part of it.
        expire(now, out);
        lastByte_ = now;
        byte(static_cast<std::uint8_t>(c), out);
    }
}

void KeyDecoder::byte(std::uint8_t b, std::vector<InputEvent>& out) {
    switch (state_) {
    case State::Ground:
        ground(b, out);
        return;
    case State::Escape:
        escape(b, out);
        return;
    case State::Csi:
        csi(b, out);
        return;
    case State::Ss3:
        ss3(b, out);
        return;
    case State::CsiBracket:
        // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
        reset();
        if (b >= 'A' && b <= 'E') {
            namedKey(F1 + (b - 'A'), -1, out);
        } else if (b < 0x40 || b > 0x7E) {
            ground(b, out);
        }
        return;
    case State::X10:
        x10_[x10Count_++] = b;
        if (x10Count_ == 3) {
            reset();
            const int cb = x10_[0] - 32;
            MouseReport m;
            m.column = x10_[1] - 32;
            m.row = x10_[2] - 32;
            m.wheel = (cb & 64) != 0;
            m.motion = (cb & 32) != 0;
            m.button = cb & 3;
            m.press = m.button != 3;
            if (m.column >= 1 && m.row >= 1) {
                out.push_back(InputEvent::pointer(m));
            }
        }
        return;
    case State::Utf8:
        switch (utf8_.feed(b)) {
        case Utf8Decoder::Step::More:
            return;
        case Utf8Decoder::Step::Done: {
            state_ = State::Ground;
            const int cp = utf8_.value() >= 0x80 ? cp437FromUnicode(utf8_.value()) : -1;
            if (cp >= 0x80) {
                out.push_back(InputEvent::key(static_cast<std::uint8_t>(cp)));
            }
            return;
        }
        default:
            reset(); // broken character: dropped, the byte starts afresh
            ground(b, out);
            return;
        }
    case State::Skip:
        if (b >= 0x40 && b <= 0x7E) {
            reset();
        } else if (b < 0x20 || b >= 0x80) {
            reset();
            ground(b, out);
        }
        return;
    }
}

void KeyDecoder::ground(std::uint8_t b, std::vector<InputEvent>& out) {
    if (b == 0x1B) {
        state_ = State::Escape;
        escapes_ = 1;
        return;
    }
    if (b < 0x20 || b == 0x7F) {
        control(b, out);
        return;
    }
    if (b < 0x80) {
        out.push_back(InputEvent::key(b));
        return;
    }
    if (utf8_.feed(b) == Utf8Decoder::Step::More) {
        state_ = State::Utf8;
    } // else not a UTF-8 lead byte: dropped
}

void KeyDecoder::escape(std::uint8_t b, std::vector<InputEvent>& out) {
    if (b == '[') {
        state_ = State::Csi;
        params_.clear();
        return;
    }
    if (b == 'O') {
        state_ = State::Ss3;
        ss3Modifier_ = -1;
        return;
    }
    if (b == 0x1B) {
        // ESC ESC: an Alt prefix if a sequence follows (rxvt's Alt+arrows), else two Escs.
        if (escapes_ == 2) {
            out.push_back(InputEvent::key(key::Esc));
        }
        escapes_ = 2;
        return;
    }
    const int escapes = escapes_;
    reset();
    if (escapes == 2) {
        out.push_back(InputEvent::key(key::Esc));
    }
    if (b >= 0x20 && b < 0x7F) {
        // Alt+character (the terminal's Meta sends ESC first).
        if (const std::uint8_t s = altScanOf(b); s != 0) {
            out.push_back(InputEvent::scan(s));
        }
        return;
    }
    out.push_back(InputEvent::key(key::Esc));
    ground(b, out);
}

void KeyDecoder::csi(std::uint8_t b, std::vector<InputEvent>& out) {
    if (params_.empty() && b == '[') {
        state_ = State::CsiBracket;
        return;
    }
    if (params_.empty() && b == 'M') {
        state_ = State::X10;
        x10Count_ = 0;
        return;
    }
    if (b >= 0x20 && b <= 0x3F && b != '$') {
        if (params_.size() >= 24) {
            reset();
            state_ = State::Skip;
            return;
        }
        params_.push_back(static_cast<char>(b));
        return;
    }
    if ((b >= 0x40 && b <= 0x7E) || b == '$') {
        dispatchCsi(static_cast<char>(b), out);
        return;
    }
    // A control or non-ASCII byte cuts the sequence short: it is dropped and the byte
    // counts on its own.
    reset();
    ground(b, out);
}

void KeyDecoder::dispatchCsi(char final, std::vector<InputEvent>& out) {
    const std::string params = params_;
    const bool alt = escapes_ == 2;
    reset();
    if (!params.empty() && params[0] == '<') {
        // SGR mouse: CSI < b ; column ; row M (press) or m (release).
        if (final != 'M' && final != 'm') {
            return;
        }
        const auto p = parseParameters(std::string_view(params).substr(1));
        if (p.size() < 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) {
            return;
        }
        MouseReport m;
        m.button = static_cast<int>(p[0] & 3);
        m.motion = (p[0] & 32) != 0;
        m.wheel = (p[0] & 64) != 0;
        m.column = static_cast<int>(p[1]);
        m.row = static_cast<int>(p[2]);
        m.press = final == 'M';
        if ((p[0] & 128) == 0) {
            out.push_back(InputEvent::pointer(m));
        }
        return;
    }
    if (!params.empty() && (params[0] < '0' || params[0] > ';')) {
        return; // private forms (CSI ? ..., CSI > ...) are no keys
    }
    for (char c : params) {
        if (c < '0' || c > ';') {
            return; // intermediate bytes: no key we know
        }
    }
    const auto p = parameterAt(parseParameters(params), 0);
    const auto second = parameterAt(parseParameters(params), 1);
    const int extra = alt ? mods::Alt : 0;
    auto withAlt = [extra](int m) { return m < 0 ? (extra != 0 ? extra : -1) : (m | extra); };

    const auto finalByte = static_cast<std::uint8_t>(final);
    if (const int key = finalKey(finalByte); key >= 0) {
        // "CSI 1;5D" carries the modifier second; old forms ("CSI 5D") carry it alone.
        const long parameter = second >= 0 ? second : (p > 1 ? p : -1);
        namedKey(key, withAlt(modifierBits(parameter)), out);
        return;
    }
    if (const int key = rxvtArrow(finalByte); key >= 0) {
        namedKey(key, withAlt(mods::Shift), out);
        return;
    }
    switch (final) {
    case '~':
    case '^':
    case '$':
    case '@': {
        const TildeKey k = tildeKey(static_cast<int>(p));
        if (k.key < 0) {
            return;
        }
        int m = modifierBits(second);
        // rxvt marks the modifiers with the final byte.
        const int marked = final == '^'   ? mods::Ctrl
                           : final == '$' ? mods::Shift
                           : final == '@' ? mods::Ctrl | mods::Shift
                                          : 0;
        if (k.modifiers != 0 || marked != 0) {
            m = (m < 0 ? 0 : m) | k.modifiers | marked;
        }
        namedKey(k.key, withAlt(m), out);
        return;
    }
    case 'Z':
        out.push_back(InputEvent::scan(scan::ShiftTab));
        return;
    default:
        return; // keypad 5 (E, G), focus reports and the rest: no DOS key
    }
}

void KeyDecoder::ss3(std::uint8_t b, std::vector<InputEvent>& out) {
    if (b >= '0' && b <= '9') {
        ss3Modifier_ = std::min((ss3Modifier_ < 0 ? 0 : ss3Modifier_) * 10 + (b - '0'), 1000);
        return;
    }
    const bool alt = escapes_ == 2;
    const int modifier = ss3Modifier_;
    reset();
    if (b < 0x40 || b > 0x7E) {
        ground(b, out);
        return;
    }
    int m = modifierBits(modifier);
    if (alt) {
        m = (m < 0 ? 0 : m) | mods::Alt;
    }
    if (const int key = finalKey(b); key >= 0) {
        namedKey(key, m, out);
        return;
    }
    if (const int key = rxvtArrow(b); key >= 0) {
        namedKey(key, (m < 0 ? 0 : m) | mods::Ctrl, out);
        return;
    }
    switch (b) {
    case 'M':
        out.push_back(InputEvent::key(key::Enter)); // keypad Enter
        return;
    case 'X':
        out.push_back(InputEvent::key('='));
        return;
    default:
        break;
    }
    // The keypad in application mode: ESC O j to ESC O y.
    static constexpr std::string_view Keypad = "*+,-./0123456789";
    if (b >= 'j' && b <= 'y') {
        out.push_back(InputEvent::key(static_cast<std::uint8_t>(Keypad[b - 'j'])));
    }
}

void KeyDecoder::namedKey(int key, int modifiers, std::vector<InputEvent>& out) {
    const int m = modifiers < 0 ? consoleModifiers_ : modifiers;
    const NamedKeyScans& s = NamedKeyTable[static_cast<std::size_t>(key)];
    const std::uint8_t code = (m & mods::Alt) != 0     ? s.alt
                              : (m & mods::Ctrl) != 0  ? s.ctrl
                              : (m & mods::Shift) != 0 ? s.shift
                                                       : s.plain;
    if (code != 0) {
        out.push_back(InputEvent::scan(code));
    }
}

} // namespace platform::term
