/*
 * Turns the screen memory into the bytes that bring the terminal to the same picture, appending
 * them to a string and leaving the writing to the caller. frame compares the cells with sent_, the
 * screen as last sent, and passes each changed one through moveTo, setPen and glyphOfCell. These
 * rely on a remembered cursor place, pen and cursor shape, so after anything else has drawn on the
 * terminal invalidate must be called, or the differences start from a wrong picture. A terminal
 * that is too small gets a notice instead.
 */
#include "platform/terminal/writer.hpp"

#include "platform/cp437.hpp"
#include "platform/palette.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform::term {

namespace {

// Button presses and releases reported (?1000), in the SGR form (?1006), and both off.
constexpr std::string_view MouseReportsOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view MouseReportsOff = "\x1b[?1000l\x1b[?1006l";

void appendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

// Selector 38 sets the foreground and 48 the background; rgb holds red in bits 16 to 23, green in
// 8 to 15 and blue in 0 to 7.
void appendRgb(std::string& out, int selector, std::uint32_t rgb) {
    out += std::to_string(selector);
    out += ";2;";
    out += std::to_string((rgb >> 16) & 0xFF);
    out += ';';
    out += std::to_string((rgb >> 8) & 0xFF);
    out += ';';
    out += std::to_string(rgb & 0xFF);
}

} // namespace

// Reads a colour attribute as a monochrome adapter would: 0x07 is plain, 0x0F bold, 0x01
// underlined, 0x70 reversed, 0x00 invisible and 0x08 faint. Other colours lose their hue and keep
// only bold and blink.
MonoLook monoLook(std::uint8_t attribute) {
    MonoLook look;
    const int fg = attribute & 0x07;
    const int bg = (attribute >> 4) & 0x07;
    look.blink = (attribute & 0x80) != 0;
    if (fg == 0 && bg == 0) {
        // A real adapter shows nothing here even with the intensity bit, but that is the
        // shadow's attribute, and the cells under a shadow keep their characters on a colour
        // display: shown dim, frames keep no holes.
        if ((attribute & 0x08) != 0) {
            look.faint = true;
        } else {
            look.invisible = true;
            // A blank cell has nothing to blink: 0x80 gives the same look as 0x00.
            look.blink = false;
        }
        return look;
    }
    look.bold = (attribute & 0x08) != 0;
    if (fg == 0 && bg == 7) {
        look.reverse = true;
        return look;
    }
    look.underline = fg == 1;
    return look;
}

// Wraps each sentence by words to the terminal's width, counted in code points and not in UTF-8
// bytes. Each sentence starts a line of its own.
std::vector<std::string> smallTerminalNotice(int columns, int rows) {
    const std::string sentences[] = {
        "La ventana es demasiado pequeña (" + std::to_string(columns) + "×" + std::to_string(rows) +
            ").",
        "Amplíela a 80 columnas y 25 filas como mínimo.",
        "Pulse Esc para salir del programa.",
    };
    // At least 1: with a width of 0 the loop that splits long words would take nothing off and
    // never end.
    const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::string> lines;
    for (const auto& sentence : sentences) {
        std::u32string line;
        auto flush = [&] {
            std::string utf8;
            for (char32_t cp : line) {
                appendUtf8(utf8, cp);
            }
            lines.push_back(std::move(utf8));
            line.clear();
        };
        const std::u32string text = decodeUtf8(sentence);
        std::size_t at = 0;
        while (at < text.size()) {
            // After the last word find returns npos, which min turns into the text's end; at then
            // passes the end and the loop stops.
            const std::size_t end = std::min(text.find(U' ', at), text.size());
            std::u32string word = text.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                flush();
            }
            // The line is empty here, since a word this long made the check above flush it. With a
            // width of 4, "ventana" leaves "vent" as a full line and goes on with "ana".
            while (word.size() > width) { // only a line of its own can hold part of it
                line = word.substr(0, width);
                word.erase(0, width);
                flush();
            }
            if (!line.empty()) {
                line += U' ';
            }
            line += word;
        }
        flush();
    }
    return lines;
}

// An unreadable size is taken as the full screen size, so the program's screen is drawn and not
// the notice. A real change forgets what was sent, which also redraws the notice with its new
// numbers.
void ScreenWriter::setTerminalSize(int columns, int rows) {
    if (columns <= 0 || rows <= 0) {
        columns = ScreenColumns;
        rows = ScreenRows;
    }
    if (columns == columns_ && rows == rows_) {
        return;
    }
    columns_ = columns;
    rows_ = rows;
    invalidate();
}

// Marks everything remembered as unknown. Columns and rows start at 1, so 0 matches no place and
// the next move is absolute; -1 is neither shown nor hidden, block nor line, so the next visible
// cursor sends both again.
void ScreenWriter::invalidate() {
    sentValid_ = false;
    noticeShown_ = false;
    penKnown_ = false;
    curColumn_ = 0;
    curRow_ = 0;
    cursorShown_ = -1;
    cursorBlock_ = -1;
}

// Splits the attribute: 0x1E is foreground 14 on background 1, and bit 7 is blink, which leaves
// the background only colours 0 to 7. In monochrome no colours are filled in.
ScreenWriter::Pen ScreenWriter::penOf(std::uint8_t attribute) const {
    Pen pen;
    if (colours_ == ColourMode::Mono) {
        const MonoLook look = monoLook(attribute);
        pen.bold = look.bold;
        pen.faint = look.faint;
        pen.underline = look.underline;
        pen.reverse = look.reverse;
        pen.blink = look.blink;
        return pen;
    }
    pen.fg = attribute & 0x0F;
    pen.bg = (attribute >> 4) & 0x07;
    pen.blink = (attribute & 0x80) != 0;
    // Here colours 8 to 15 are shown as bold plus the matching colour of 0 to 7.
    if (colours_ == ColourMode::BoldBright) {
        pen.bold = pen.fg >= 8;
    }
    return pen;
}

// An invisible look has no flag in the pen, so it is made by sending a space.
char32_t ScreenWriter::glyphOfCell(std::uint8_t ch, std::uint8_t attribute) const {
    if (colours_ == ColourMode::Mono && monoLook(attribute).invisible) {
        return U' ';
    }
    return glyphOf(ch);
}

// Sends one sequence with only what differs from the current pen, or nothing when they are equal.
// With an unknown pen it starts from a reset (0).
void ScreenWriter::setPen(const Pen& pen, std::string& out) {
    if (penKnown_ && pen == pen_) {
        return;
    }
    std::vector<std::string> codes;
    const bool all = !penKnown_;
    if (all) {
        codes.emplace_back("0");
    }
    // After the reset an attribute is off already, so only wanted ones are sent; otherwise only
    // those that change.
    auto flag = [&](bool want, bool had, const char* on, const char* off) {
        if (all ? want : want != had) {
            codes.emplace_back(want ? on : off);
        }
    };
    // Bold and faint share one reset (22), so an intensity change resets before it sets.
    if (all ? pen.bold || pen.faint : pen.bold != pen_.bold || pen.faint != pen_.faint) {
        // Going from bold to faint gives 22;2, as 2 alone would leave bold on. From plain to bold,
        // 1 is enough.
        if (!all && (pen_.bold || pen_.faint)) {
            codes.emplace_back("22");
        }
        if (pen.bold) {
            codes.emplace_back("1");
        }
        if (pen.faint) {
            codes.emplace_back("2");
        }
    }
    flag(pen.underline, pen_.underline, "4", "24");
    flag(pen.blink, pen_.blink, "5", "25");
    flag(pen.reverse, pen_.reverse, "7", "27");
    if (pen.fg >= 0 && (all || pen.fg != pen_.fg)) {
        std::string code;
        switch (colours_) {
        case ColourMode::TrueColour:
            appendRgb(code, 38, VgaPalette[static_cast<std::size_t>(pen.fg)]);
            break;
        case ColourMode::BoldBright:
            // The bright half was already sent as bold, so the base stays 30 for colours 8 to 15
            // too.
            appendNumber(code, 30 + ansiColour(pen.fg & 7));
            break;
        default:
            // Colours 8 to 15 use the bright codes from 90 on; the mask leaves the hue for
            // ansiColour.
            appendNumber(code, (pen.fg < 8 ? 30 : 90) + ansiColour(pen.fg & 7));
            break;
        }
        codes.push_back(code);
    }
    if (pen.bg >= 0 && (all || pen.bg != pen_.bg)) {
        std::string code;
        if (colours_ == ColourMode::TrueColour) {
            appendRgb(code, 48, VgaPalette[static_cast<std::size_t>(pen.bg)]);
        } else {
            appendNumber(code, 40 + ansiColour(pen.bg));
        }
        codes.push_back(code);
    }
    if (!codes.empty()) {
        out += "\x1b[";
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (i != 0) {
                out += ';';
            }
            out += codes[i];
        }
        out += 'm';
    }
    pen_ = pen;
    penKnown_ = true;
}

// Picks a short way to the place: a step right, writing the skipped cells again, a carriage return
// or an absolute address. Nothing is sent when the cursor is already there.
void ScreenWriter::moveTo(int column, int row, std::string& out) {
    if (curRow_ == row && curColumn_ == column) {
        return;
    }
    std::string best;
    if (curRow_ == row && curColumn_ > 0 && column > curColumn_) {
        const int gap = column - curColumn_;
        best = "\x1b[";
        // A step of one needs no number: ESC[C.
        if (gap > 1) {
            appendNumber(best, gap);
        }
        best += 'C';
        // Writing the cells in between again is shorter when they need no pen change (they
        // are unchanged, so the terminal shows what was sent).
        std::size_t cost = 0;
        // sent_ describes the terminal only while sentValid_ holds; during a full redraw the cells
        // cannot be repeated from it.
        bool samePen = penKnown_ && sentValid_;
        // From column 10 to 12 the step ESC[2C takes 4 bytes, while two ASCII cells in the current
        // pen take 2, so they are written again. The loop gives up once it costs as much as the
        // step.
        for (int c = curColumn_; c < column && samePen && cost < best.size(); ++c) {
            const auto at = static_cast<std::size_t>(cellOffset(c, row));
            samePen = penOf(sent_[at + 1]) == pen_;
            cost += utf8Length(glyphOfCell(sent_[at], sent_[at + 1]));
        }
        if (samePen && cost < best.size()) {
            for (int c = curColumn_; c < column; ++c) {
                const auto at = static_cast<std::size_t>(cellOffset(c, row));
                appendUtf8(out, glyphOfCell(sent_[at], sent_[at + 1]));
            }
            curColumn_ = column;
            return;
        }
    }
    // Needs only the row to be known, so it also serves after a write in the last column, when the
    // column is not.
    if (curRow_ == row && column == 1) {
        best = '\r';
    }
    // The shortest address, ESC[H, takes 3 bytes, so a way of 3 or fewer cannot be beaten.
    if (best.empty() || best.size() > 3) {
        std::string cup = "\x1b[";
        // Row and column 1 are the defaults and are left out: row 5, column 1 is ESC[5H, and row
        // 1, column 7 is ESC[;7H.
        if (row != 1) {
            appendNumber(cup, row);
        }
        if (column != 1) {
            cup += ';';
            appendNumber(cup, column);
        }
        cup += 'H';
        if (best.empty() || cup.size() < best.size()) {
            best = cup;
        }
    }
    out += best;
    curRow_ = row;
    curColumn_ = column;
}

void ScreenWriter::drawNotice(std::string& out) {
    out += "\x1b[0m\x1b[?25l\x1b[2J";
    penKnown_ = false;
    // Matches the hiding sent above, so cursorTail shows the cursor again once the screen is back.
    cursorShown_ = 0;
    const auto lines = smallTerminalNotice(columns_, rows_);
    // Centres the block: 3 lines in 24 rows start at row 11. With more lines than rows it starts
    // at row 1 and the rest is cut off below.
    const int top = std::max(1, (rows_ - static_cast<int>(lines.size())) / 2 + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = top + static_cast<int>(i);
        if (row > rows_) {
            break;
        }
        const std::u32string text = decodeUtf8(lines[i]);
        // The lines were wrapped to this width, so the column is at least 1: 34 characters in 80
        // columns start at column 24.
        const int column = (columns_ - static_cast<int>(text.size())) / 2 + 1;
        out += "\x1b[";
        appendNumber(out, row);
        out += ';';
        appendNumber(out, column);
        out += 'H';
        for (char32_t cp : text) {
            appendUtf8(out, cp);
        }
    }
    curRow_ = 0;
    curColumn_ = 0;
}

// Comes after the cells, because drawing them moves the cursor. While it is hidden, shape and
// place are not sent; they follow when it is shown again.
void ScreenWriter::cursorTail(const CursorRequest& cursor, std::string& out) {
    if (!cursor.visible) {
        if (cursorShown_ != 0) {
            out += "\x1b[?25l";
            cursorShown_ = 0;
        }
        return;
    }
    const int block = cursor.block ? 1 : 0;
    if (cursorBlock_ != block) {
        if (cursorStyle_ == CursorStyle::LinuxConsole) {
            out += cursor.block ? "\x1b[?6c" : "\x1b[?2c";
        } else {
            out += cursor.block ? "\x1b[1 q" : "\x1b[3 q"; // blinking, as the PC cursor
        }
        cursorBlock_ = block;
    }
    // Placed before it is shown, so it never flashes elsewhere.
    moveTo(std::clamp(cursor.column, 1, ScreenColumns), std::clamp(cursor.row, 1, ScreenRows), out);
    if (cursorShown_ != 1) {
        out += "\x1b[?25h";
        cursorShown_ = 1;
    }
}

// Appends what takes the terminal from the last frame to this one. Bells and mouse reporting come
// before the size check, so they go out even while the notice shows.
void ScreenWriter::frame(const ScreenMemory& screen, const CursorRequest& cursor,
                         std::string& out) {
    for (; bells_ > 0; --bells_) {
        out += '\a';
    }
    if (mouseWanted_ != mouseSent_) {
        out += mouseWanted_ ? MouseReportsOn : MouseReportsOff;
        mouseSent_ = mouseWanted_;
    }
    if (!fits()) {
        // Drawn once and kept until invalidate. It overwrites the screen, so sent_ no longer holds
        // and the next frame that fits is drawn in full.
        if (!noticeShown_) {
            drawNotice(out);
            noticeShown_ = true;
            sentValid_ = false;
        }
        return;
    }
    if (!sentValid_) {
        // Everything afresh: attributes reset, the whole terminal cleared (beyond 80x25
        // too), then every cell.
        out += "\x1b[0m\x1b[2J";
        penKnown_ = false;
        curRow_ = 0;
        curColumn_ = 0;
        noticeShown_ = false;
    } else if (std::memcmp(screen.data(), sent_.data(), sent_.size()) == 0) {
        // With the cells unchanged, only the cursor can differ.
        cursorTail(cursor, out);
        return;
    }
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const auto at = static_cast<std::size_t>(cellOffset(column, row));
            if (sentValid_ && screen[at] == sent_[at] && screen[at + 1] == sent_[at + 1]) {
                continue;
            }
            moveTo(column, row, out);
            setPen(penOf(screen[at + 1]), out);
            appendUtf8(out, glyphOfCell(screen[at], screen[at + 1]));
            // Past the last column the cursor's place depends on the terminal: ask again.
            curColumn_ = column == ScreenColumns ? 0 : column + 1;
        }
    }
    // Updated only after the loop: moveTo reads sent_ for the skipped cells, which are equal in
    // both screens.
    sent_ = screen;
    sentValid_ = true;
    cursorTail(cursor, out);
}

// With mouse set, reporting is switched on again as part of the takeover.
std::string ScreenWriter::enterSequence(bool mouse) const {
    // Alternate screen (?1049h), no wrap at the last column (?7l), keypad sends digits (ESC >).
    std::string out = "\x1b[?1049h\x1b[?7l\x1b>";
    if (mouse) {
        out += MouseReportsOn;
    }
    return out;
}

std::string ScreenWriter::leaveSequence() const {
    // CAN first: it ends any sequence a frame cut short left open.
    // Motion reports too (?1002), which another program may have left on.
    std::string out = "\x18\x1b[0m";
    out += MouseReportsOff;
    out += "\x1b[?1002l";
    out += cursorStyle_ == CursorStyle::LinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
    // Cursor and line wrap are restored before the switch to the main screen, which comes last.
    out += "\x1b[?25h\x1b[?7h\x1b[?1049l";
    if (cursorStyle_ == CursorStyle::LinuxConsole) {
        // The Linux console has no alternate screen: leave a clear one.
        out += "\x1b[H\x1b[2J";
    }
    return out;
}

} // namespace platform::term
