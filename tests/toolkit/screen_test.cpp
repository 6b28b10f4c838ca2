#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"

#include "platform/cp437.hpp"
#include "support/machine_fixture.hpp"

using platform::operator""_cp;
using testsupport::MachineTest;

using toolkit::Colour;

namespace {
class Screen : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
    }
};
} // namespace

TEST_F(Screen, SetColoursKeepsLowBitsAndBlinksAboveFifteen) {
    struct Case {
        int fg, bg, attribute;
    } cases[] = {{15, 1, 0x1F}, {20, 9, 0x94}, {0, 7, 0x70}, {14, 4, 0x4E}, {7, 0, 0x07}};
    for (const auto& c : cases) {
        // Starts from 0x07 because a blink bit set by one row would stay for the next. In the
        // second row, 20 keeps 4 as its low four bits and, being above 15, adds blink (0x80);
        // background 9 keeps its low three bits, 1. That gives 0x80 + 0x10 + 4 = 0x94.
        m.setTextAttribute(0x07);
        toolkit::setColours(static_cast<Colour>(c.fg), static_cast<Colour>(c.bg));
        EXPECT_EQ(m.textAttribute(), c.attribute) << c.fg << " on " << c.bg;
    }
}

TEST_F(Screen, SetColoursLeavesTheBlinkBitForLowForegrounds) {
    m.setTextAttribute(0x07);
    toolkit::setColours(static_cast<Colour>(20), Colour::LightBlue);
    EXPECT_EQ(m.textAttribute(), 0x94);
    toolkit::setColours(Colour::White, Colour::Blue); // the blink bit set before stays
    EXPECT_EQ(m.textAttribute(), 0x9F);
}

TEST_F(Screen, CursorShapesOnColourAndMonochromeDisplays) {
    using toolkit::CursorShape;
    struct Case {
        int video;
        CursorShape shape;
        int start, end;
    } cases[] = {{3, CursorShape::Normal, 6, 7},
                 {3, CursorShape::Block, 0, 7},
                 {7, CursorShape::Normal, 12, 13},
                 {7, CursorShape::Block, 0, 13}};
    for (const auto& c : cases) {
        m.setVideoMode(c.video);
        toolkit::setCursorShape(c.shape);
        const int shape = static_cast<int>(c.shape);
        EXPECT_EQ(m.cursorStart(), c.start) << "shape " << shape << " video " << c.video;
        EXPECT_EQ(m.cursorEnd(), c.end) << "shape " << shape << " video " << c.video;
        EXPECT_TRUE(m.cursorVisible());
    }
    toolkit::hideCursor();
    EXPECT_FALSE(m.cursorVisible());
    EXPECT_FALSE(m.breakChecking());
}

TEST_F(Screen, DetectDisplaySetsTheSharedState) {
    m.setVideoMode(7);
    toolkit::detectDisplay();
    EXPECT_TRUE(toolkit::MonoDisplay);
    EXPECT_EQ(toolkit::CursorBase, 6);
    EXPECT_EQ(toolkit::CursorStartLine, 12);
    EXPECT_EQ(toolkit::CursorEndLine, 13);
    // Going back to mode 3 shows that detection also clears the monochrome flag.
    m.setVideoMode(3);
    toolkit::detectDisplay();
    EXPECT_FALSE(toolkit::MonoDisplay);
    EXPECT_EQ(toolkit::SavedTextMode, 3);
}

TEST_F(Screen, SaveAndRestoreBringBackEveryCell) {
    toolkit::writeAt(1, 1, {Colour::Yellow, Colour::Green}, "hola");
    const auto before = m.screen();
    platform::ScreenImage* image = nullptr;
    toolkit::saveScreen(image);
    ASSERT_NE(image, nullptr);
    toolkit::drawWindow({1, 1, 79, 24}, {{Colour::White, Colour::Blue}}, "x");
    toolkit::restoreScreen(image);
    EXPECT_EQ(image, nullptr);
    EXPECT_TRUE(testsupport::sameScreen(before, m.screen()));
    EXPECT_EQ(m.liveImages(), 0);
}

TEST_F(Screen, SaveWithoutHeapHandsOverToTheHeapStop) {
    // Static, so that the handler can reach it without a capture; set to 0 again below in case the
    // test is repeated in one process.
    static int calls = 0;
    calls = 0;
    toolkit::setHeapOverflowHandler([] {
        ++calls;
        platform::machine().exit(1);
    });
    // One byte less than the 80 * 25 * 2 = 4000 bytes of a full screen.
    m.setHeapLimit(3999);
    platform::ScreenImage* image = nullptr;
    EXPECT_EQ(runToExit([&] { toolkit::saveScreen(image); }), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image, nullptr);
}

TEST_F(Screen, UpperCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(toolkit::upperCaseText("añil"_cp), "AñIL"_cp.str());
    EXPECT_EQ(toolkit::upperCaseText("lda #1000,x"), "LDA #1000,X");
    EXPECT_EQ(toolkit::upperCaseText(""), "");
    EXPECT_EQ(toolkit::upperKey('k'), 'K');
    EXPECT_EQ(toolkit::upperKey(0), 0);
}

TEST_F(Screen, ClearScreenUsesTheConsoleColours) {
    toolkit::setColours(Colour::White, Colour::Black);
    toolkit::clearScreen();
    EXPECT_TRUE(testsupport::colourIs(screen(), 1, 1, 80, 15, 0));
    EXPECT_TRUE(testsupport::colourIs(screen(), 1, 25, 80, 15, 0));
    EXPECT_EQ(m.cursorColumn(), 1);
    EXPECT_EQ(m.cursorRow(), 1);
}
