#include "help/help.hpp"

#include "help_fixture.hpp"
#include "platform/cp437.hpp"

#include <algorithm>
#include <string>

using helptest::HelpTest;
using platform::KeyScript;
using platform::operator""_cp;
using platform::ScreenMemory;
using testsupport::attrAt;
using testsupport::colourIs;
using testsupport::textAt;
using testsupport::textIs;

namespace {

class AboutBox : public HelpTest {
  protected:
    // Shows the About box on the keys and checks what every use must leave behind.
    void show(model::Program program, KeyScript keys, const std::string& what) {
        SCOPED_TRACE(what);
        seen.clear();
        m.clearTones();
        before = m.screen();
        const int resets = m.mouseResets();
        m.setCursorType(6, 7);
        m.setScript(std::move(keys));
        help::showAbout(program);
        EXPECT_EQ(m.keysLeft(), 0U);
        EXPECT_TRUE(testsupport::sameScreen(before, m.screen()));
        EXPECT_EQ(m.liveImages(), 0);
        EXPECT_FALSE(m.cursorVisible());
        EXPECT_FALSE(m.mouseVisible());
        EXPECT_EQ(m.mouseResets(), resets + 1);
    }
    bool beeped() const {
        return std::any_of(m.tones().begin(), m.tones().end(),
                           [](const platform::ToneEvent& t) { return t.hertz == 450; });
    }
};

} // namespace

TEST_F(AboutBox, KeysAndClicksOnTheButtonConfirm) {
    struct Case {
        const char* what;
        KeyScript keys;
    } cases[] = {
        {"k", KeyScript().text("k")},
        {"K", KeyScript().text("K")},
        {"Left arrow", KeyScript().left()},
        {"Enter", KeyScript().enter()},
        {"Esc", KeyScript().esc()},
        {"other keys are read past", KeyScript().text("x").f1().enter()},
        {"left click on the left edge", KeyScript().click(224, 136)},
        {"right click on the right edge", KeyScript().click(320, 152, 2)},
        {"left click on the face", KeyScript().click(280, 144)},
    };
    for (const Case& c : cases) {
        show(model::Program::Calculator, c.keys, c.what);
        EXPECT_TRUE(beeped()) << c.what;
    }
}

// Clicks beside the button, or with both buttons held, leave the box waiting for the k.
TEST_F(AboutBox, ClicksOffTheButtonDoNotConfirm) {
    KeyScript keys;
    keys.click(216, 144).click(328, 144).click(280, 128).click(280, 160).click(280, 144, 3);
    show(model::Program::Assembler, keys.text("k"), "clicks off the button");
    const auto tone = std::find_if(m.tones().begin(), m.tones().end(),
                                   [](const platform::ToneEvent& t) { return t.hertz == 450; });
    ASSERT_NE(tone, m.tones().end());
    EXPECT_GE(tone->micros, 500'000); // after the five clicks of 100 ms each
}

TEST_F(AboutBox, SilentWhenSoundIsOff) {
    toolkit::SoundOn = false;
    show(model::Program::Assembler, KeyScript().enter(), "sound off");
    EXPECT_TRUE(m.tones().empty());
}

namespace {

class Analyzing : public HelpTest {
  protected:
    // Draws count for the number of passes; the others are 101, 2, 103, 4, ...: frequencies
    // and durations that tell each draw apart.
    void drawPasses(int count) {
        m.setRandomSource([this, count](int bound) {
            bounds.push_back(bound);
            if (bound == 10) {
                return count;
            }
            ++draws;
            return bound == 1000 ? 100 + draws : draws % bound;
        });
    }
    std::vector<int> bounds;
    int draws = 0;
};

} // namespace

TEST_F(Analyzing, ThreePassesWriteFifteenFramesAndPlayFifteenTones) {
    drawPasses(3);
    m.setCursorType(6, 7);
    help::showAnalyzing();

    // The count first, then for each frame its frequency and then its duration.
    std::vector<int> expectedBounds{10};
    for (int k = 0; k < 15; ++k) {
        expectedBounds.push_back(1000);
        expectedBounds.push_back(50);
    }
    EXPECT_EQ(bounds, expectedBounds);

    // One screen per tone (taken at its wait): the frames in turn over the text.
    const char* frames[] = {"[|]", "[/]", "[-]", "[\\]", "[|]"};
    ASSERT_EQ(seen.size(), 15U);
    for (std::size_t k = 0; k < 15; ++k) {
        EXPECT_TRUE(textIs(seen[k], 20, 15, std::string(frames[k % 5]) + "...Analizando"))
            << "frame " << k;
        EXPECT_TRUE(colourIs(seen[k], 20, 15, 16, 0, 7));
    }

    // Each tone: on at its frequency, off after its duration; the last event switches off.
    const auto& tones = m.tones();
    ASSERT_EQ(tones.size(), 31U);
    for (std::size_t k = 0; k < 15; ++k) {
        const int hertz = 100 + static_cast<int>(2 * k + 1);
        const int milliseconds = static_cast<int>(2 * k + 2);
        EXPECT_EQ(tones[2 * k].hertz, hertz);
        EXPECT_EQ(tones[2 * k + 1].hertz, 0);
        EXPECT_EQ(tones[2 * k + 1].micros - tones[2 * k].micros, milliseconds * 1000);
    }
    EXPECT_EQ(tones.back().hertz, 0);
    EXPECT_EQ(m.currentTone(), 0);

    EXPECT_TRUE(testsupport::sameScreen(before, m.screen()));
    EXPECT_EQ(m.liveImages(), 0);
    EXPECT_FALSE(m.cursorVisible());
}

TEST_F(Analyzing, NoPassesOnlyFlashTheText) {
    drawPasses(0);
    help::showAnalyzing();
    EXPECT_EQ(bounds, std::vector<int>{10});
    EXPECT_TRUE(seen.empty());
    ASSERT_EQ(m.tones().size(), 1U);
    EXPECT_EQ(m.tones().front().hertz, 0);
    EXPECT_TRUE(testsupport::sameScreen(before, m.screen()));
    EXPECT_EQ(m.liveImages(), 0);
}
