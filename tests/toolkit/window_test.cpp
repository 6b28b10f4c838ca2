#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"

#include "platform/cp437.hpp"
#include "support/machine_fixture.hpp"

using platform::KeyScript;
using platform::operator""_cp;
using testsupport::attrAt;
using testsupport::colourIs;
using testsupport::MachineTest;
using testsupport::textAt;
using testsupport::textIs;

using toolkit::Colour;

namespace {

class Windows : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The toolkit keeps state of its own apart from the machine's, so it is reset here to stop
        // one test from affecting the next.
        toolkit::resetState();
        // A recognisable background: every cell '.' in attribute 07.
        for (int i = 0; i < platform::ScreenBytes; i += 2) {
            // Each cell is two bytes, the character at the even offset and its attribute at the
            // odd one, hence the step of 2.
            m.screen()[static_cast<std::size_t>(i)] = '.';
            m.screen()[static_cast<std::size_t>(i + 1)] = 0x07;
        }
    }
    // Checks the character and the attribute, because a shadow changes only the attribute and a
    // test of the character alone would miss it.
    bool untouched(int column, int row) {
        return textAt(screen(), column, row, 1) == "." && attrAt(screen(), column, row) == 0x07;
    }
};

} // namespace

TEST_F(Windows, WriteAtDrawsWholeTextsOrNothing) {
    struct Case {
        int column, row;
        const char* text;
        bool drawn;
    } cases[] = {
        {76, 1, "abcde", true},  {77, 1, "abcde", false}, {1, 0, "x", false},
        {1, 26, "x", false},     {1, 25, "x", true},      {0, 3, "xy", false},
        {-3, 3, "abcde", false}, {80, 4, "z", true},
    };
    for (const auto& c : cases) {
        toolkit::writeAt(c.column, c.row, {Colour::Yellow, Colour::Blue}, c.text);
        if (c.drawn) {
            EXPECT_TRUE(textIs(screen(), c.column, c.row, c.text));
            EXPECT_TRUE(colourIs(screen(), c.column, c.row, 1, 14, 1));
        }
    }
    EXPECT_TRUE(untouched(80, 2)); // (77,1) drew nothing: the row after 76's text is intact
    EXPECT_TRUE(untouched(1, 3));
    EXPECT_TRUE(untouched(2, 3));
    // Colour arithmetic wraps modulo 256: a background of 8 sets the blink bit.
    toolkit::writeAt(10, 10, {Colour::White, Colour::DarkGrey}, "b");
    EXPECT_EQ(attrAt(screen(), 10, 10), 0x8F);
}

TEST_F(Windows, WindowFrameFillTitleAndShadow) {
    toolkit::drawWindow({10, 5, 20, 8},
                        {{Colour::White, Colour::Blue}, true, 0, 0xB2, toolkit::Frame::Double},
                        "ABCDEFGHI");
    EXPECT_TRUE(textIs(screen(), 10, 5, "╔ABCDEFGHI╗"_cp));
    EXPECT_TRUE(textIs(screen(), 10, 6, "║▓▓▓▓▓▓▓▓▓║"_cp));
    EXPECT_TRUE(textIs(screen(), 10, 8, "╚═════════╝"_cp));
    EXPECT_TRUE(colourIs(screen(), 10, 5, 11, 15, 1));
    // Shadow: row 9 from column 9 to 19, column 9 from row 6 to 8; characters kept.
    EXPECT_EQ(attrAt(screen(), 9, 9), 8);
    EXPECT_EQ(attrAt(screen(), 19, 9), 8);
    EXPECT_TRUE(untouched(20, 9));
    EXPECT_EQ(attrAt(screen(), 9, 6), 8);
    EXPECT_TRUE(untouched(9, 5));
    EXPECT_TRUE(textIs(screen(), 9, 9, "."));
}

TEST_F(Windows, TitleCentringAndItsLimit) {
    toolkit::drawWindow({10, 5, 20, 8},
                        {{Colour::White, Colour::Blue}, false, 0, ' ', toolkit::Frame::Double},
                        "ABCDEFGHIJ");
    EXPECT_TRUE(textIs(screen(), 10, 5, "╔═════════╗"_cp));
    toolkit::drawWindow({1, 1, 79, 15}, {{Colour::Black, Colour::LightGrey}},
                        "Taller de Programación de Sistemas"_cp);
    EXPECT_TRUE(textIs(screen(), 24, 1, "Taller de Programación de Sistemas"_cp));
    EXPECT_TRUE(textIs(screen(), 23, 1, "═"_cp));
}

TEST_F(Windows, TitlePartlyOffTheScreenKeepsItsVisiblePart) {
    // Centred at columns 66-95 of a window that runs past column 80.
    toolkit::drawWindow({60, 2, 100, 6},
                        {{Colour::White, Colour::Blue}, false, 0, ' ', toolkit::Frame::Double},
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    EXPECT_TRUE(textIs(screen(), 60, 2, "╔═════ABCDEFGHIJKLMNO"_cp));
}

TEST_F(Windows, DegenerateAndOddWindows) {
    toolkit::drawWindow({5, 5, 5, 9}, {{Colour::White, Colour::Blue}}, "");
    toolkit::drawWindow({5, 5, 9, 5}, {{Colour::White, Colour::Blue}}, "");
    EXPECT_TRUE(untouched(5, 5));
    EXPECT_TRUE(untouched(4, 6));
    // A style past the three (a number cast) is a frame of blanks.
    toolkit::drawWindow(
        {30, 5, 40, 8},
        {{Colour::White, Colour::Blue}, false, 0, 'x', static_cast<toolkit::Frame>(7)}, "");
    EXPECT_TRUE(textIs(screen(), 30, 5, "           "));
    EXPECT_TRUE(textIs(screen(), 30, 6, " xxxxxxxxx "));
    // Frame cells off the screen are skipped one by one.
    toolkit::drawWindow({75, 20, 85, 30},
                        {{Colour::White, Colour::Blue}, false, 0, ' ', toolkit::Frame::Single}, "");
    EXPECT_TRUE(textIs(screen(), 75, 20, "┌─────"_cp));
}

TEST_F(Windows, ShadowStripsAtTheScreenEdges) {
    toolkit::drawWindow({10, 20, 30, 25}, {{Colour::White, Colour::Blue}}, "");
    EXPECT_EQ(attrAt(screen(), 9, 25), 8); // left strip only
    EXPECT_EQ(attrAt(screen(), 9, 21), 8);
    toolkit::drawWindow({1, 2, 30, 10}, {{Colour::White, Colour::Blue}}, "");
    EXPECT_EQ(attrAt(screen(), 1, 11), 8); // bottom strip from column 1 (x1 - 1 = 0 is skipped)
    EXPECT_EQ(attrAt(screen(), 29, 11), 8);
    EXPECT_TRUE(untouched(30, 11));
}

TEST_F(Windows, LabelBoxesCentreTheShorterText) {
    toolkit::drawLabelBox(61, 3, {Colour::White, Colour::Magenta}, true, 0, toolkit::Frame::Double,
                          "Dirección"_cp, "[    ]");
    EXPECT_TRUE(textIs(screen(), 61, 3, "Dirección"_cp));
    EXPECT_TRUE(textIs(screen(), 61, 4, " [    ]  "));
    EXPECT_TRUE(textIs(screen(), 60, 2, "╔═════════╗"_cp));
    EXPECT_TRUE(textIs(screen(), 60, 3, "║"_cp));
    EXPECT_TRUE(textIs(screen(), 70, 4, "║"_cp));
    EXPECT_TRUE(textIs(screen(), 60, 5, "╚═════════╝"_cp));
    // Shadow: column 59 rows 3-6, row 6 columns 60-69.
    EXPECT_EQ(attrAt(screen(), 59, 3), 8);
    EXPECT_EQ(attrAt(screen(), 59, 6), 8);
    EXPECT_TRUE(untouched(59, 2));
    EXPECT_EQ(attrAt(screen(), 69, 6), 8);
    EXPECT_TRUE(untouched(70, 6));

    toolkit::drawLabelBox(6, 10, {Colour::White, Colour::Magenta}, false, 0, toolkit::Frame::Double,
                          "Codigo Operador", "[  ]");
    EXPECT_TRUE(textIs(screen(), 11, 11, "["));
    EXPECT_TRUE(textIs(screen(), 14, 11, "]"));
    EXPECT_TRUE(textIs(screen(), 6, 11, "     [  ]      "));
}

TEST_F(Windows, BoxedTextGeometryAndFrame) {
    toolkit::drawBoxedText(2, 5, {Colour::Black, Colour::LightGrey}, "[Esc] = Salir", true);
    EXPECT_TRUE(untouched(2, 5));
    toolkit::drawBoxedText(2, 5, {Colour::Black, Colour::LightGrey}, "abc", false);
    EXPECT_TRUE(textIs(screen(), 1, 4, "╔═══╗"_cp));
    EXPECT_TRUE(textIs(screen(), 1, 5, "║abc║"_cp));
    EXPECT_TRUE(textIs(screen(), 1, 6, "╚═══╝"_cp));
    toolkit::drawBoxedText(62, 11, {Colour::White, Colour::Blue}, " E N T E R ", true);
    EXPECT_TRUE(textIs(screen(), 61, 11, "║ E N T E R ║"_cp));
    EXPECT_EQ(attrAt(screen(), 60, 11), 8);
    EXPECT_EQ(attrAt(screen(), 60, 13), 8);
    EXPECT_EQ(attrAt(screen(), 72, 13), 8);
    EXPECT_TRUE(untouched(73, 13));
    // Right edge past column 79, or rows 1 and 25 (24 with a shadow), draw nothing.
    toolkit::drawBoxedText(70, 20, {Colour::Black, Colour::LightGrey}, "123456789X", false);
    toolkit::drawBoxedText(30, 24, {Colour::Black, Colour::LightGrey}, "x", true);
    toolkit::drawBoxedText(30, 1, {Colour::Black, Colour::LightGrey}, "x", false);
    EXPECT_TRUE(untouched(70, 20));
    EXPECT_TRUE(untouched(30, 24));
    EXPECT_TRUE(untouched(30, 1));
}

TEST_F(Windows, AskYesNoReadsUpperCasedKeysAndRestores) {
    const auto before = m.screen();
    m.setScript(KeyScript().key('x').extended(72 /* Up: 0, then 72 matches neither */).key('s'));
    char seen = 0;
    m.setWaitObserver([&] {
        if (seen == 0) {
            seen = 1;
            EXPECT_TRUE(textIs(m.screen(), 30, 15, " Activamos Sonidos?  [S/N]"));
        }
    });
    EXPECT_EQ(toolkit::askYesNo(30, 15, {Colour::Yellow, Colour::Blue}, " Activamos Sonidos? ", 'S',
                                'N', true),
              'S');
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(testsupport::sameScreen(before, m.screen()));
    EXPECT_EQ(m.liveImages(), 0);
    // The scan code 78 of a key without a character counts like the letter N.
    m.setScript(KeyScript().extended(78));
    EXPECT_EQ(toolkit::askYesNo(14, 22, {Colour::Yellow, Colour::Blue},
                                "DESEAS SEGUIR CON EL PROGRAMA ", 'S', 'N', true),
              'N');
}

TEST_F(Windows, AskYesNoThatCannotBeShownReturnsNoUnread) {
    m.setScript(KeyScript().key('S'));
    EXPECT_EQ(toolkit::askYesNo(70, 15, {Colour::Yellow, Colour::Blue}, "abcdef", 'S', 'N', true),
              'N');
    EXPECT_EQ(m.keysLeft(), 1U);
}

TEST_F(Windows, WaitForEnterIgnoresOtherKeys) {
    m.setScript(KeyScript().text("ab").esc().enter().key('z'));
    toolkit::waitForEnter();
    EXPECT_EQ(m.keysLeft(), 1U);
}
