/*
 * Shows error windows on a simulated screen and checks their look, the keys that close them, the
 * help call and the siren. A window is gone by the time showErrorWindow returns, so the fixture's
 * wait observer copies the screen and the text attribute at each wait, and the tests read the last
 * copy. In two tests a spare z follows the closing key, so that one unread key shows where the
 * window closed.
 */
#include "toolkit/message_window.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/sound.hpp"

#include "support/machine_fixture.hpp"

using platform::KeyScript;
using testsupport::colourIs;
using testsupport::MachineTest;
using testsupport::sameScreen;
using testsupport::textIs;

namespace {

// Kept at file level because countHelp is handed over as a plain function and cannot capture a
// counter of its own.
int helpOpened = 0;
void countHelp() {
    ++helpOpened;
}

class ErrorWindows : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
        helpOpened = 0;
        for (int i = 0; i < platform::ScreenBytes; i += 2) {
            // Screen memory holds pairs of character and attribute, hence the step of 2. The dots
            // make a cell that is not restored stand out.
            m.screen()[static_cast<std::size_t>(i)] = '.';
            m.screen()[static_cast<std::size_t>(i + 1)] = 0x07;
        }
        m.setTextAttribute(0x07);
        m.setWaitObserver([this] {
            lastLook = m.screen();
            attributeWhileOpen = m.textAttribute();
        });
    }

    platform::ScreenMemory lastLook{};
    int attributeWhileOpen = -1;
};

constexpr toolkit::ErrorWindow Plain = {
    .frame = {20, 5, 60, 12},
    .lines = {{{22, 7, "first"}, {30, 9, "second"}}},
    .closing = {22, 11, "close me"},
    .siren = false,
    .title = "Titulo",
};

TEST_F(ErrorWindows, DrawsItsEntryAndClosesOnEnterOnly) {
    const platform::ScreenMemory before = m.screen();
    // Esc, F1, the semicolon and x go by without effect.
    m.setScript(KeyScript().esc().f1().text(";x").enter().text("z"));
    toolkit::showErrorWindow(Plain);
    EXPECT_EQ(m.keysLeft(), 1U);
    EXPECT_TRUE(textIs(lastLook, 20, 5, "\xC9"));
    EXPECT_TRUE(textIs(lastLook, 38, 5, "Titulo"));
    EXPECT_TRUE(textIs(lastLook, 22, 7, "first"));
    EXPECT_TRUE(textIs(lastLook, 30, 9, "second"));
    EXPECT_TRUE(textIs(lastLook, 22, 11, "close me"));
    EXPECT_TRUE(colourIs(lastLook, 22, 11, 8, 15, 1));
    EXPECT_TRUE(m.tones().empty()); // no siren
    EXPECT_TRUE(sameScreen(before, m.screen()));
    EXPECT_EQ(m.textAttribute(), 0x07); // the console colours are left alone
    EXPECT_EQ(m.liveImages(), 0);
}

TEST_F(ErrorWindows, HelpKeysOpenTheHelpAndEscCloses) {
    toolkit::ErrorWindow window = Plain;
    window.closedBy = toolkit::ClosedBy::EnterOrEsc;
    window.help = &countHelp;
    m.setScript(KeyScript().f1().text(";a").esc().text("z"));
    toolkit::showErrorWindow(window);
    EXPECT_EQ(helpOpened, 2);
    EXPECT_EQ(m.keysLeft(), 1U);
}

TEST_F(ErrorWindows, SirenAndConsoleColours) {
    toolkit::ErrorWindow window = Plain;
    window.siren = true;
    window.setsConsoleColours = true;
    m.setScript(KeyScript().enter());
    toolkit::showErrorWindow(window);
    // A sweep logs 3081 pitches and one silence, so the three make 9246 events.
    EXPECT_EQ(m.tones().size(), static_cast<std::size_t>(3 * (3081 + 1))); // three sweeps
    EXPECT_EQ(attributeWhileOpen, 0x1F);
    EXPECT_EQ(m.textAttribute(), 0x0F);
}

} // namespace
