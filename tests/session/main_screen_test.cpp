#include "session/main_screen.hpp"

#include "platform/cp437.hpp"
#include "support/machine_fixture.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/window.hpp"

#include <vector>

using platform::operator""_cp;
using testsupport::attrAt;
using testsupport::colourIs;
using testsupport::MachineTest;
using testsupport::textIs;

namespace {

class MainScreen : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        toolkit::resetState();
        for (int i = 0; i < platform::ScreenBytes; i += 2) {
            m.screen()[static_cast<std::size_t>(i)] = '.';
            m.screen()[static_cast<std::size_t>(i + 1)] = 0x07;
        }
    }
};

// The assembler's main frame: two windows, the label boxes and the bottom line.
TEST_F(MainScreen, AssemblerMainFrame) {
    session::drawMainFrame({"Taller de Programación de Sistemas"_cp, "Resultados", false});

    EXPECT_TRUE(textIs(screen(), 24, 1, "Taller de Programación de Sistemas"_cp));
    EXPECT_TRUE(colourIs(screen(), 24, 1, 34, 0, 7));
    EXPECT_TRUE(textIs(screen(), 1, 1, "╔"_cp));
    EXPECT_TRUE(textIs(screen(), 79, 15, "╝"_cp));
    EXPECT_TRUE(textIs(screen(), 36, 16, "Resultados"));
    EXPECT_TRUE(textIs(screen(), 2, 25, "F1 = Ayuda"));
    EXPECT_TRUE(colourIs(screen(), 2, 25, 2, 4, 7));
    EXPECT_TRUE(textIs(screen(), 11, 4, "[  ]"));
    EXPECT_TRUE(colourIs(screen(), 6, 4, 15, 15, 5));
    EXPECT_TRUE(textIs(screen(), 25, 4, "[ ]"));
    EXPECT_TRUE(textIs(screen(), 24, 2, "╔═══╗"_cp));
    EXPECT_TRUE(textIs(screen(), 55, 4, "[ ]"));
    EXPECT_TRUE(textIs(screen(), 62, 4, "["));
    EXPECT_TRUE(textIs(screen(), 67, 4, "]"));
    EXPECT_TRUE(textIs(screen(), 44, 19, " [         ] "));
    EXPECT_EQ(attrAt(screen(), 42, 21), 8); // shadow of the object-code box
}

// The calculator's frame adds the Tab key to the bottom line; the assembler's leaves it out.
TEST_F(MainScreen, TabHintOnlyWhenAsked) {
    session::drawMainFrame({"Datos de Entrada", "Datos de Salida", true});
    EXPECT_TRUE(textIs(screen(), 33, 1, "Datos de Entrada"));
    EXPECT_TRUE(textIs(screen(), 2, 25, "F1 = Ayuda  Tab  = Corregir hacia atras"));
    EXPECT_TRUE(colourIs(screen(), 14, 25, 3, 4, 7));
    session::drawMainFrame({"A", "B", false});
    EXPECT_TRUE(textIs(screen(), 2, 25, "F1 = Ayuda" + std::string(30, ' ')));
}

// The Esc button's flash: one 1000 Hz beep of 500 ms, its last look in the given colours,
// the screen back, then the pause asked for.
TEST_F(MainScreen, EscFlashEndsAsAsked) {
    const platform::ScreenMemory before = m.screen();
    std::vector<platform::ScreenMemory> looks;
    m.setWaitObserver([&] { looks.push_back(m.screen()); });
    const std::int64_t start = m.now();
    session::flashEscButton({toolkit::Colour::White, toolkit::Colour::Red, 500});
    // The waits: the beep, the three pauses of the flash, the pause after it.
    ASSERT_EQ(looks.size(), 5U);
    EXPECT_TRUE(colourIs(looks[3], 4, 22, 13, 15, 4));
    EXPECT_TRUE(textIs(looks[3], 4, 22, "[Esc] = Salir"));
    EXPECT_TRUE(testsupport::sameScreen(before, looks[4]));
    EXPECT_TRUE(testsupport::sameScreen(before, m.screen()));
    ASSERT_EQ(m.tones().size(), 2U);
    EXPECT_EQ(m.tones()[0].hertz, 1000);
    EXPECT_EQ(m.now() - start, (500 + 200 + 150 + 300 + 500) * 1000);
}

} // namespace
