#include "toolkit/mouse.hpp"
#include "toolkit/okbutton.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"
#include "toolkit/window.hpp"

#include "support/machine_fixture.hpp"

#include <vector>

using platform::KeyScript;
using testsupport::attrAt;
using testsupport::colourIs;
using testsupport::MachineTest;
using testsupport::sameScreen;
using testsupport::textIs;

using toolkit::Colour;

namespace {

class OkButton : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
        // Brings SoundOn back to true, which the sound-off test leaves false.
        toolkit::resetSoundState();
        for (int i = 0; i < platform::ScreenBytes; i += 2) {
            m.screen()[static_cast<std::size_t>(i)] = '.';
            m.screen()[static_cast<std::size_t>(i + 1)] = 0x07;
        }
    }
    toolkit::OkWaitState waitWith(const KeyScript& script, int face = 35) {
        // Replaces whatever an earlier wait left unread, so the key counts start afresh with each
        // call.
        m.setScript(script);
        toolkit::OkWaitState state;
        toolkit::waitOkButton(face, state);
        return state;
    }
};

TEST_F(OkButton, KeysThatConfirm) {
    struct Case {
        KeyScript script;
        // The letter comes back in upper case. Left gives its scan code 75, which is also the code
        // of 'K', so the two look alike to the caller.
        std::uint8_t lastKey;
    } cases[] = {
        {KeyScript().text("k"), 'K'},
        {KeyScript().text("K"), 'K'},
        {KeyScript().left(), 75},
        {KeyScript().enter(), 13},
        {KeyScript().esc(), 27},
        {KeyScript().text("aO ").right().f1().enter(), 13}, // other keys go by
        {KeyScript().pause(2000).text("k"), 'K'},           // blocks until the key comes
    };
    for (auto& c : cases) {
        const auto state = waitWith(c.script);
        EXPECT_EQ(state.lastKey, c.lastKey);
        EXPECT_EQ(m.keysLeft(), 0U);
        EXPECT_FALSE(m.mouseVisible());
    }
    // One reset for each of the seven waits. The clock counts microseconds and has passed the 2000
    // ms pause of the last script.
    EXPECT_EQ(m.mouseResets(), 7);
    EXPECT_GE(m.now(), 2'000'000);
}

// With eight mouse units to a cell, the limits are where the frame's edge cells begin. For face
// 35, x runs from (34 - 1) * 8 = 264 to (46 - 1) * 8 = 360 and y from (18 - 1) * 8 = 136 to (20 -
// 1) * 8 = 152, ends included. Buttons 1 and 2 confirm when pressed singly; 3, both together, and
// 4 do not.
TEST_F(OkButton, ClicksOnTheButtonRectangle) {
    struct Case {
        int face;
        std::int32_t x, y, buttons;
        bool confirms;
    } cases[] = {
        {35, 300, 144, 1, true},  {35, 300, 144, 2, true},  {35, 300, 144, 3, false},
        {35, 300, 144, 4, false}, {35, 360, 152, 1, true},  {35, 368, 152, 1, false},
        {35, 361, 140, 1, false}, {35, 264, 136, 1, true},  {35, 263, 140, 1, false},
        {35, 300, 135, 1, false}, {35, 300, 153, 1, false}, {30, 224, 140, 1, true},
        {30, 223, 140, 1, false}, {30, 320, 140, 2, true},  {30, 321, 140, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.face << ": " << c.x << "," << c.y << " buttons " << c.buttons);
        // A click that does not confirm leaves the wait to the Enter after it.
        const auto state = waitWith(KeyScript().click(c.x, c.y, c.buttons).enter(), c.face);
        // A confirming click leaves lastKey at 0 and the Enter unread. Otherwise the Enter, code
        // 13, ends the wait.
        EXPECT_EQ(state.lastKey, c.confirms ? 0 : 13);
        EXPECT_EQ(m.keysLeft(), c.confirms ? 1U : 0U);
        if (c.confirms) {
            EXPECT_EQ(state.mouseX, c.x);
            EXPECT_EQ(state.mouseY, c.y);
            EXPECT_EQ(state.mouseButtons, c.buttons);
        }
        // A confirming press is still held: let go of it before the next case.
        m.setScript(KeyScript().mouse(0, 0, 0));
        // Polling for a key makes the machine take up the scripted release; the answer itself is
        // not needed.
        m.keyPressed();
    }
}

TEST_F(OkButton, WithoutAMouseOnlyKeysConfirm) {
    m.setMousePresent(false);
    const auto state = waitWith(KeyScript().click(300, 144, 1).enter());
    EXPECT_EQ(state.lastKey, 13);
    EXPECT_EQ(state.mouseButtons, 0);
    EXPECT_EQ(toolkit::mouseStatus().buttons, 0);
}

TEST_F(OkButton, DrawPressReleaseAndRestore) {
    const platform::ScreenMemory before = m.screen();
    platform::ScreenImage* savedScreen = nullptr;
    toolkit::saveScreen(savedScreen);
    toolkit::writeAt(20, 10, {Colour::Yellow, Colour::Red},
                     "the box"); // stands for the box under the button
    platform::ScreenImage* underButton = nullptr;
    toolkit::drawOkButton(35, underButton);

    const auto& s = screen();
    EXPECT_TRUE(textIs(s, 34, 18, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"));
    EXPECT_TRUE(textIs(s, 34, 19, "\xBA    OK     \xBA"));
    EXPECT_TRUE(textIs(s, 34, 20, "\xC8"));
    EXPECT_TRUE(textIs(s, 46, 20, "\xBC"));
    EXPECT_TRUE(colourIs(s, 35, 19, 4, 15, 2));
    EXPECT_TRUE(colourIs(s, 39, 19, 1, 15, 2));
    EXPECT_TRUE(colourIs(s, 40, 19, 1, 14, 2));
    EXPECT_TRUE(colourIs(s, 41, 19, 6, 15, 2));
    EXPECT_EQ(attrAt(s, 33, 20), toolkit::ShadowAttribute);
    EXPECT_EQ(attrAt(s, 40, 21), toolkit::ShadowAttribute);

    // The look at each wait of the confirmation.
    std::vector<platform::ScreenMemory> looks;
    m.setWaitObserver([&] { looks.push_back(m.screen()); });
    const std::int64_t start = m.now();
    toolkit::confirmOkButton(35, underButton, savedScreen);
    m.setWaitObserver(nullptr);

    ASSERT_EQ(looks.size(), 4U);                       // beep, pressed, released, button gone
    EXPECT_TRUE(colourIs(looks[1], 35, 19, 4, 2, 15)); // pressed: attribute 0xF2
    EXPECT_TRUE(colourIs(looks[1], 39, 19, 1, 2, 15));
    EXPECT_TRUE(colourIs(looks[1], 40, 19, 1, 2, 14));
    EXPECT_EQ(attrAt(looks[1], 36, 19), 0xF2);
    // Released: the face one row lower, the letters left on row 19 over its top line.
    EXPECT_TRUE(textIs(looks[2], 34, 19, "\xC9\xCD\xCD\xCD\xCDOK\xCD"));
    EXPECT_TRUE(colourIs(looks[2], 39, 19, 1, 15, 2));
    EXPECT_TRUE(colourIs(looks[2], 40, 19, 1, 14, 2));
    EXPECT_TRUE(textIs(looks[2], 34, 20, "\xBA           \xBA"));
    EXPECT_TRUE(colourIs(looks[2], 35, 20, 11, 15, 2));
    EXPECT_TRUE(textIs(looks[2], 34, 21, "\xC8"));
    // Then the screen under the button, and at last the one under the box.
    EXPECT_TRUE(textIs(looks[3], 20, 10, "the box"));
    EXPECT_TRUE(textIs(looks[3], 34, 19, "."));
    EXPECT_TRUE(sameScreen(before, m.screen()));
    EXPECT_EQ(savedScreen, nullptr);
    EXPECT_EQ(underButton, nullptr);

    ASSERT_EQ(m.tones().size(), 2U);
    EXPECT_EQ(m.tones()[0].hertz, 450);
    EXPECT_EQ(m.tones()[1].micros - m.tones()[0].micros, 50'000);
    EXPECT_EQ(m.now() - start, 350'000);
}

TEST_F(OkButton, SoundOffKeepsTheLooksWithoutTheBeep) {
    toolkit::SoundOn = false;
    platform::ScreenImage* savedScreen = nullptr;
    toolkit::saveScreen(savedScreen);
    platform::ScreenImage* underButton = nullptr;
    toolkit::drawOkButton(30, underButton);
    EXPECT_TRUE(textIs(screen(), 29, 19, "\xBA    OK     \xBA"));
    const std::int64_t start = m.now();
    toolkit::confirmOkButton(30, underButton, savedScreen);
    EXPECT_TRUE(m.tones().empty());
    // The 50 ms of the beep drop out of the usual 350 ms; the waits between the looks remain.
    EXPECT_EQ(m.now() - start, 300'000);
}

} // namespace
