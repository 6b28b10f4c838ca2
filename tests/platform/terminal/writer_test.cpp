// The screen writer checked against a real terminal emulator: its output is fed into
// libvterm and all 2000 cells compared with screen memory after every frame.
#include "platform/cp437.hpp"
#include "platform/terminal/writer.hpp"
#include "platform/utf8.hpp"
#include "terminal/vterm_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using platform::ScreenMemory;
using platform::term::ColourMode;
using platform::term::CursorRequest;
using platform::term::CursorStyle;
using platform::term::ScreenWriter;
using testsupport::VtCell;
using testsupport::VtScreen;

namespace {

std::size_t at(int column, int row) {
    return static_cast<std::size_t>(platform::cellOffset(column, row));
}

// What the terminal must show for a cell of screen memory in a colour mode.
VtCell expectedCell(ColourMode mode, std::uint8_t ch, std::uint8_t attribute) {
    VtCell c;
    c.ch = platform::glyphOf(ch);
    if (mode == ColourMode::Mono) {
        const auto look = platform::term::monoLook(attribute);
        if (look.invisible) {
            c.ch = U' ';
        }
        c.bold = look.bold;
        c.underline = look.underline;
        c.reverse = look.reverse;
        c.blink = look.blink;
        return c;
    }
    c.fg = attribute & 0x0F;
    c.bg = (attribute >> 4) & 0x07;
    c.blink = (attribute & 0x80) != 0;
    c.bold = mode == ColourMode::BoldBright && c.fg >= 8;
    return c;
}

::testing::AssertionResult showsScreen(const VtScreen& vt, ColourMode mode,
                                       const ScreenMemory& screen) {
    int bad = 0;
    std::string report;
    for (int row = 1; row <= platform::ScreenRows; ++row) {
        for (int column = 1; column <= platform::ScreenColumns; ++column) {
            const auto i = at(column, row);
            const VtCell want = expectedCell(mode, screen[i], screen[i + 1]);
            const VtCell got = vt.cell(column, row);
            if (got.ch != want.ch || got.fg != want.fg || got.bg != want.bg ||
                got.blink != want.blink || got.bold != want.bold ||
                got.underline != want.underline || got.reverse != want.reverse) {
                if (bad++ < 5) {
                    report += '(' + std::to_string(column) + "," + std::to_string(row) + ") byte " +
                              std::to_string(screen[i]) + " attribute " +
                              std::to_string(screen[i + 1]) + ": shows U+" +
                              std::to_string(static_cast<unsigned>(got.ch)) + " " +
                              std::to_string(got.fg) + "/" + std::to_string(got.bg) +
                              (got.blink ? " blink" : "") + (got.bold ? " bold" : "") +
                              (got.underline ? " underline" : "") +
                              (got.reverse ? " reverse" : "") + "\n";
                }
            }
        }
    }
    if (bad == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << bad << " cells differ:\n" << report;
}

::testing::AssertionResult showsCursor(const VtScreen& vt, const CursorRequest& c) {
    if (vt.cursorVisible() != c.visible) {
        return ::testing::AssertionFailure() << "cursor visible " << vt.cursorVisible();
    }
    if (!c.visible) {
        return ::testing::AssertionSuccess();
    }
    if (vt.cursorColumn() != c.column || vt.cursorRow() != c.row) {
        return ::testing::AssertionFailure()
               << "cursor at (" << vt.cursorColumn() << "," << vt.cursorRow() << "), expected ("
               << c.column << "," << c.row << ")";
    }
    const int shape = c.block ? 1 : 2; // block, underline
    if (vt.cursorShape() != shape || !vt.cursorBlink()) {
        return ::testing::AssertionFailure() << "cursor shape " << vt.cursorShape();
    }
    return ::testing::AssertionSuccess();
}

// Screen changes of the kinds programs make: scattered cells, a filled window, a text run
// in one attribute, nothing at all.
void change(std::mt19937& rng, ScreenMemory& s) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    switch (pick(0, 3)) {
    case 0:
        for (int k = pick(1, 12); k > 0; --k) {
            const auto i = at(pick(1, 80), pick(1, 25));
            s[i] = static_cast<std::uint8_t>(pick(0, 255));
            s[i + 1] = static_cast<std::uint8_t>(pick(0, 255));
        }
        break;
    case 1: {
        const int left = pick(1, 70), top = pick(1, 20);
        const int right = pick(left, 80), bottom = pick(top, 25);
        const auto ch = static_cast<std::uint8_t>(pick(0, 255));
        const auto attr = static_cast<std::uint8_t>(pick(0, 255));
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) {
                s[at(c, r)] = ch;
                s[at(c, r) + 1] = attr;
            }
        }
        break;
    }
    case 2: {
        const int row = pick(1, 25), from = pick(1, 80), len = pick(1, 81 - from);
        const auto attr = static_cast<std::uint8_t>(pick(0, 255));
        for (int c = from; c < from + len; ++c) {
            s[at(c, row)] = static_cast<std::uint8_t>(pick(32, 126));
            s[at(c, row) + 1] = attr;
        }
        break;
    }
    default:
        break;
    }
}

struct ModeCase {
    const char* name;
    ColourMode mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class WriterModes : public ::testing::TestWithParam<ModeCase> {};

} // namespace

TEST_P(WriterModes, RandomFramesAndDiffsShowEveryCellExactly) {
    const ColourMode mode = GetParam().mode;
    std::mt19937 rng(20260310);
    ScreenWriter writer(mode, CursorStyle::Decscusr);
    VtScreen vt(80, 25);
    vt.setBoldHighBright(mode == ColourMode::BoldBright);
    vt.feed(writer.enterSequence(false));

    ScreenMemory screen{};
    for (auto& b : screen) {
        b = static_cast<std::uint8_t>(rng());
    }
    CursorRequest cursor{false, false, 1, 1};
    std::string out;
    writer.frame(screen, cursor, out);
    vt.feed(out);
    ASSERT_TRUE(showsScreen(vt, mode, screen));

    for (int frame = 0; frame < 300; ++frame) {
        change(rng, screen);
        cursor.visible = rng() % 3 != 0;
        cursor.block = rng() % 2 == 0;
        cursor.column = static_cast<int>(rng() % 80) + 1;
        cursor.row = static_cast<int>(rng() % 25) + 1;
        out.clear();
        writer.frame(screen, cursor, out);
        vt.feed(out);
        ASSERT_TRUE(showsScreen(vt, mode, screen)) << "after frame " << frame;
        ASSERT_TRUE(showsCursor(vt, cursor)) << "after frame " << frame;
        // Every control byte in the output starts or belongs to a control sequence,
        // moves to the line start or rings: cell contents never become control bytes.
        for (char ch : out) {
            const auto b = static_cast<unsigned char>(ch);
            ASSERT_TRUE(b >= 0x20 || b == 0x1B || b == '\r') << "byte " << int(b);
            ASSERT_NE(b, 0x7F);
        }
    }
    // A frame with nothing new writes nothing.
    out.clear();
    writer.frame(screen, cursor, out);
    EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(Colours, WriterModes,
                         ::testing::Values(ModeCase{"Ansi16", ColourMode::Ansi16},
                                           ModeCase{"BoldBright", ColourMode::BoldBright},
                                           ModeCase{"TrueColour", ColourMode::TrueColour},
                                           ModeCase{"Mono", ColourMode::Mono}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Writer, AnsiColoursSwapRedAndBlueAgainstDos) {
    // DOS 1 is blue (ANSI 4), DOS 4 red (ANSI 1), DOS 6 brown (ANSI 3), DOS 14 yellow.
    EXPECT_EQ(platform::term::ansiColour(1), 4);
    EXPECT_EQ(platform::term::ansiColour(4), 1);
    EXPECT_EQ(platform::term::ansiColour(6), 3);
    EXPECT_EQ(platform::term::ansiColour(3), 6);
    ScreenWriter writer(ColourMode::Ansi16, CursorStyle::Decscusr);
    ScreenMemory screen{};
    for (int c = 1; c <= 80; ++c) {
        screen[at(c, 1)] = 'x';
        screen[at(c, 1) + 1] = 0x1E; // 14 on 1
    }
    std::string out;
    writer.frame(screen, CursorRequest{false, false, 1, 1}, out);
    EXPECT_NE(out.find("93;44m"), std::string::npos) << out;
    // The pen is set once for the whole run of cells in the same attribute: the reset,
    // row 1, and rows 2 to 25 in attribute 0.
    EXPECT_EQ(std::count(out.begin(), out.end(), 'm'), 3) << out;
    EXPECT_NE(out.find("\x1b[30;40m"), std::string::npos) << out;
}

TEST(Writer, ChangedCellsCostFewBytes) {
    ScreenWriter writer(ColourMode::Ansi16, CursorStyle::Decscusr);
    ScreenMemory screen{};
    std::string out;
    const CursorRequest hidden{false, false, 1, 1};
    writer.frame(screen, hidden, out);
    // The clock's eight cells changing once a second.
    for (int c = 71; c <= 78; ++c) {
        screen[at(c, 25)] = '0';
        screen[at(c, 25) + 1] = 0x70;
    }
    out.clear();
    writer.frame(screen, hidden, out);
    EXPECT_LE(out.size(), 24u) << out; // CSI 25;71H, one SGR, eight digits
    // Two changes on one row with unchanged cells of the same pen between them: the cells in
    // between are written again rather than addressed around.
    screen[at(72, 25)] = '1';
    screen[at(74, 25)] = '2';
    out.clear();
    writer.frame(screen, hidden, out);
    EXPECT_EQ(out, "\x1b[25;72H102");
}

TEST(Writer, LargerTerminalGetsTheScreenTopLeftAndTheRestCleared) {
    ScreenWriter writer(ColourMode::Ansi16, CursorStyle::Decscusr);
    VtScreen vt(100, 30);
    vt.feed(std::string(3000, '#')); // what the terminal showed before
    writer.setTerminalSize(100, 30);
    ScreenMemory screen{};
    for (int i = 0; i < platform::ScreenBytes; i += 2) {
        screen[static_cast<std::size_t>(i)] = 0xDB;
        screen[static_cast<std::size_t>(i) + 1] = 0x4E;
    }
    std::string out;
    vt.feed(writer.enterSequence(false));
    writer.frame(screen, CursorRequest{true, false, 80, 25}, out);
    vt.feed(out);
    EXPECT_TRUE(showsScreen(vt, ColourMode::Ansi16, screen));
    for (int row = 1; row <= 30; ++row) {
        for (int column = row <= 25 ? 81 : 1; column <= 100; ++column) {
            const VtCell c = vt.cell(column, row);
            ASSERT_EQ(c.ch, U' ') << column << "," << row;
            ASSERT_EQ(c.fg, -1);
            ASSERT_EQ(c.bg, -1);
        }
    }
    EXPECT_EQ(vt.cursorColumn(), 80);
    EXPECT_EQ(vt.cursorRow(), 25);
}

TEST(Writer, SmallerTerminalShowsTheNoticeUntilItFitsThenRepaintsAll) {
    ScreenWriter writer(ColourMode::Ansi16, CursorStyle::Decscusr);
    VtScreen vt(60, 20);
    vt.feed(writer.enterSequence(false));
    writer.setTerminalSize(60, 20);
    ScreenMemory screen{};
    screen.fill(0x41);
    std::string out;
    writer.frame(screen, CursorRequest{true, false, 5, 5}, out);
    vt.feed(out);
    EXPECT_FALSE(writer.fits());
    EXPECT_EQ(vt.rowText(9), "          La ventana es demasiado pequeña (60×20).");
    EXPECT_EQ(vt.rowText(10), "       Amplíela a 80 columnas y 25 filas como mínimo.");
    EXPECT_EQ(vt.rowText(11), "             Pulse Esc para salir del programa.");
    EXPECT_FALSE(vt.cursorVisible());
    // While it does not fit, changes are not drawn.
    screen[0] = 'Z';
    out.clear();
    writer.frame(screen, CursorRequest{true, false, 5, 5}, out);
    EXPECT_EQ(out, "");
    // Narrower, the sentences take more lines, each centred, the whole centred.
    writer.setTerminalSize(40, 15);
    vt.resize(40, 15);
    out.clear();
    writer.frame(screen, CursorRequest{}, out);
    vt.feed(out);
    EXPECT_EQ(vt.rowText(5), "");
    EXPECT_EQ(vt.rowText(6), "La ventana es demasiado pequeña (40×15).");
    EXPECT_EQ(vt.rowText(7), " Amplíela a 80 columnas y 25 filas como");
    EXPECT_EQ(vt.rowText(8), "                mínimo.");
    EXPECT_EQ(vt.rowText(9), "   Pulse Esc para salir del programa.");
    EXPECT_EQ(vt.rowText(10), "");
    // Lower than the notice: its first lines.
    writer.setTerminalSize(20, 3);
    vt.resize(20, 3);
    out.clear();
    writer.frame(screen, CursorRequest{}, out);
    vt.feed(out);
    EXPECT_EQ(vt.rowText(1), "   La ventana es");
    EXPECT_EQ(vt.rowText(2), " demasiado pequeña");
    EXPECT_EQ(vt.rowText(3), "      (20×3).");
    // Once it fits, everything is drawn afresh.
    writer.setTerminalSize(80, 25);
    vt.resize(80, 25);
    out.clear();
    writer.frame(screen, CursorRequest{true, false, 5, 5}, out);
    vt.feed(out);
    EXPECT_TRUE(showsScreen(vt, ColourMode::Ansi16, screen));
    EXPECT_TRUE(showsCursor(vt, CursorRequest{true, false, 5, 5}));
}

// The notice breaks between words at every width that can show its longest word ("demasiado",
// 9 columns), and cuts only the words longer than a line below that.
TEST(Writer, SmallTerminalNoticeBreaksBetweenWordsAtEveryWidth) {
    using platform::term::smallTerminalNotice;
    for (int width = 9; width < 80; ++width) {
        const auto lines = smallTerminalNotice(width, 10);
        std::string joined;
        for (const auto& line : lines) {
            const auto cells = static_cast<int>(platform::decodeUtf8(line).size());
            EXPECT_LE(cells, width) << "\"" << line << "\" at " << width;
            EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << width;
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, "La ventana es demasiado pequeña (" + std::to_string(width) +
                              "×10). Amplíela a 80 columnas y 25 filas como mínimo. Pulse Esc "
                              "para salir del programa.")
            << "at " << width;
    }
    EXPECT_EQ(smallTerminalNotice(79, 24),
              (std::vector<std::string>{"La ventana es demasiado pequeña (79×24).",
                                        "Amplíela a 80 columnas y 25 filas como mínimo.",
                                        "Pulse Esc para salir del programa."}));
    EXPECT_EQ(smallTerminalNotice(5, 5)[1], "venta"); // cut: "ventana" is wider than 5
}

TEST(Writer, InvalidateRepaintsAfterTheTerminalWasScribbledOn) {
    ScreenWriter writer(ColourMode::TrueColour, CursorStyle::Decscusr);
    VtScreen vt(80, 25);
    vt.feed(writer.enterSequence(false));
    ScreenMemory screen{};
    for (std::size_t i = 0; i < screen.size(); i += 2) {
        screen[i] = static_cast<std::uint8_t>(i / 2);
        screen[i + 1] = static_cast<std::uint8_t>(i / 7);
    }
    std::string out;
    writer.frame(screen, CursorRequest{false, false, 1, 1}, out);
    vt.feed(out);
    vt.feed("\x1b[0m\x1b[2J\x1b[Hshell output"); // e.g. while the program was stopped
    writer.invalidate();
    out.clear();
    writer.frame(screen, CursorRequest{false, false, 1, 1}, out);
    vt.feed(out);
    EXPECT_TRUE(showsScreen(vt, ColourMode::TrueColour, screen));
}

TEST(Writer, MouseReportingBellAndTheWayOut) {
    ScreenWriter writer(ColourMode::Ansi16, CursorStyle::Decscusr);
    VtScreen vt(80, 25);
    vt.feed(writer.enterSequence(false));
    EXPECT_TRUE(vt.altScreen());
    EXPECT_EQ(vt.privateMode(7), 0);
    ScreenMemory screen{};
    std::string out;
    writer.frame(screen, CursorRequest{true, true, 3, 4}, out);
    vt.feed(out);
    writer.setMouseReporting(true);
    writer.ring();
    out.clear();
    writer.frame(screen, CursorRequest{true, true, 3, 4}, out);
    vt.feed(out);
    EXPECT_NE(vt.mouseMode(), 0);
    EXPECT_EQ(vt.privateMode(1006), 1);
    EXPECT_EQ(vt.bells(), 1);
    EXPECT_TRUE(writer.mouseReporting());

    vt.feed("\x1b[31;5m\x1b["); // a frame cut short by a signal
    vt.feed(writer.leaveSequence());
    EXPECT_FALSE(vt.altScreen());
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.cursorShape(), 1);
    EXPECT_TRUE(vt.cursorBlink());
    EXPECT_EQ(vt.mouseMode(), 0);
    EXPECT_EQ(vt.privateMode(1006), 0);
    EXPECT_EQ(vt.privateMode(7), 1);
    EXPECT_TRUE(vt.penIsDefault());

    // Taken over again after a stop, with the mouse as it was.
    vt.feed(writer.enterSequence(true));
    EXPECT_TRUE(vt.altScreen());
    EXPECT_NE(vt.mouseMode(), 0);
}

TEST(Writer, LinuxConsoleCursorUsesItsOwnSequence) {
    ScreenWriter writer(ColourMode::BoldBright, CursorStyle::LinuxConsole);
    ScreenMemory screen{};
    std::string out;
    writer.frame(screen, CursorRequest{true, true, 1, 1}, out);
    EXPECT_NE(out.find("\x1b[?6c"), std::string::npos);
    EXPECT_EQ(out.find(" q"), std::string::npos);
    out.clear();
    writer.frame(screen, CursorRequest{true, false, 1, 1}, out);
    EXPECT_EQ(out, "\x1b[?2c");
    const std::string leave = writer.leaveSequence();
    EXPECT_NE(leave.find("\x1b[?0c"), std::string::npos);
    EXPECT_NE(leave.find("\x1b[2J"), std::string::npos); // no alternate screen there
}

TEST(Writer, MonochromeLooksFollowTheMonochromeAdapter) {
    using platform::term::monoLook;
    EXPECT_TRUE(monoLook(0x00).invisible);
    EXPECT_TRUE(monoLook(0x80).invisible);
    EXPECT_FALSE(monoLook(0x80).blink);
    // Dark grey on black, the shadow's attribute: dim, not hidden and not bright.
    for (const int shadow : {0x08, 0x88}) {
        const auto look = monoLook(static_cast<std::uint8_t>(shadow));
        EXPECT_TRUE(look.faint) << shadow;
        EXPECT_FALSE(look.invisible || look.bold || look.reverse || look.underline) << shadow;
    }
    EXPECT_TRUE(monoLook(0x88).blink);
    EXPECT_TRUE(monoLook(0x70).reverse);
    EXPECT_TRUE(monoLook(0xF0).reverse);
    EXPECT_TRUE(monoLook(0xF0).blink);
    EXPECT_TRUE(monoLook(0x78).bold);
    EXPECT_TRUE(monoLook(0x01).underline);
    EXPECT_TRUE(monoLook(0x09).bold);
    const auto normal = monoLook(0x07);
    EXPECT_FALSE(normal.invisible || normal.bold || normal.faint || normal.underline ||
                 normal.reverse || normal.blink);
    const auto bright = monoLook(0x1F);
    EXPECT_TRUE(bright.bold);
    EXPECT_FALSE(bright.reverse || bright.underline);
}

TEST(Writer, MonochromeShadowsKeepTheCharactersUnderThem) {
    // A frame line with a shadow strip over part of it, as the toolkit draws shadows (the
    // attribute 8 on cells whose characters stay), a bright cell between two shadowed ones,
    // and one cell in black on black.
    ScreenMemory screen{};
    for (int c = 1; c <= 40; ++c) {
        screen[at(c, 3)] = 0xCD; // '═'
        screen[at(c, 3) + 1] = 0x07;
    }
    for (int c = 10; c <= 20; ++c) {
        screen[at(c, 3) + 1] = 0x08;
    }
    screen[at(15, 3) + 1] = 0x0F;
    screen[at(30, 3)] = 'Z';
    screen[at(30, 3) + 1] = 0x00;
    ScreenWriter writer(ColourMode::Mono, CursorStyle::Decscusr);
    VtScreen vt(80, 25);
    std::string out;
    writer.frame(screen, CursorRequest{false, false, 1, 1}, out);
    vt.feed(out);
    std::string line;
    for (int c = 1; c <= 40; ++c) {
        line += c == 30 ? " " : "═";
    }
    EXPECT_EQ(vt.text(1, 3, 40), line);
    // Dim (SGR 2) from the plain cells; from bright to dim the bold is reset first, since
    // both end with 22.
    EXPECT_NE(out.find("\x1b[2m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[22;1m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[22;2m"), std::string::npos);
    EXPECT_TRUE(vt.cell(15, 3).bold);
    EXPECT_FALSE(vt.cell(16, 3).bold);
    EXPECT_FALSE(vt.cell(21, 3).bold);
}
