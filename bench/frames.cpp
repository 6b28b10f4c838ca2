/*
 * Works out how many bytes a program spent on its frames and how few would have led to the same
 * screens. measureFrames replays the output through libvterm, takes a snapshot of cells, cursor
 * and pen at each frame's end, and has classifyBytes sort the frame's bytes by purpose.
 * minimumBetween walks two neighbouring snapshots and adds up the cheapest moves, pen changes and
 * glyphs between them; it only counts lengths and builds no output. Each frame starts from the
 * state the program really left, so the bytes have to be replayed in order and without gaps.
 */
#include "bench/frames.hpp"

#include "platform/utf8.hpp"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <string>

namespace bench {

ByteParts& ByteParts::operator+=(const ByteParts& o) {
    glyphs += o.glyphs;
    addressing += o.addressing;
    colours += o.colours;
    cursor += o.cursor;
    erase += o.erase;
    modes += o.modes;
    return *this;
}

// Each byte goes to exactly one part, so the parts add up to b.size(). Glyphs are counted in
// bytes, as in minimumBetween: a character of three UTF-8 bytes adds 3.
ByteParts classifyBytes(std::string_view b) {
    ByteParts parts;
    std::size_t i = 0;
    while (i < b.size()) {
        const auto c = static_cast<unsigned char>(b[i]);
        // A CSI sequence has parameter bytes 0x30 to 0x3f, then intermediates 0x20 to 0x2f, then
        // one final byte. j stops behind the parameters and k at the final byte; CSI 1;31m is 7
        // bytes, all counted as colours.
        if (c == 0x1b && i + 1 < b.size() && b[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < b.size() && static_cast<unsigned char>(b[j]) >= 0x30 &&
                   static_cast<unsigned char>(b[j]) <= 0x3f) {
                ++j;
            }
            const std::string_view params = b.substr(i + 2, j - i - 2);
            std::size_t k = j;
            while (k < b.size() && static_cast<unsigned char>(b[k]) >= 0x20 &&
                   static_cast<unsigned char>(b[k]) <= 0x2f) {
                ++k;
            }
            const bool intermediates = k != j;
            // A sequence cut off by the end of the input has no final byte. NUL matches none of
            // the sets below, so the remainder counts as modes, and the min in the length keeps i
            // from passing the end.
            const char final = k < b.size() ? b[k] : '\0';
            const std::size_t len = std::min(k + 1, b.size()) - i;
            if (!intermediates && final == 'm') {
                parts.colours += len;
            } else if (!intermediates &&
                       std::string_view("HfABCDGdEF").find(final) != std::string_view::npos &&
                       (params.empty() || params[0] != '?')) {
                parts.addressing += len;
            } else if (params == "?25" && (final == 'h' || final == 'l')) {
                // Only ?25 by itself counts as cursor; a list such as ?25;1049 goes to modes.
                parts.cursor += len;
            } else if (!intermediates && (final == 'J' || final == 'K' || final == 'X') &&
                       (params.empty() || params[0] != '?')) {
                parts.erase += len;
            } else {
                parts.modes += len;
            }
            i += len;
        } else if (c == 0x1b) {
            const std::size_t len = std::min<std::size_t>(2, b.size() - i);
            if (len == 2 && (b[i + 1] == 'M' || b[i + 1] == 'D' || b[i + 1] == 'E')) {
                parts.addressing += len; // reverse index, index, next line
            } else {
                parts.modes += len;
            }
            i += len;
        } else if (c == '\r' || c == '\n' || c == '\b') {
            ++parts.addressing;
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            ++parts.modes; // bell, CAN, ...
            ++i;
        } else {
            ++parts.glyphs;
            ++i;
        }
    }
    return parts;
}

namespace {

using platform::utf8Length;

constexpr std::uint8_t Bold = 1, Underline = 2, Blink = 4, Reverse = 8, Italic = 16, Strike = 32;

struct Pen {
    std::int32_t fg = -1; // -1 default, 0-255 indexed, 0x1000000 | rgb
    std::int32_t bg = -1;
    std::uint8_t attrs = 0;
    bool operator==(const Pen&) const = default;
};

struct Cell {
    char32_t ch = U' ';
    Pen pen;
    bool operator==(const Cell&) const = default;
};

// The screen at the end of a frame, copied out of libvterm so that it survives the next feed.
// Columns and rows count from 1 and the cells lie row by row: with 80 columns, at(71, 25) is index
// 24 * 80 + 70 = 1990.
struct Snapshot {
    int columns = 0;
    int rows = 0;
    std::vector<Cell> cells;
    int cursorColumn = 1;
    int cursorRow = 1;
    bool cursorVisible = true;
    Pen pen;
    const Cell& at(int column, int row) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
    }
};

// Bit 24 keeps RGB values apart from palette indices: RGB black is 0x1000000, index 0 is 0. The
// default is tested first, because a default colour in libvterm carries an indexed or RGB value as
// well.
std::int32_t colourCode(const VTermColor& c, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        return c.indexed.idx;
    }
    return 0x1000000 | (static_cast<std::int32_t>(c.rgb.red) << 16) |
           (static_cast<std::int32_t>(c.rgb.green) << 8) | c.rgb.blue;
}

// Owns one terminal of fixed size whose state carries over from feed to feed, even in the middle
// of a sequence. libvterm keeps pointers to this object and to its callbacks_, so it must stay at
// one address, and copying is deleted.
class Replay {
  public:
    Replay(int columns, int rows) : columns_(columns), rows_(rows) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = &Replay::termProp;
        // Registered before the reset, so that property changes made by the reset already reach
        // termProp.
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        // Without this the screen layer has no second buffer for CSI ?1049h to switch to.
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~Replay() { vterm_free(vt_); }
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    void feed(std::string_view bytes) {
        if (!bytes.empty()) {
            vterm_input_write(vt_, bytes.data(), bytes.size());
            vterm_screen_flush_damage(screen_);
        }
    }

    Snapshot snapshot() const {
        Snapshot s;
        s.columns = columns_;
        s.rows = rows_;
        s.cells.resize(static_cast<std::size_t>(columns_ * rows_));
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < columns_; ++c) {
                VTermScreenCell v{};
                vterm_screen_get_cell(screen_, VTermPos{r, c}, &v);
                Cell& cell = s.cells[static_cast<std::size_t>(r * columns_ + c)];
                // An empty cell holds 0. Read as a space it equals a written space of the same
                // pen, so replacing one by the other is no change.
                cell.ch = v.chars[0] == 0 ? U' ' : static_cast<char32_t>(v.chars[0]);
                cell.pen.fg = colourCode(v.fg, true);
                cell.pen.bg = colourCode(v.bg, false);
                cell.pen.attrs = static_cast<std::uint8_t>(
                    (v.attrs.bold != 0 ? Bold : 0) | (v.attrs.underline != 0 ? Underline : 0) |
                    (v.attrs.blink != 0 ? Blink : 0) | (v.attrs.reverse != 0 ? Reverse : 0) |
                    (v.attrs.italic != 0 ? Italic : 0) | (v.attrs.strike != 0 ? Strike : 0));
            }
        }
        VTermState* state = vterm_obtain_state(vt_);
        VTermPos pos{};
        vterm_state_get_cursorpos(state, &pos);
        s.cursorRow = pos.row + 1;
        s.cursorColumn = pos.col + 1;
        s.cursorVisible = cursorVisible_;
        // This is the pen the next glyph would get, not that of a cell. minimumBetween starts from
        // it, so a colour that is already set is not paid for again.
        VTermValue v{};
        vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
        s.pen.fg = colourCode(v.color, true);
        vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
        s.pen.bg = colourCode(v.color, false);
        const std::array<std::pair<VTermAttr, std::uint8_t>, 6> flags = {{
            {VTERM_ATTR_BOLD, Bold},
            {VTERM_ATTR_UNDERLINE, Underline},
            {VTERM_ATTR_BLINK, Blink},
            {VTERM_ATTR_REVERSE, Reverse},
            {VTERM_ATTR_ITALIC, Italic},
            {VTERM_ATTR_STRIKE, Strike},
        }};
        for (const auto& [attr, bit] : flags) {
            v = VTermValue{};
            vterm_state_get_penattr(state, attr, &v);
            // Underline comes as a style number, and any style sets the bit; the other attributes
            // are booleans.
            const bool on = attr == VTERM_ATTR_UNDERLINE ? v.number != 0 : v.boolean != 0;
            if (on) {
                s.pen.attrs = static_cast<std::uint8_t>(s.pen.attrs | bit);
            }
        }
        return s;
    }

  private:
    // Static because libvterm takes a plain function pointer; user is the Replay passed at
    // registration. It is the only source of the cursor's visibility here.
    static int termProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            static_cast<Replay*>(user)->cursorVisible_ = value->boolean != 0;
        }
        return 1;
    }

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    int columns_;
    int rows_;
    bool cursorVisible_ = true;
};

std::size_t digits(int n) {
    std::size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// The SGR parameter text of one colour, as foreground or background.
std::size_t colourParam(std::int32_t colour, bool foreground) {
    if (colour < 0) {
        return 2; // 39, 49
    }
    if (colour < 8) {
        return 2; // 3x, 4x
    }
    if (colour < 16) {
        return foreground ? 2 : 3; // 9x, 10x
    }
    if (colour < 256) {
        // 38;5;196 is 8 characters: 5 up to the last semicolon and 3 digits.
        return 5 + digits(colour); // 38;5;n
    }
    const int rgb = colour & 0xFFFFFF;
    // 38;2;255;0;0 is 5 + 3 + 1 + 1 + 1 + 1 = 12 characters. The mask above removes bit 24, which
    // would otherwise turn a red of 255 into 511.
    return 5 + digits(rgb >> 16) + 1 + digits((rgb >> 8) & 0xFF) + 1 + digits(rgb & 0xFF);
}

// An attribute on (1, 4, 5, 7, 3, 9) or off (22, 24, 25, 27, 23, 29).
std::size_t attrParam(bool on) {
    return on ? 1 : 2;
}

// params is the length of the parameters without their semicolons. For 1;31 it is 3 with a count
// of 2, which gives 2 + 3 + 1 + 1 = 7 bytes.
std::size_t sgrBytes(std::size_t params, std::size_t count) {
    return count == 0 ? 3 : 2 + params + (count - 1) + 1;
}

// The shortest SGR sequence from pen a to pen b.
std::size_t penChange(const Pen& a, const Pen& b) {
    if (a == b) {
        return 0;
    }
    constexpr std::array<std::uint8_t, 6> bits = {Bold, Underline, Blink, Reverse, Italic, Strike};
    // The changes only.
    std::size_t params = 0;
    std::size_t count = 0;
    for (const auto bit : bits) {
        if ((a.attrs & bit) != (b.attrs & bit)) {
            params += attrParam((b.attrs & bit) != 0);
            ++count;
        }
    }
    if (a.fg != b.fg) {
        params += colourParam(b.fg, true);
        ++count;
    }
    if (a.bg != b.bg) {
        params += colourParam(b.bg, false);
        ++count;
    }
    const std::size_t delta = sgrBytes(params, count);
    // A reset, then what differs from the default.
    std::size_t rparams = 0;
    std::size_t rcount = 0;
    for (const auto bit : bits) {
        if ((b.attrs & bit) != 0) {
            rparams += 1;
            ++rcount;
        }
    }
    if (b.fg >= 0) {
        rparams += colourParam(b.fg, true);
        ++rcount;
    }
    if (b.bg >= 0) {
        rparams += colourParam(b.bg, false);
        ++rcount;
    }
    // The added parameter is the 0 that resets. From bold and underlined to plain red the changes
    // are 22;24;31, 11 bytes, while 0;31 needs 7; going back to the default is CSI m, 3 bytes.
    const std::size_t reset = rcount == 0 ? 3 : sgrBytes(rparams + 1, rcount + 1);
    return std::min(delta, reset);
}

// Two steps left cost 4 bytes as CSI 2 D but 2 as backspaces; for five steps CSI still costs 4 and
// wins. n has to be at least 1, which the callers ensure by handling equal positions first.
std::size_t countedMove(int n, std::size_t single) {
    // CSI n X, or the parameterless form for one step; or n single-byte moves.
    const std::size_t csi = 3 + (n > 1 ? digits(n) : 0);
    return std::min(csi, single * static_cast<std::size_t>(n));
}

// A cost that loses every comparison with a real sequence, yet is small enough to be multiplied by
// a number of columns without overflow.
constexpr std::size_t Never = 1u << 20;

// From column 3 to 10, CHA takes 5 bytes and CUF 7 takes 4, so the result is 4. No single-byte
// step to the right is considered, hence Never there; writing over the cells in between is priced
// by minimumBetween.
std::size_t horizontal(int from, int to) {
    if (from == to) {
        return 0;
    }
    std::size_t best = 3 + (to != 1 ? digits(to) : 0); // CHA
    if (to == 1) {
        best = 1; // CR
    }
    if (to > from) {
        best = std::min(best, countedMove(to - from, Never)); // CUF
    } else {
        best = std::min(best, countedMove(from - to, 1)); // CUB or BS
    }
    return best;
}

// These moves keep the column, so move can add the cost of horizontal to them. One row up is 2
// bytes by RI against 3 by CUU; three rows down are 3 line feeds against 4 bytes by CUD.
std::size_t vertical(int from, int to) {
    if (from == to) {
        return 0;
    }
    std::size_t best = 3 + (to != 1 ? digits(to) : 0); // VPA
    if (to > from) {
        best = std::min(best, countedMove(to - from, 1)); // CUD or LF
    } else {
        best = std::min(best, countedMove(from - to, 2)); // CUU or RI
    }
    return best;
}

// The shortest cursor addressing from (fc, fr) to (tc, tr). rewrite: what writing the cells
// in between again costs (same row, forward), Never when that is not possible.
std::size_t move(int fc, int fr, int tc, int tr, std::size_t rewrite) {
    if (fc == tc && fr == tr) {
        return 0;
    }
    // A row or column of 1 is left out: (7, 1) is CSI ;7H with 5 bytes, (41, 13) is CSI 13;41H
    // with 8.
    std::size_t best = 2 + (tr != 1 ? digits(tr) : 0) + (tc != 1 ? 1 + digits(tc) : 0) + 1; // CUP
    best = std::min(best, vertical(fr, tr) + horizontal(fc, tc));
    if (fr == tr && tc > fc) {
        best = std::min(best, rewrite);
    }
    return best;
}

// The shortest output from before to after (see the header).
ByteParts minimumBetween(const Snapshot& before, const Snapshot& after, int& changed) {
    // Changed cells are visited row by row, left to right. column, row and pen follow the imagined
    // output, and the price of each cell depends on where the one before left them.
    ByteParts m;
    int column = before.cursorColumn;
    int row = before.cursorRow;
    Pen pen = before.pen;
    changed = 0;
    for (int r = 1; r <= after.rows; ++r) {
        for (int c = 1; c <= after.columns; ++c) {
            const Cell& cell = after.at(c, r);
            if (cell == before.at(c, r)) {
                continue;
            }
            ++changed;
            std::size_t rewrite = Never;
            // The cells from the cursor up to c are unchanged, so they may be written again
            // instead of jumped over, provided each has the current pen. Three ASCII cells cost 3
            // bytes this way, one less than CUF 3.
            if (r == row && c > column) {
                rewrite = 0;
                for (int g = column; g < c && rewrite != Never; ++g) {
                    const Cell& gap = after.at(g, r);
                    rewrite = gap.pen == pen ? rewrite + utf8Length(gap.ch) : Never;
                }
            }
            m.addressing += move(column, row, c, r, rewrite);
            m.colours += penChange(pen, cell.pen);
            pen = cell.pen;
            m.glyphs += utf8Length(cell.ch);
            column = std::min(c + 1, after.columns); // autowrap is off: the last column stays
            row = r;
        }
    }
    if (after.cursorVisible != before.cursorVisible) {
        m.cursor += 6; // CSI ? 25 h / l
    }
    // A hidden cursor may end anywhere, but a visible one has to reach its place even if no cell
    // changed.
    if (after.cursorVisible) {
        m.addressing += move(column, row, after.cursorColumn, after.cursorRow, Never);
    }
    return m;
}

// Holds when at least one cell changed, no change lies outside rect, and the cursor looks the
// same; where a hidden cursor stands does not matter. A frame that changes nothing gives false, so
// its bytes are still counted.
bool onlyIn(const Snapshot& a, const Snapshot& b, const CellRect& rect) {
    bool any = false;
    for (int r = 1; r <= a.rows; ++r) {
        for (int c = 1; c <= a.columns; ++c) {
            if (!(a.at(c, r) == b.at(c, r))) {
                if (!rect.contains(c, r)) {
                    return false;
                }
                any = true;
            }
        }
    }
    return any && a.cursorVisible == b.cursorVisible &&
           (!b.cursorVisible || (a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow));
}

} // namespace

// ends holds offsets into output, each just behind the last byte of a frame, in rising order.
// Bytes behind the last of them are not measured.
FrameCost measureFrames(std::string_view output, std::size_t from,
                        const std::vector<std::size_t>& ends, int columns, int rows,
                        CellRect skipOnly) {
    FrameCost cost;
    Replay replay(columns, rows);
    from = std::min(from, output.size());
    // What came before is replayed without being priced, so that the first frame is compared with
    // the right cells, cursor and pen.
    replay.feed(output.substr(0, from));
    Snapshot before = replay.snapshot();
    std::size_t at = from;
    for (std::size_t end : ends) {
        end = std::min(end, output.size());
        // An end that does not lie beyond the previous one, such as a duplicate, makes no frame.
        if (end <= at) {
            continue;
        }
        const std::string_view bytes = output.substr(at, end - at);
        replay.feed(bytes);
        Snapshot after = replay.snapshot();
        at = end;
        // A rectangle whose right is less than its left switches skipping off. A skipped frame
        // adds no bytes to either side, but before still has to advance, or its changes would be
        // charged to the next frame's minimum.
        if (skipOnly.right >= skipOnly.left && onlyIn(before, after, skipOnly)) {
            ++cost.skipped;
            before = std::move(after);
            continue;
        }
        int changed = 0;
        ByteParts minimum = minimumBetween(before, after, changed);
        const ByteParts actual = classifyBytes(bytes);
        // What is no cell costs the minimum what the program sent for it.
        minimum.modes += actual.modes;
        cost.actual += actual;
        cost.minimum += minimum;
        cost.cellsChanged += changed;
        ++cost.frames;
        before = std::move(after);
    }
    return cost;
}

} // namespace bench
