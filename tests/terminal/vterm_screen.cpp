#include "terminal/vterm_screen.hpp"

#include "platform/cp437.hpp"

#include <vterm.h>

#include <cstdint>
#include <cstdio>

namespace testsupport {

struct VtCallbacks {
    static int termProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<VtScreen*>(user);
        switch (prop) {
        case VTERM_PROP_ALTSCREEN:
            self->altScreen_ = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORVISIBLE:
            self->cursorVisible_ = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            self->cursorShape_ = value->number;
            break;
        case VTERM_PROP_CURSORBLINK:
            self->cursorBlink_ = value->boolean != 0;
            break;
        case VTERM_PROP_MOUSE:
            self->mouseMode_ = value->number;
            break;
        case VTERM_PROP_TITLE:
            self->title_ = value->string != nullptr ? value->string : "";
            self->titlesSet_.push_back(self->title_);
            break;
        default:
            break;
        }
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<VtScreen*>(user)->bells_;
        return 1;
    }
    static void output(const char* s, std::size_t len, void* user) {
        static_cast<VtScreen*>(user)->replies_.append(s, len);
    }
    // The sequences libvterm does not handle itself.
    static int csi(const char* leader, const long args[], int argcount, const char* intermed,
                   char command, void* user) {
        auto* self = static_cast<VtScreen*>(user);
        if (command == 't' && leader == nullptr && intermed == nullptr && argcount == 3 &&
            CSI_ARG(args[0]) == 8) {
            self->sizeRequests_.emplace_back(static_cast<int>(CSI_ARG(args[2])),
                                             static_cast<int>(CSI_ARG(args[1])));
        }
        // The title stack: 22 saves, 23 restores; the second argument names the window title
        // (0 both, 2 the window's; 1, the icon's alone, leaves the window title be).
        if (command == 't' && leader == nullptr && intermed == nullptr && argcount >= 1 &&
            (CSI_ARG(args[0]) == 22 || CSI_ARG(args[0]) == 23)) {
            const long which = argcount >= 2 && !CSI_ARG_IS_MISSING(args[1]) ? CSI_ARG(args[1]) : 0;
            const bool push = CSI_ARG(args[0]) == 22;
            ++(push ? self->titlePushes_ : self->titlePops_);
            if (self->titleStackOn_ && which != 1) {
                if (push) {
                    self->titleStack_.push_back(self->title_);
                } else if (!self->titleStack_.empty()) {
                    self->title_ = self->titleStack_.back();
                    self->titleStack_.pop_back();
                }
            }
        }
        return 1;
    }
};

namespace {

// The entries are positional and must follow the field order of the libvterm struct. Null entries
// are skipped by libvterm; damage needs no handler because cells are read when asked for.
const VTermScreenCallbacks ScreenCallbacks = {
    nullptr,                // damage
    nullptr,                // moverect
    nullptr,                // movecursor
    &VtCallbacks::termProp, // settermprop
    &VtCallbacks::bell,     // bell
    nullptr,                // resize
    nullptr,                // sb_pushline
    nullptr,                // sb_popline
};

VTermParserCallbacks fallbacks() {
    VTermParserCallbacks callbacks{};
    callbacks.csi = &VtCallbacks::csi;
    return callbacks;
}
const VTermParserCallbacks Fallbacks = fallbacks();

// The terminal's side of the colours, stated here on its own so that a wrong mapping in
// the writer cannot cancel itself out: ANSI colour n is DOS colour AnsiToDos[n] (red and
// blue swap places), and the 16 VGA colours as 0xRRGGBB.
constexpr int AnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint32_t Vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Gives 0 to 15 for a DOS colour, -1 for the terminal's default and -2 for anything outside the
// palette. Index 1 (ANSI red) becomes 4, and index 9 becomes 8 + 4 = 12. A direct RGB colour must
// match a Vga entry exactly: 0xAA5500 gives 6, while 0xAA5501 gives -2. The default test comes
// first because a default colour also carries an ordinary index or RGB value.
int dosColour(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        const int i = c.indexed.idx;
        if (i < 8) {
            return AnsiToDos[i];
        }
        if (i < 16) {
            return 8 + AnsiToDos[i - 8];
        }
        return -2;
    }
    const std::uint32_t rgb = (static_cast<std::uint32_t>(c.rgb.red) << 16) |
                              (static_cast<std::uint32_t>(c.rgb.green) << 8) | c.rgb.blue;
    for (int k = 0; k < 16; ++k) {
        if (Vga[k] == rgb) {
            return k;
        }
    }
    return -2;
}

} // namespace

VtScreen::VtScreen(int columns, int rows) : columns_(columns), rows_(rows) {
    // libvterm takes rows before columns, the reverse of this class.
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &VtCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &ScreenCallbacks, this);
    vterm_screen_set_unrecognised_fallbacks(screen_, &Fallbacks, this);
    // Without this libvterm has no alternate buffer and refuses the switch to it.
    vterm_screen_enable_altscreen(screen_, 1);
    // The hard reset prepares the screen for use. It follows the registration of the callbacks so
    // that the initial cursor properties it announces reach this object.
    vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
    // This also releases the screen and state objects, which belong to vt_; screen_ must not be
    // freed separately.
    vterm_free(vt_);
}

void VtScreen::feed(std::string_view bytes) {
    scanModes(bytes);
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

void VtScreen::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vt_, rows, columns);
    vterm_screen_flush_damage(screen_);
}

void VtScreen::setBoldHighBright(bool on) {
    // Affects colours selected from now on: with it on, bold with ANSI colour 1 is reported as
    // index 9, which dosColour turns into 12.
    vterm_state_set_bold_highbright(vterm_obtain_state(vt_), on ? 1 : 0);
}

VtCell VtScreen::cell(int column, int row) const {
    VtCell out;
    VTermScreenCell c{};
    // The range check runs before the library call, so a position outside the screen yields a
    // default VtCell.
    if (column < 1 || row < 1 || column > columns_ || row > rows_ ||
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c) == 0) {
        return out;
    }
    // An empty cell holds 0 and is read as a space, which keeps later text in its column.
    // Combining characters after the first code point are dropped.
    out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
    out.fg = dosColour(c.fg, true);
    out.bg = dosColour(c.bg, false);
    out.bold = c.attrs.bold != 0;
    out.underline = c.attrs.underline != 0;
    out.blink = c.attrs.blink != 0;
    out.reverse = c.attrs.reverse != 0;
    return out;
}

std::string VtScreen::text(int column, int row, int len) const {
    std::string out;
    for (int c = column; c < column + len; ++c) {
        platform::appendUtf8(out, cell(c, row).ch);
    }
    return out;
}

std::string VtScreen::rowText(int row) const {
    std::string out = text(1, row, columns_);
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// Searches the rows from the top, so a match cannot span two rows. {0, 0} means not found, since
// real positions start at 1; an empty string matches at {1, 1}.
std::pair<int, int> VtScreen::find(std::string_view utf8) const {
    for (int r = 1; r <= rows_; ++r) {
        // Column of a byte offset: count the code points before it.
        const std::string line = text(1, r, columns_);
        const auto at = line.find(utf8);
        if (at != std::string::npos) {
            int column = 1;
            for (std::size_t i = 0; i < at; ++i) {
                // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. For "═a",
                // the "a" is at byte 3, but only the first of those three bytes counts, giving
                // column 2.
                column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
            }
            return {column, r};
        }
    }
    return {0, 0};
}

std::string VtScreen::dump() const {
    std::string out;
    char label[16];
    for (int r = 1; r <= rows_; ++r) {
        std::snprintf(label, sizeof label, "%2d | ", r);
        out += label;
        out += text(1, r, columns_);
        out += "\n";
    }
    out += "colours (foreground, background as hex digits; '.' default, '?' other):\n";
    auto digit = [](int c) { return c == -1 ? '.' : c < 0 ? '?' : "0123456789ABCDEF"[c]; };
    for (int r = 1; r <= rows_; ++r) {
        std::snprintf(label, sizeof label, "%2d | ", r);
        out += label;
        // Each cell takes two characters, so column c starts 2 * (c - 1) characters after the
        // label.
        for (int c = 1; c <= columns_; ++c) {
            const VtCell cl = cell(c, r);
            out.push_back(digit(cl.fg));
            out.push_back(digit(cl.bg));
        }
        out += "\n";
    }
    return out;
}

int VtScreen::cursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

int VtScreen::cursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

bool VtScreen::penIsDefault() const {
    VTermState* state = vterm_obtain_state(vt_);
    VTermValue v{};
    for (VTermAttr a : {VTERM_ATTR_BOLD, VTERM_ATTR_UNDERLINE, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK,
                        VTERM_ATTR_REVERSE}) {
        v = VTermValue{};
        vterm_state_get_penattr(state, a, &v);
        // Underline is a number in libvterm, a style rather than a flag, hence its separate test.
        if (v.boolean != 0 || (a == VTERM_ATTR_UNDERLINE && v.number != 0)) {
            return false;
        }
    }
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
    if (!VTERM_COLOR_IS_DEFAULT_FG(&v.color)) {
        return false;
    }
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
    return VTERM_COLOR_IS_DEFAULT_BG(&v.color);
}

// Searches backwards so that the latest setting wins: after ?25l and then ?25h, mode 25 gives 1.
// The result is -1 if the mode was never set or reset.
int VtScreen::privateMode(int mode) const {
    for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) {
        if (it->first == mode) {
            return it->second;
        }
    }
    return -1;
}

std::vector<std::pair<int, int>> VtScreen::takeSizeRequests() {
    std::vector<std::pair<int, int>> out;
    // The swap leaves the member empty, so each request is handed out once.
    out.swap(sizeRequests_);
    return out;
}

std::string VtScreen::takeReplies() {
    std::string out;
    out.swap(replies_);
    return out;
}

// The state and the collected parameters are members, so a sequence split between two calls to
// feed is still recognised.
void VtScreen::scanModes(std::string_view bytes) {
    // States: 0 text, 1 after ESC, 2 after ESC [, 3 inside CSI ? parameters.
    for (char ch : bytes) {
        switch (scanState_) {
        case 0:
            scanState_ = ch == '\x1b' ? 1 : 0;
            break;
        case 1:
            // A second ESC restarts the sequence instead of ending it.
            scanState_ = ch == '[' ? 2 : ch == '\x1b' ? 1 : 0;
            break;
        case 2:
            if (ch == '?') {
                scanState_ = 3;
                scanParams_.clear();
            } else {
                scanState_ = ch == '\x1b' ? 1 : 0;
            }
            break;
        default:
            if ((ch >= '0' && ch <= '9') || ch == ';') {
                scanParams_.push_back(ch);
                break;
            }
            if (ch == 'h' || ch == 'l') {
                int value = 0;
                bool any = false;
                // The added semicolon closes the last number: "1049;25" followed by h records
                // {1049, 1} and {25, 1}. Empty parameters leave any false and record nothing.
                for (char p : scanParams_ + ";") {
                    if (p == ';') {
                        if (any) {
                            modes_.emplace_back(value, ch == 'h' ? 1 : 0);
                        }
                        value = 0;
                        any = false;
                    } else {
                        value = value * 10 + (p - '0');
                        any = true;
                    }
                }
            }
            // Any other byte ends the sequence without recording a mode, and an ESC here already
            // begins the next one.
            scanState_ = ch == '\x1b' ? 1 : 0;
            break;
        }
    }
}

} // namespace testsupport
